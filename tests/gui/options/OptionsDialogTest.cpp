#include "gui/options/OptionsDialog.h"

#include "core/entries/EntryData.h"
#include "core/settings/Options.h"

#include "FakePlatform.h"
#include "TestFiles.h"
#include "TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OptionsDialogTest : public testing::Test {
protected:
    // The options read as the program reads them at its start, then the dialog over them.
    OptionsDialog& open() {
        loadOptions(platform.host, nullptr);
        option = std::make_unique<OptionsDialog>(platform.host, vault);
        return *option;
    }
    std::filesystem::path file() const { return dir / "data" / "option.dat"; }

    TempDir dir;
    FakePlatform platform{dir.path()};
    MainData vault;
    std::unique_ptr<OptionsDialog> option;
};

} // namespace

TEST_F(OptionsDialogTest, FactoryValuesAreWrittenOnlyByOk) {
    OptionsDialog& o = open();
    EXPECT_EQ(o.windowTitle(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(o.options(), Options{});
    o.btnOK->click();
    EXPECT_EQ(o.result(), QDialog::Accepted);
    const auto factory = dir / "factory.dat";
    writeOptionsFile(factory, Options{});
    EXPECT_EQ(readBytes(file()), readBytes(factory));
}

// The dialog shows the run's options; Default and Cancel change nothing but the controls, and
// only OK makes what it shows the run's options and the file's.
TEST_F(OptionsDialogTest, StoredValuesShowAndOnlyOkStoresChanges) {
    const std::string stored = "[chkLC]\r\nChecked=0\r\n[updViewPW]\r\nPosition=$3E8\r\n"
                               "[updPWDigit]\r\nPosition=12\r\n[txtUseMark]\r\nText=\x81\x96+\r\n"
                               "[chkViewPWEdit]\r\nChecked=0\r\n";
    writeBytes(file(), stored);
    OptionsDialog& o = open();
    EXPECT_FALSE(o.chkLC->isChecked());
    EXPECT_EQ(o.updViewPW->value(), 1000);
    EXPECT_EQ(o.txtUseMark->text(), QStringLiteral("＊+"));
    EXPECT_FALSE(o.chkViewPWEdit->isChecked()); // kept across runs too
    EXPECT_TRUE(o.chkUC->isChecked());          // not in the file: factory value

    // Default sets the factory values but leaves the password length.
    o.btnDefault->click();
    EXPECT_TRUE(o.chkLC->isChecked());
    EXPECT_FALSE(o.chkMark->isChecked());
    EXPECT_EQ(o.updViewPW->value(), 500);
    EXPECT_EQ(o.txtUseMark->text(), QStringLiteral("!#$%\\@"));
    EXPECT_EQ(o.updPWDigit->value(), 12);

    o.btnCancel->click();
    EXPECT_EQ(o.result(), QDialog::Rejected);
    EXPECT_FALSE(platform.options.lowerCase);
    EXPECT_EQ(platform.options.viewPasswordMsec, 1000);
    EXPECT_EQ(readBytes(file()), stored);

    OptionsDialog& again = open();
    EXPECT_FALSE(again.chkLC->isChecked());
    EXPECT_EQ(again.updViewPW->value(), 1000);
    EXPECT_EQ(again.txtUseMark->text(), QStringLiteral("＊+"));
    again.chkMark->setChecked(true);
    again.btnOK->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(platform.options.marks);
    EXPECT_FALSE(platform.options.lowerCase);
    EXPECT_EQ(readOptionsFile(file()), platform.options);
    EXPECT_NE(readBytes(file()).find("[txtUseMark]\r\nText=\x81\x96+\r\n"), std::string::npos);
}

TEST_F(OptionsDialogTest, OkThatCannotReadSaysSoAndStaysOpen) {
    OptionsDialog& o = open();
    o.show();
    o.chkMark->setChecked(true);
    std::filesystem::create_directories(file()); // a folder where the file should go
    platform.dialogs.expectMessage(Dialogs::Box::Error,
                                   QString::fromStdString(file().string()) +
                                       "の読み込みに失敗しました。(Is a directory)",
                                   Dialogs::Ok, Dialogs::Ok);
    o.btnOK->click();
    EXPECT_TRUE(o.isVisible());
    EXPECT_FALSE(platform.options.marks);
}

// The stored file reads, but the new one cannot be written (as on a full disk): OK says so,
// stays open and leaves the stored file and the run's options as they were.
TEST_F(OptionsDialogTest, OkThatCannotWriteSaysSoAndStaysOpen) {
    const std::string stored = "[chkLC]\r\nChecked=0\r\n";
    writeBytes(file(), stored);
    OptionsDialog& o = open();
    o.show();
    o.chkMark->setChecked(true);
    platform.dialogs.expectMessage(Dialogs::Box::Error,
                                   QString::fromStdString(file().string()) +
                                       "の書き込みに失敗しました。(File too large)",
                                   Dialogs::Ok, Dialogs::Ok);
    {
        FileSizeLimit full(stored.size());
        o.btnOK->click();
    }
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_TRUE(o.isVisible());
    EXPECT_NE(o.result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(file()), stored);
    EXPECT_FALSE(platform.options.marks);
}

// Enter on a focused button presses that button; in any other control it is OK.
TEST_F(OptionsDialogTest, EnterPressesTheFocusedButtonElseOk) {
    writeBytes(dir / "vrix.html", "<html></html>");
    OptionsDialog& o = open();
    const auto enterOn = [&](QWidget* focus) {
        o.show();
        QApplication::setActiveWindow(&o);
        focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };

    o.chkLC->setChecked(false);
    enterOn(o.btnDefault); // the factory values, and the dialog stays
    EXPECT_TRUE(o.chkLC->isChecked());
    EXPECT_TRUE(o.isVisible());
    enterOn(o.btnHelp);
    EXPECT_EQ(platform.help.shown.size(), 1u);
    platform.dialogs.expectModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("PasswordChangeDialog"));
        return int(QDialog::Rejected);
    });
    enterOn(o.btnChangePW);
    EXPECT_TRUE(platform.dialogs.done());
    enterOn(o.btnCancel); // cancels: nothing is written
    EXPECT_FALSE(o.isVisible());
    EXPECT_EQ(o.result(), QDialog::Rejected);
    EXPECT_FALSE(std::filesystem::exists(file()));

    for (QWidget* control :
         std::initializer_list<QWidget*>{o.updPWDigit, o.chkMark, o.txtUseMark, o.btnOK}) {
        std::filesystem::remove(file());
        enterOn(control);
        EXPECT_EQ(o.result(), QDialog::Accepted) << control->objectName().toStdString();
        EXPECT_TRUE(std::filesystem::exists(file())) << control->objectName().toStdString();
    }
}

