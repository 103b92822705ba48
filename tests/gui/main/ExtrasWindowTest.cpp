// A sealed vault's notes, one-time codes and exact values in the windows: shown, copied,
// edited, hidden by the lock, kept through a save; a scrambled vault says where they are kept.

#include "core/entries/EntryData.h"
#include "core/otp/Totp.h"
#include "core/sealing/SealedFile.h"
#include "gui/editing/EntryDialog.h"
#include "gui/main/EntryListModel.h"
#include "gui/main/MainWindow.h"
#include "gui/options/OptionsDialog.h"
#include "gui/vault/VaultStart.h"
#include "gui/widgets/SecretField.h"

#include "FakePlatform.h"
#include "ImportScript.h"
#include "KeePassXcCli.h"
#include "LoginScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

namespace {

const QString kSaveQuestion =
    QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                   "セーブせずに終了しますので気を付けて下さい。");
const QString kNoExtras =
    QStringLiteral("メモとワンタイムパスワードは、暗号化したデータファイルに保存されます");
const std::string kOtp = "otpauth://totp/Bank?secret=JBSWY3DPEHPK3PXP&algorithm=SHA256&digits=8";

class ExtrasWindowTest : public testing::Test {
protected:
    void TearDown() override { quit(); }
    void quit() {
        main.reset();
        vault.reset();
    }

    // A vault sealed under "master" whose first entry has a note, a code and an exact title
    // and password.
    void writeSealedVault() {
        MainData data;
        data.MasterPassword = "master";
        data.SealCost = sealed::cheapestCost();
        EntryExtras extras;
        extras.note = "暗証番号は 1234\nsecond line";
        extras.otp = kOtp;
        const StoredEntry bank = storeEntry(
            {"Bank, Tokyo", "alice", "pw,🔑", "", "", "Money", "2026/01/01", "2026/01/02"},
            extras.note, extras.otp);
        data.EntryList.push_back(bank.line, bank.extras);
        data.EntryList.push_back("Mail,bob,hunter2,,,,,");
        writeDataFile(dataFile(), data, Sealing::Sealed);
    }
    void writeScrambledVault() {
        MainData data;
        data.EntryList = {"Bank,alice,pw,,,Money,,"};
        writeDataFile(dataFile(), data);
    }
    MainWindow& start(bool sealedFile = true) {
        quit();
        if (sealedFile) expectLogin(platform.dialogs, {QStringLiteral("master")});
        vault = openVault(platform.host);
        EXPECT_NE(vault, nullptr);
        vault->SealCost = sealed::cheapestCost();
        loadOptions(platform.host, nullptr);
        main = std::make_unique<MainWindow>(platform.host, *vault);
        main->show();
        QApplication::setActiveWindow(main.get());
        return *main;
    }
    void closeSaving() {
        platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
        EXPECT_TRUE(main->close());
        EXPECT_TRUE(platform.dialogs.done());
    }
    // The entry dialog opened by `command` and worked by `drive`.
    void withEntryDialog(QAction* command, const std::function<void(EntryDialog&)>& drive) {
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& dialog = dynamic_cast<EntryDialog&>(d);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            drive(dialog);
            dialog.hide();
            return dialog.result();
        });
        command->trigger();
        EXPECT_TRUE(platform.dialogs.done());
    }
    std::string codeAt(std::int64_t now) const { return totp::code(totp::parse(kOtp), now); }
    std::filesystem::path dataFile() const { return dataPath(dir.path(), "data.vx"); }

    TempDir dir;
    FakePlatform platform{dir.path()};
    std::unique_ptr<Vault> vault;
    std::unique_ptr<MainWindow> main;
};

} // namespace

