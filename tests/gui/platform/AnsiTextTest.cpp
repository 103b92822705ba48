#include "gui/platform/AnsiText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "TypeText.h"

#include <gtest/gtest.h>

TEST(AnsiText, UnchangedTextKeepsItsOriginalBytes) {
    // An invalid byte shows as U+FFFD; NEC and IBM codes exist twice. Unedited text is stored
    // as it was read.
    for (const std::string original : {"\x80pw", "\xFA\x40", "\xED\x40", "plain"}) {
        const QString shown = toQString(original);
        EXPECT_EQ(keepOrConvert(original, shown, shown), original);
    }
    EXPECT_EQ(keepOrConvert("\x80pw", toQString("\x80pw"), QStringLiteral("new")), "new");
    EXPECT_EQ(keepOrConvert("x", QStringLiteral("x"), QStringLiteral("ア")), "\x83\x41");
}

TEST(AnsiText, ValidatorRefusesCharactersWithoutCp932Form) {
    QLineEdit edit;
    edit.setValidator(new AnsiValidator(&edit));
    typeInto(&edit, QStringLiteral("aア한①"));
    EXPECT_EQ(edit.text(), QStringLiteral("aア①"));
    edit.insert(QStringLiteral("한글"));
    EXPECT_EQ(edit.text(), QStringLiteral("aア①"));
    edit.insert(QStringLiteral("x\U0001F600"));
    EXPECT_EQ(edit.text(), QStringLiteral("aア①"));
    // Mapped one way by a CP932 converter: stored, ¥ would come back as a backslash and −
    // as the full-width minus, another password.
    typeInto(&edit, QStringLiteral("¥−〜＼－～"));
    EXPECT_EQ(edit.text(), QStringLiteral("aア①＼－～"));
}

// One field of one line: control characters are dropped, typed or pasted; the cursor stays
// after what was inserted.
TEST(AnsiText, LineValidatorDropsControlCharacters) {
    using namespace std::string_literals;
    for (const std::string& separator : {"\r\n"s, "\r"s, "\n"s, "\t"s, "\0"s, "\x7f"s}) {
        QLineEdit edit;
        edit.setValidator(new LineValidator(&edit));
        edit.insert(QStringLiteral("ab"));
        edit.setCursorPosition(1);
        edit.insert(QString::fromStdString("x" + separator + "y"));
        EXPECT_EQ(edit.text(), QStringLiteral("axyb"));
        EXPECT_EQ(edit.cursorPosition(), 3);
        edit.insert(QStringLiteral("한"));
        EXPECT_EQ(edit.text(), QStringLiteral("axyb")); // still refused
    }
}