TEST_F(OptionsDialogTest, ChangePasswordAndHelpButtons) {
    OptionsDialog& o = open();
    platform.dialogs.expectModal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("PasswordChangeDialog"));
        return int(QDialog::Rejected);
    });
    o.btnChangePW->click();

    platform.dialogs.expectMessage(Dialogs::Box::Notice,
                                   QStringLiteral("ヘルプファイル『vrix.html』が見つかりません。"),
                                   Dialogs::Ok, Dialogs::Ok);
    o.btnHelp->click();
    writeBytes(dir / "vrix.html", "<html></html>");
    o.btnHelp->click();
    ASSERT_EQ(platform.help.shown.size(), 1u);
    EXPECT_EQ(platform.help.shown[0].topic, 6);
    EXPECT_EQ(platform.help.shown[0].file, dir / "vrix.html");
}

// A comma among the marks would put a comma into generated passwords, which the entry line
// (its fields joined by commas) cuts. Typed or pasted, OK refuses it with a message, keeps
// the dialog open on the mark box and writes nothing; without the comma OK goes through.
TEST_F(OptionsDialogTest, OkRefusesACommaAmongTheMarks) {
    OptionsDialog& o = open();
    o.show();
    const QString refusal = QStringLiteral("使用記号に「,」(ｶﾝﾏ)は使えません。"
                                           "「,」を消して下さい。");
    for (const char* typed : {",", "!#,$", ",,", "\xEF\xBC\x8C,"}) { // also a full-width one
        SCOPED_TRACE(typed);
        o.txtUseMark->clear();
        o.txtUseMark->setFocus();
        typeInto(o.txtUseMark, QString::fromUtf8(typed));
        ASSERT_EQ(o.txtUseMark->text(), QString::fromUtf8(typed)); // typing takes it
        platform.dialogs.expectMessage(Dialogs::Box::Warning, refusal, Dialogs::Ok, Dialogs::Ok);
        o.btnOK->click();
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_TRUE(o.isVisible());
        EXPECT_NE(o.result(), QDialog::Accepted);
        EXPECT_FALSE(std::filesystem::exists(file()));
        EXPECT_EQ(o.focusWidget(), o.txtUseMark);
    }
    o.txtUseMark->setText(QString::fromUtf8("!\xEF\xBC\x8C#")); // a full-width comma is no comma
    o.btnOK->click();
    EXPECT_EQ(o.result(), QDialog::Accepted);
    EXPECT_NE(readBytes(file()).find("[txtUseMark]\r\nText=!\x81\x43#\r\n"), std::string::npos);
}