TEST_F(ExtrasWindowTest, TheDetailShowsTheNoteTheTickingCodeAndTheExactValues) {
    writeSealedVault();
    MainWindow& m = start();
    EXPECT_TRUE(m.txtNote->isVisible());
    EXPECT_FALSE(m.lblNoExtras->isVisible());
    EXPECT_EQ(m.lsvDataModel->index(0, 0).data().toString(), QStringLiteral("Bank, Tokyo"));
    m.selectRow(0);
    EXPECT_EQ(m.txtTitle->text(), QStringLiteral("Bank, Tokyo"));
    EXPECT_EQ(m.txtPassword->text(), QStringLiteral("pw,🔑"));
    EXPECT_EQ(m.txtNote->toPlainText(), QStringLiteral("暗証番号は 1234\nsecond line"));
    EXPECT_TRUE(m.txtNote->isReadOnly());

    // The code of the clock's second, and the seconds it still stands; a tick later, the next.
    const std::int64_t start = platform.clock.seconds + 5;
    platform.clock.seconds = start;
    QMetaObject::invokeMethod(m.tmrOtp, "timeout");
    EXPECT_EQ(m.txtOtp->text().toStdString(), codeAt(start));
    EXPECT_EQ(m.txtOtp->text().size(), 8);
    EXPECT_EQ(m.lblOtpLeft->text(), QStringLiteral("残り 25 秒"));
    EXPECT_TRUE(m.tmrOtp->isActive());
    platform.clock.seconds = start + 30;
    QMetaObject::invokeMethod(m.tmrOtp, "timeout");
    EXPECT_EQ(m.txtOtp->text().toStdString(), codeAt(start + 30));
    EXPECT_NE(codeAt(start), codeAt(start + 30));

    // F7 copies the code of this very second, marked secret; the exact password goes by F2.
    platform.clock.seconds = start + 60;
    m.lsvData->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    EXPECT_EQ(platform.clipboard.text().toStdString(), codeAt(start + 60));
    EXPECT_TRUE(platform.clipboard.secret);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("pw,🔑"));

    // An entry without a code shows none and stops the ticking; F7 leaves the clipboard.
    m.selectRow(1);
    EXPECT_EQ(m.txtNote->toPlainText(), QString());
    EXPECT_EQ(m.txtOtp->text(), QString());
    EXPECT_EQ(m.lblOtpLeft->text(), QString());
    EXPECT_FALSE(m.tmrOtp->isActive());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("pw,🔑"));
}

TEST_F(ExtrasWindowTest, TheLockCoversTheNoteAndTheCode) {
    writeSealedVault();
    MainWindow& m = start();
    m.selectRow(0);
    m.btnlockClick();
    ASSERT_TRUE(m.locked());
    for (QWidget* part : std::initializer_list<QWidget*>{m.txtNote, m.txtOtp, m.lblOtpLeft}) {
        const QRect place(part->mapTo(m.centralWidget(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(m.pnlHide->geometry().contains(place)) << part->objectName().toStdString();
        EXPECT_FALSE(part->isEnabled()) << part->objectName().toStdString();
    }
}

// Added and changed in the dialog, with any character, a note and a code; closed with a save
// and opened again, everything is as it was typed.
TEST_F(ExtrasWindowTest, TheEntryDialogStoresWhatTheSealedFileKeeps) {
    writeSealedVault();
    MainWindow& m = start();
    withEntryDialog(m.mnuAdd, [&](EntryDialog& d) {
        EXPECT_TRUE(d.txtNote->isVisible());
        EXPECT_FALSE(d.lblNoExtras->isVisible());
        d.txtTitle->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Shop, "));
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("🛒"));
        QApplication::sendEvent(QApplication::focusWidget(), &typed);
        EXPECT_EQ(d.txtTitle->text(), QStringLiteral("Shop, 🛒")); // no character refused
        d.cmbPassword->setEditText(QStringLiteral("a,b\tc"));
        d.txtNote->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line one"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // a new line, not onward
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("line two"));
        EXPECT_EQ(QApplication::focusWidget(), d.txtNote);
        // A code that cannot be read is said, and nothing is stored.
        d.txtOtp->setText(QStringLiteral("not base32!"));
        QString reason;
        try {
            totp::parse("not base32!");
        } catch (const totp::Invalid& e) {
            reason = QString::fromUtf8(e.what());
        }
        ASSERT_FALSE(reason.isEmpty());
        platform.dialogs.expectMessage(Dialogs::Box::Notice, reason, Dialogs::Ok, Dialogs::Ok);
        d.btnAdd->click();
        EXPECT_EQ(QApplication::focusWidget(), d.txtOtp);
        d.txtOtp->setText(QStringLiteral("jbsw y3dp ehpk 3pxp"));
        d.btnAdd->click();
    });
    ASSERT_EQ(m.vault.EntryList.size(), 3u);
    const EntryExtras* added = m.vault.EntryList.extrasOf(2);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(entryField(m.vault.EntryList[2], FieldTitle), "Shop ");
    EXPECT_EQ(added->exact[FieldTitle], "Shop, 🛒");
    EXPECT_EQ(added->exact[FieldPassword], "a,b\tc");
    EXPECT_EQ(added->note, "line one\nline two");
    EXPECT_EQ(totp::parse(added->otp), totp::parse("JBSWY3DPEHPK3PXP"));

    // Changed: only the note; the exact values and the code stay as they were.
    m.selectRow(0);
    withEntryDialog(m.mnuChange, [&](EntryDialog& d) {
        EXPECT_EQ(d.txtTitle->text(), QStringLiteral("Bank, Tokyo"));
        EXPECT_EQ(d.cmbPassword->currentText(), QStringLiteral("pw,🔑"));
        EXPECT_EQ(d.txtOtp->text().toStdString(), kOtp);
        d.txtNote->setPlainText(QStringLiteral("new note"));
        d.btnAdd->click();
    });
    const EntryLines expected = m.vault.EntryList;
    EXPECT_EQ(expected.extrasOf(0)->note, "new note");
    EXPECT_EQ(expected.extrasOf(0)->exact[FieldPassword], "pw,🔑");
    EXPECT_EQ(expected.extrasOf(0)->otp, kOtp);

    closeSaving();
    EXPECT_EQ(readBytes(dataFile())[sealed::kVersionOffset], 3);
    MainWindow& again = start();
    EXPECT_EQ(again.vault.EntryList, expected);
    again.selectRow(2);
    EXPECT_EQ(again.txtTitle->text(), QStringLiteral("Shop, 🛒"));
}

TEST_F(ExtrasWindowTest, AScrambledVaultSaysWhereTheyAreKept) {
    writeScrambledVault();
    MainWindow& m = start(false);
    EXPECT_TRUE(m.lblNoExtras->isVisible());
    EXPECT_EQ(m.lblNoExtras->text(), kNoExtras);
    EXPECT_FALSE(m.txtNote->isVisible());
    EXPECT_FALSE(m.txtOtp->isVisible());
    withEntryDialog(m.mnuAdd, [&](EntryDialog& d) {
        EXPECT_TRUE(d.lblNoExtras->isVisible());
        EXPECT_EQ(d.lblNoExtras->text(), kNoExtras);
        EXPECT_FALSE(d.txtNote->isVisible());
        EXPECT_FALSE(d.txtOtp->isVisible());
        d.txtTitle->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a,b"));
        EXPECT_EQ(d.txtTitle->text(), QStringLiteral("ab")); // the line's rules, as before
        d.reject();
    });
}

// Turning the encryption off names what would be lost and does nothing on No; on Yes and OK
// the extras go, and the next save writes the scrambled file of the lines.
TEST_F(ExtrasWindowTest, TurningTheEncryptionOffAsksWithWhatWouldBeLost) {
    writeSealedVault();
    MainWindow& m = start();
    const QString question = QStringLiteral(
        "ﾃﾞｰﾀﾌｧｲﾙの暗号化をやめると、1 件の項目から次のものが失われます。\r\n\r\n"
        "ﾒﾓ: 1 件\r\nﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ: 1 件\r\n"
        "ｶﾝﾏ・改行・保存できない文字を含む値: 2 件 (それらの文字を除いた値が残ります)\r\n\r\n"
        "暗号化をやめますか？");
    for (const Dialogs::Button answer : {Dialogs::No, Dialogs::Yes}) {
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& o = dynamic_cast<OptionsDialog&>(d);
            o.show();
            QApplication::setActiveWindow(&o);
            platform.dialogs.expectMessage(Dialogs::Box::Warning, question,
                                           Dialogs::Yes | Dialogs::No, answer);
            o.chkEncrypt->click();
            EXPECT_EQ(o.chkEncrypt->isChecked(), answer == Dialogs::No);
            o.btnOK->click();
            o.hide();
            return o.result();
        });
        m.mnuOption->trigger();
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_EQ(m.vault.DataFileSealed, answer == Dialogs::No);
        EXPECT_EQ(m.vault.EntryList.hasExtras(), answer == Dialogs::No);
        EXPECT_EQ(m.txtNote->isVisible(), answer == Dialogs::No);
        EXPECT_EQ(m.lblNoExtras->isVisible(), answer == Dialogs::Yes);
    }
    EXPECT_FALSE(m.vault.StartupList.hasExtras());
    EXPECT_EQ(entryField(m.vault.EntryList[0], FieldPassword), "pw");
}

// The whole way of someone moving in: a Bitwarden export with a note, a one-time password and a
// password with a comma goes into the sealed vault; the code ticks in the detail and is copied;
// after a close and a new start all of it is there, and the KeePass XML export of it is read by
// KeePassXC, which shows the very same code.
TEST_F(ExtrasWindowTest, ABitwardenExportMovesInAndOnToKeePassXcWithTheSameCode) {
    ASSERT_TRUE(findInPath("keepassxc-cli")) << kNoKeePassXcCli;
    const std::string otp = "otpauth://totp/Shop:taro?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&"
                            "algorithm=SHA256&digits=8&period=60&issuer=Shop";
    const totp::Secret secret = totp::parse(otp);
    const QString note = QStringLiteral("会員番号 42\n窓口は平日のみ");
    const QString bitwarden = QString::fromStdString((dir.path() / "bitwarden.json").string());
    writeBytes(dir.path() / "bitwarden.json",
               R"({"encrypted": false, "folders": [], "items": [{"type": 1, "name": "Shop",
                   "notes": "会員番号 42\n窓口は平日のみ", "login": {"username": "taro",
                   "password": "a,b🔑", "totp": ")" +
                   otp + R"(", "uris": [{"uri": "https://shop.example.jp"}]}}]})");
    writeSealedVault();
    MainWindow* m = &start();
    expectImport(platform.dialogs, bitwarden, [](ImportPreviewDialog& p) {
        EXPECT_EQ(p.cmbFormat->currentText(), QStringLiteral("Bitwarden (JSON)"));
        p.btnImport->click();
    });
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("1 件を追加し、0 件を置き換えました。読み込まなかった行は 0 行です。"),
        Dialogs::Ok, Dialogs::Ok);
    m->mnuImport->trigger();
    ASSERT_TRUE(platform.dialogs.done());

    // The detail of the new entry, its code ticking on the clock, copied by F7.
    const auto showShop = [&] {
        for (int row = 0; row < m->lsvDataModel->rowCount(); ++row)
            if (m->lsvDataModel->index(row, 0).data().toString() == QStringLiteral("Shop"))
                m->selectRow(row);
        ASSERT_EQ(m->txtTitle->text(), QStringLiteral("Shop"));
        EXPECT_EQ(m->txtPassword->text(), QStringLiteral("a,b🔑"));
        EXPECT_EQ(m->txtNote->toPlainText(), note);
        for (const std::int64_t at : {platform.clock.seconds, platform.clock.seconds + 60}) {
            platform.clock.seconds = at;
            QMetaObject::invokeMethod(m->tmrOtp, "timeout");
            EXPECT_EQ(m->txtOtp->text().toStdString(), totp::code(secret, at));
        }
        QApplication::setActiveWindow(m); // back from the preview, as the window manager does
        m->lsvData->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        EXPECT_EQ(platform.clipboard.text().toStdString(),
                  totp::code(secret, platform.clock.seconds));
        EXPECT_TRUE(platform.clipboard.secret);
    };
    showShop();
    closeSaving();
    m = &start();
    showShop();

    const QString xml = QString::fromStdString((dir.path() / "out.xml").string());
    expectExport(platform.dialogs, imports::Format::KeePassXml, xml,
                 QStringLiteral("3 件を書き出しました。"));
    m->mnuExport->trigger();
    ASSERT_TRUE(platform.dialogs.done());

    const KeePassXcCli cli{dir.path()};
    ASSERT_EQ(cli.importXml(xml.toStdString()), 0) << cli.out() << cli.log();
    // The code of the moment, before and after: a new period may start in between.
    const std::string before = totp::code(secret, std::time(nullptr));
    ASSERT_EQ(cli("show --totp" + cli.open() + "Shop"), 0) << cli.log();
    const std::string after = totp::code(secret, std::time(nullptr));
    EXPECT_TRUE(cli.out() == before + "\n" || cli.out() == after + "\n") << cli.out();
    ASSERT_EQ(cli("show -a Password -a Notes" + cli.open() + "Shop"), 0) << cli.log();
    EXPECT_EQ(cli.out(), "a,b🔑\n" + note.toStdString() + "\n");
}
