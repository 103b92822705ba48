// The program's start-up and close sequences, through the real windows.

#include "core/files/Files.h"
#include "gui/editing/EntryDialog.h"
#include "gui/main/Help.h"
#include "gui/main/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/main/PasswordChangeDialog.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/vault/VaultStart.h"

#include "FakePlatform.h"
#include "LoginScript.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

const QString kSaveQuestion =
    QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                   "セーブせずに終了しますので気を付けて下さい。");

class StartupTest : public testing::Test {
protected:
    ~StartupTest() override { quit(); }

    // Starts the program as the program block does: the vault opened, the options read afresh,
    // the main window. Null when the start ended the program.
    MainWindow* start() {
        quit();
        vault = openVault(platform.host);
        if (!vault) return nullptr;
        options = Options{};
        loadOptions(platform.host, nullptr);
        window = std::make_unique<MainWindow>(platform.host, *vault);
        return window.get();
    }
    // The same for a start that must get to the window.
    MainWindow& started() {
        if (!start()) throw std::runtime_error("the program ended at its start");
        return *window;
    }
    // The encryption box of the options dialog as it opens now.
    bool encryptionBoxChecked() {
        OptionsDialog dialog(platform.host, window->vault, window.get());
        return dialog.chkEncrypt->isChecked();
    }
    // Asks the main window to close; whether it did.
    bool close() { return window->close(); }
    void quit() {
        window.reset();
        vault.reset();
    }

    void writeVault(const std::string& password, const std::vector<std::string>& entries) {
        MainData data;
        data.MasterPassword = password;
        data.EntryList = entries;
        writeDataFile(dataFile(), data);
    }
    // A shown window over two entries, the first moved down, and text on the clipboard;
    // returns the data file as it was.
    std::string startWithAChange() {
        writeVault("", {"a,,,,,,,", "b,,,,,,,"});
        const std::string before = readBytes(dataFile());
        started().show();
        window->selectRow(0);
        window->mnuDownClick();
        platform.clipboard.setText(QStringLiteral("copied"));
        return before;
    }
    std::filesystem::path dataFile() const { return dataPath(dir.path(), "data.vx"); }
    // The question of a save over a data file that changed since it was read.
    QString changedQuestion() const {
        return QStringLiteral("データファイル「%1」は、起動した後に他のプログラムによって変更"
                              "されています。このまま上書きすると、その変更は失われます。\r\n\r\n"
                              "「はい」: 上書きして終了します。\r\n"
                              "「いいえ」: 別のファイルに保存して終了します。\r\n"
                              "「キャンセル」: 終了を取り消します。")
            .arg(QString::fromStdString(dataFile().string()));
    }
    std::filesystem::path settingFile() const { return dataPath(dir.path(), "setting.ini"); }
    // The notice that the data folder and its files were made the user's alone.
    QString tightenedNotice() const {
        return QStringLiteral("データフォルダ %1 とその中のファイルを、他のユーザーが読めない"
                              "ように、自分だけが読み書きできるようにしました。")
            .arg(QString::fromStdString((dir / "data").string()));
    }

    TempDir dir;
    FakePlatform platform{dir.path()};
    std::unique_ptr<Vault> vault;
    std::unique_ptr<MainWindow> window;
    Options& options = platform.options;
};

int setPassword(QDialog& dialog, const QString& password) {
    auto& change = dynamic_cast<PasswordChangeDialog&>(dialog);
    change.txtNew1->setText(password);
    change.txtNew2->setText(password);
    change.btnOK->click();
    return change.result();
}

} // namespace

TEST_F(StartupTest, FirstRunCancelledWritesNothing) {
    expectFirstRun(platform.dialogs);
    MainWindow& main = started();
    EXPECT_EQ(main.rowCount(), 0);
    EXPECT_EQ(main.cmbGenre->count(), 1);
    EXPECT_TRUE(close()); // nothing changed: no question
    EXPECT_FALSE(std::filesystem::exists(dataFile()));
}

TEST_F(StartupTest, FirstRunPasswordIsAskedAtTheNextStart) {
    expectFirstRun(platform.dialogs,
                   [](QDialog& d) { return setPassword(d, QStringLiteral("パス")); });
    started();
    EXPECT_TRUE(window->vault.DataModified);
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());
    MainData saved;
    readDataFile(dataFile(), saved);
    EXPECT_EQ(saved.MasterPassword, "\x83\x70\x83\x58");
    EXPECT_TRUE(saved.EntryList.empty());

    // The next start asks for it: refused in another case, then accepted.
    platform.dialogs.expectModal([](QDialog& d) {
        auto& login = dynamic_cast<LoginDialog&>(d);
        login.txtPassword->setText(QStringLiteral("ぱす"));
        login.btnOK->click();
        EXPECT_TRUE(login.pnlError->isVisibleTo(&login));
        login.tmrErrorTimer();
        login.txtPassword->setText(QStringLiteral("パス"));
        login.btnOK->click();
        return login.result();
    });
    EXPECT_NE(start(), nullptr);
}

TEST_F(StartupTest, FirstRunWithEmptyPasswordAsksNothingNextTime) {
    expectFirstRun(platform.dialogs, [](QDialog& d) { return setPassword(d, QString()); });
    started();
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    close();
    ASSERT_TRUE(std::filesystem::exists(dataFile()));
    started(); // no login, no first run
    EXPECT_TRUE(platform.dialogs.done());
}

TEST_F(StartupTest, ExitAtLoginTouchesNothing) {
    writeVault("secret", {"a,,,,,,,"});
    const std::string before = readBytes(dataFile());
    platform.dialogs.expectModal([](QDialog& d) {
        auto& login = dynamic_cast<LoginDialog&>(d);
        login.btnCancel->click();
        return login.result();
    });
    EXPECT_EQ(start(), nullptr);
    quit();
    EXPECT_EQ(readBytes(dataFile()), before);
    EXPECT_FALSE(std::filesystem::exists(settingFile()));
    EXPECT_EQ(platform.clipboard.writes, 0);
}

TEST_F(StartupTest, CloseAnswersAndWhatTheyLeave) {
    const std::string before = startWithAChange();
    MainWindow& main = *window;

    // Cancel: the window stays, yet the clipboard is emptied and the settings saved.
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Cancel);
    EXPECT_FALSE(close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(platform.clipboard.text(), QString());
    EXPECT_TRUE(std::filesystem::exists(settingFile()));

    // No: nothing written.
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::No);
    EXPECT_TRUE(close());
    EXPECT_EQ(readBytes(dataFile()), before);

    // Yes: the moved entries are written.
    MainWindow& again = started();
    again.selectRow(1);
    again.mnuUpClick();
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());
    MainData saved;
    readDataFile(dataFile(), saved);
    EXPECT_EQ(saved.EntryList, (std::vector<std::string>{"b,,,,,,,", "a,,,,,,,"}));
}

TEST_F(StartupTest, ClipboardIsLeftAloneWhenTheOptionIsOff) {
    writeVault("", {});
    started();
    options.clearClipboardAtEnd = false;
    platform.clipboard.setText(QStringLiteral("kept"));
    EXPECT_TRUE(close());
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("kept"));
}

TEST_F(StartupTest, FailedSaveKeepsTheWindowAndTheOldFile) {
    const std::string before = startWithAChange();
    MainWindow& main = *window;

    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    platform.dialogs.expectMessage(Dialogs::Box::Error,
                                   QString::fromStdString(dataFile().string()) +
                                       "の書き込みに失敗しました。(File too large)",
                                   Dialogs::Ok, Dialogs::Ok);
    bool closed;
    {
        FileSizeLimit limit(4);
        closed = close();
    }
    EXPECT_FALSE(closed);
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(main.vault.DataModified);
    EXPECT_EQ(readBytes(dataFile()), before);
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("copied")); // the close went no further
    EXPECT_FALSE(std::filesystem::exists(settingFile()));

    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close()); // trying again works
}

// While the program ran, a folder took the data file's place: the save says so, the window
// stays with every change, and saving works again once the folder is gone.
TEST_F(StartupTest, DataFileReplacedByAFolderKeepsTheChanges) {
    startWithAChange();
    std::filesystem::remove(dataFile());
    std::filesystem::create_directory(dataFile());
    // Not the file that was read: the save asks before it overwrites anything.
    const auto expectOverwrite = [this] {
        platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
        platform.dialogs.expectMessage(Dialogs::Box::Warning, changedQuestion(),
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    };
    expectOverwrite();
    platform.dialogs.expectMessage(Dialogs::Box::Error,
                                   QString::fromStdString(dataFile().string()) +
                                       "の書き込みに失敗しました。(Is a directory)",
                                   Dialogs::Ok, Dialogs::Ok);
    EXPECT_FALSE(close());
    EXPECT_TRUE(window->vault.DataModified);
    EXPECT_TRUE(std::filesystem::is_directory(dataFile()));
    std::filesystem::remove(dataFile());
    expectOverwrite();
    EXPECT_TRUE(close());
    MainData back;
    readDataFile(dataFile(), back);
    EXPECT_EQ(back.EntryList, (std::vector<std::string>{"b,,,,,,,", "a,,,,,,,"}));
}

TEST_F(StartupTest, WindowPlaceAndStayOnTopComeBack) {
    writeVault("", {});
    MainWindow& main = started();
    main.show();
    main.move(123, 77);
    main.mnuWindows->trigger();
    EXPECT_TRUE(main.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(close());
    EXPECT_EQ(readBytes(settingFile()),
              "[mnuWindows]\r\nChecked=1\r\n\r\n[Main]\r\nTop=77\r\nLeft=123\r\n\r\n");

    MainWindow& again = started();
    EXPECT_EQ(again.pos(), QPoint(123, 77));
    EXPECT_TRUE(again.mnuWindows->isChecked());
    EXPECT_TRUE(again.windowFlags() & Qt::WindowStaysOnTopHint);
}

// A run that ended abruptly left the entries in clear in an older version's exchange files,
// and a cut-off save its temporary file: the next start removes them, and nothing else (a
// user's file that merely looks like a temporary name stays).
TEST_F(StartupTest, LeftoversOfAnAbruptEndAreRemoved) {
    writeVault("", {"t,,,,,,,"});
    const auto data = dir / "data";
    for (const std::string& name :
         {"_temp.vxm"s, "_data.vx"s, temporaryName("data.vx") + "Ab12Cd",
          temporaryName("option.dat") + "xYz789", temporaryName("_data.vx") + "QQQQQQ"})
        writeBytes(data / name, "t,login,secret,,,,,\r\n");
    writeBytes(data / "copy.wav", "RIFF");
    writeBytes(data / ".data.vx.backup", "kept");
    writeBytes(data / (temporaryName("data.vx") + "too-long-to-be-ours"), "kept");
    started();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".data.vx.backup",
                                              temporaryName("data.vx") + "too-long-to-be-ours",
                                              "copy.wav", "data.vx"}));
    EXPECT_EQ(window->vault.EntryList, std::vector<std::string>{"t,,,,,,,"});
}

// What stands in place of the data file must be a file: a FIFO would hang the start (no
// writer ever comes), a link would read, and at the close write, a file elsewhere. Both are
// reported and the program ends, touching nothing.
TEST_F(StartupTest, ADataFileThatIsNoFileIsRefused) {
    writeVault("", {"a,,,,,,,"});
    const std::string vault = readBytes(dataFile());
    const QString refused = QString::fromStdString(dataFile().string()) +
                            QStringLiteral("は通常のファイルではないので、読み込めません。");
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(dataFile().c_str(), 0600), 0); }},
        {"link to a vault elsewhere",
         [&] {
             writeBytes(dir / "elsewhere.vx", vault);
             std::filesystem::create_symlink(dir / "elsewhere.vx", dataFile());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dataFile());
        c.make();
        platform.dialogs.expectMessage(Dialogs::Box::Error, refused, Dialogs::Ok, Dialogs::Ok);
        EXPECT_EQ(start(), nullptr);
        quit();
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_FALSE(std::filesystem::exists(settingFile()));
    }
    EXPECT_EQ(readBytes(dir / "elsewhere.vx"), vault);
}

// A data folder that others may write into (they could swap the data file or plant files
// for the program to read), or that belongs to someone else, is refused at the start: the
// program says so and ends, touching nothing in it.
TEST_F(StartupTest, ADataFolderOthersControlIsRefused) {
    writeVault("", {"a,,,,,,,"});
    const std::string vault = readBytes(dataFile());
    const std::filesystem::path data = dir / "data";
    const QString path = QString::fromStdString(data.string());
    const QString writable = QStringLiteral("ディレクトリ") + path +
                             QStringLiteral("は他のユーザーも書き込めるので、使えません。"
                                            "自分だけが書き込めるようにして下さい"
                                            "（chmod 700）。");
    for (const unsigned mode : {0777u, 0770u, 0702u, 0720u}) {
        SCOPED_TRACE(mode);
        std::filesystem::permissions(data, std::filesystem::perms(mode));
        platform.dialogs.expectMessage(Dialogs::Box::Error, writable, Dialogs::Ok, Dialogs::Ok);
        EXPECT_EQ(start(), nullptr);
        quit();
        EXPECT_TRUE(platform.dialogs.done());
    }
    // Readable by others but writable by the owner alone (a folder made under umask 022) is
    // the user's own: it is taken, and made private.
    std::filesystem::permissions(data, std::filesystem::perms(0755));
    platform.dialogs.expectMessage(Dialogs::Box::Notice, tightenedNotice(), Dialogs::Ok,
                                   Dialogs::Ok);
    EXPECT_NE(start(), nullptr);
    quit();
    std::filesystem::permissions(data, std::filesystem::perms(0700));
    if (::geteuid() == 0) {
        constexpr uid_t nobody = 65534;
        ASSERT_EQ(::chown(data.c_str(), nobody, nobody), 0);
        platform.dialogs.expectMessage(
            Dialogs::Box::Error,
            QStringLiteral("ディレクトリ") + path +
                QStringLiteral("の所有者が自分ではないので、使えません。"),
            Dialogs::Ok, Dialogs::Ok);
        EXPECT_EQ(start(), nullptr);
        quit();
        EXPECT_TRUE(platform.dialogs.done());
        ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
    }
    EXPECT_EQ(readBytes(dataFile()), vault);
    EXPECT_FALSE(std::filesystem::exists(settingFile()));
}

// A data folder of 0755 with its files 0644 (older versions, copies from elsewhere): the
// start makes the folder 0700 and the files 0600 and says so once; the next start finds
// nothing to change and says nothing. The close keeps the modes.
TEST_F(StartupTest, ALooseDataFolderIsMadePrivateAtTheStart) {
    writeVault("", {"a,,,,,,,", "b,,,,,,,"});
    const std::filesystem::path data = dir / "data";
    writeBytes(data / "option.dat", "[chkLC]\r\nChecked=1\r\n");
    writeBytes(settingFile(), "[mnuWindows]\r\nChecked=0\r\n");
    for (const auto& name : {"data.vx", "option.dat", "setting.ini"})
        std::filesystem::permissions(data / name, std::filesystem::perms(0644));
    std::filesystem::permissions(data, std::filesystem::perms(0755));
    platform.dialogs.expectMessage(Dialogs::Box::Notice, tightenedNotice(), Dialogs::Ok,
                                   Dialogs::Ok);
    EXPECT_NE(start(), nullptr);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(modeOf(data), 0700u);
    for (const auto& name : {"data.vx", "option.dat", "setting.ini"})
        EXPECT_EQ(modeOf(data / name), 0600u) << name;
    window->selectRow(0);
    window->mnuDownClick(); // a change, saved at the close
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());
    quit();
    for (const auto& name : {"data.vx", "option.dat", "setting.ini"})
        EXPECT_EQ(modeOf(data / name), 0600u) << name;
    EXPECT_NE(start(), nullptr); // no notice this time
    EXPECT_TRUE(platform.dialogs.done());
}

// Two starts on one data folder: the second says so and ends, touching nothing (not the
// files its clean-up would remove, not the settings); the first one's save is the one that counts.
// Once the first has ended, the folder is free again.
TEST_F(StartupTest, ASecondStartOnTheSameFolderEndsAndTouchesNothing) {
    const std::string before = startWithAChange();
    const auto exchange = dir / "data" / "_temp.vxm";
    writeBytes(exchange, "the first one's table\r\n");
    const std::filesystem::path data = dir / "data";
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("Vaultrix はこのデータフォルダで既に起動しています。"
                       "起動しているウィンドウをお使い下さい。\r\n") +
            QString::fromStdString(data.string()),
        Dialogs::Ok, Dialogs::Ok);
    EXPECT_EQ(openVault(platform.host), nullptr);
    EXPECT_TRUE(platform.dialogs.done());
    EXPECT_EQ(readBytes(exchange), "the first one's table\r\n");
    EXPECT_EQ(readBytes(dataFile()), before);
    EXPECT_FALSE(std::filesystem::exists(settingFile()));

    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());
    quit();
    std::filesystem::remove(exchange);
    MainWindow& again = started();
    EXPECT_EQ(again.vault.EntryList, (std::vector<std::string>{"b,,,,,,,", "a,,,,,,,"}));
}

// The data file was replaced or rewritten while the program ran (a sync tool, a copy): the
// save never overwrites it without asking. Yes overwrites, No saves to a file the user
// chooses (leaving the data file as the other program made it), Cancel and a cancelled file
// choice keep the program running with nothing written.
TEST_F(StartupTest, ASaveAsksWhenTheDataFileChangedUnderIt) {
    const auto replaceByRename = [this] {
        MainData other;
        other.EntryList = std::vector<std::string>{"synced,,,,,,,"};
        writeDataFile(dir / "other.vx", other);
        std::filesystem::rename(dir / "other.vx", dataFile());
    };
    const auto rewriteInPlace = [this] {
        MainData other;
        other.EntryList = std::vector<std::string>{"copied over,,,,,,,"};
        writeDataFile(dir / "other.vx", other);
        writeBytes(dataFile(), readBytes(dir / "other.vx")); // same file, new bytes
    };
    const QString question = changedQuestion();
    const auto expectQuestion = [&](Dialogs::Button answer) {
        platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
        platform.dialogs.expectMessage(Dialogs::Box::Warning, question,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, answer);
    };
    const std::vector<std::string> ours = {"b,,,,,,,", "a,,,,,,,"};
    for (const auto& change :
         {std::function<void()>(replaceByRename), std::function<void()>(rewriteInPlace)}) {
        // Cancel, then No with the file choice cancelled: nothing written, still running.
        startWithAChange();
        change();
        const std::string theirs = readBytes(dataFile());
        expectQuestion(Dialogs::Cancel);
        EXPECT_FALSE(close());
        expectQuestion(Dialogs::No);
        platform.dialogs.expectSaveFile(QString());
        EXPECT_FALSE(close());
        EXPECT_EQ(readBytes(dataFile()), theirs);

        // No, and a file chosen: ours goes there, theirs stays.
        const auto elsewhere = dir / "mine.vx";
        expectQuestion(Dialogs::No);
        platform.dialogs.expectSaveFile(QString::fromStdString(elsewhere.string()));
        platform.dialogs.expectMessage(Dialogs::Box::Notice,
                                       QStringLiteral("「%1」に保存しました。")
                                           .arg(QString::fromStdString(elsewhere.string())),
                                       Dialogs::Ok, Dialogs::Ok);
        EXPECT_TRUE(close());
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_EQ(readBytes(dataFile()), theirs);
        MainData saved;
        readDataFile(elsewhere, saved);
        EXPECT_EQ(saved.EntryList, ours);

        // Yes overwrites.
        startWithAChange();
        change();
        expectQuestion(Dialogs::Yes);
        EXPECT_TRUE(close());
        readDataFile(dataFile(), saved);
        EXPECT_EQ(saved.EntryList, ours);
        quit();
    }

    // Unchanged, no question; after a save made while running, the next one asks nothing.
    startWithAChange();
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());
    EXPECT_TRUE(platform.dialogs.done());
}

// Settings files full of garbage or cut short: the program starts with what it can use and
// writes sound files again.
TEST_F(StartupTest, DamagedSettingsFilesAreSurvived) {
    const std::string garbage[] = {
        "\x00\xFF\x83[\r\n=\x81\r\n"s,
        "[chkLC]\r\nChecked="s,
        "[chkLC]\r\nChecked=1\r\n[updViewPW]\r\nPosition=99999999999999999999\r\n"s,
        "[Main]\r\nTop=-2147483648\r\nLeft=" + std::string(1 << 20, '9'),
        "[chkCopySound"s,
    };
    for (const std::string& bytes : garbage) {
        writeVault("", {"t,,,,,,,"});
        writeBytes(dataPath(dir.path(), "option.dat"), bytes);
        writeBytes(settingFile(), bytes);
        MainWindow& main = started();
        main.show();
        EXPECT_EQ(main.rowCount(), 1);
        EXPECT_GE(options.viewPasswordMsec, 1); // within its range
        EXPECT_LE(options.viewPasswordMsec, 32767);
        EXPECT_TRUE(close());
        quit();
        EXPECT_NE(readBytes(settingFile()), bytes); // written anew at close
    }
}

TEST_F(StartupTest, HelpOpensItsTopicWhileTheFileIsThere) {
    writeVault("", {});
    MainWindow& main = started();
    const QString missing = QStringLiteral("ヘルプファイル『vrix.html』が見つかりません。");
    platform.dialogs.expectMessage(Dialogs::Box::Notice, missing, Dialogs::Ok, Dialogs::Ok);
    showHelp(platform.host, &main, HelpTopic::MainWindow);
    writeBytes(dir / "vrix.html", "<html><a name=\"topic1\"></a></html>");
    showHelp(platform.host, &main, HelpTopic::MainWindow);
    showHelp(platform.host, &main, HelpTopic::Defaults);
    std::filesystem::remove(dir / "vrix.html");
    platform.dialogs.expectMessage(Dialogs::Box::Notice, missing, Dialogs::Ok, Dialogs::Ok);
    showHelp(platform.host, &main, HelpTopic::EntryDialog);
    ASSERT_EQ(platform.help.shown.size(), 2u);
    EXPECT_EQ(platform.help.shown[0].topic, 1);
    EXPECT_EQ(platform.help.shown[1].topic, 29);
}

// The help document ships with the program: it is found beside the executable or in the
// installed share folder, wherever the user's data folder is.
TEST_F(StartupTest, HelpIsLookedForBesideTheProgramNotInTheDataFolder) {
    platform.host.AppDir = dir / "user";
    platform.host.ProgramDir = dir / "prefix" / "bin";
    writeDataFile(dataPath(platform.host.AppDir, "data.vx"), MainData());
    writeBytes(dir / "user" / "vrix.html", "<html></html>"); // not looked at
    MainWindow& main = started();
    platform.dialogs.expectMessage(Dialogs::Box::Notice,
                                   QStringLiteral("ヘルプファイル『vrix.html』が見つかりません。"),
                                   Dialogs::Ok, Dialogs::Ok);
    showHelp(platform.host, &main, HelpTopic::MainWindow);
    writeBytes(dir / "prefix" / "share" / "vaultrix" / "vrix.html", "<html></html>");
    showHelp(platform.host, &main, HelpTopic::EntryDialog);
    writeBytes(dir / "prefix" / "bin" / "vrix.html", "<html></html>");
    showHelp(platform.host, &main, HelpTopic::Options);
    ASSERT_EQ(platform.help.shown.size(), 2u);
    EXPECT_EQ(platform.help.shown[0].file, dir / "prefix" / "share" / "vaultrix" / "vrix.html");
    EXPECT_EQ(platform.help.shown[1].file, dir / "prefix" / "bin" / "vrix.html");
}

TEST_F(StartupTest, OptionsAndHelpFromTheMainWindow) {
    writeVault("", {"t,login,pw,,,,,"});
    MainWindow& main = started();
    writeBytes(dir / "vrix.html", "<html></html>");
    main.btnHelp->click();
    main.mnuAppHelp->trigger(); // F5 in the menu opens the help too
    ASSERT_EQ(platform.help.shown.size(), 2u);
    EXPECT_EQ(platform.help.shown[1].topic, 1);

    // The options dialog is shown modally; an option set there is in effect once OK stored it.
    platform.dialogs.expectModal([&](QDialog& d) {
        auto& o = dynamic_cast<OptionsDialog&>(d);
        o.chkCopyPW->setChecked(true);
        EXPECT_FALSE(options.copyPasswordOnShow);
        o.btnOK->click();
        return d.result();
    });
    main.mnuOption->trigger();
    EXPECT_TRUE(platform.dialogs.done());
    main.selectRow(0); // showing an entry copies its password, marked as a secret
    EXPECT_EQ(platform.clipboard.text(), QStringLiteral("pw"));
    EXPECT_TRUE(platform.clipboard.secret);

    // It survives a restart.
    started();
    EXPECT_TRUE(options.copyPasswordOnShow);
}

TEST_F(StartupTest, AddedEntriesAndDefaultsSurviveARestart) {
    writeVault("", {});
    MainWindow& main = started();
    main.vault.DataHeader = "u,p,m,g";
    platform.dialogs.expectModal([](QDialog& d) {
        auto& add = dynamic_cast<EntryDialog&>(d);
        add.btnDefault->click();
        add.txtTitle->setText(QStringLiteral("銀行"));
        add.btnAdd->click();
        return add.result();
    });
    main.mnuAddClick();
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());

    MainWindow& again = started();
    EXPECT_EQ(again.vault.DataHeader, "u,p,m,g");
    ASSERT_EQ(again.vault.EntryList.size(), 1u);
    EXPECT_EQ(again.vault.EntryList[0], ansi("銀行,u,p,,m,g,2026/12/12,2026/12/12"));
}

TEST_F(StartupTest, APlaceOnNoScreenIsCentredInstead) {
    writeVault("", {});
    writeBytes(settingFile(), "[Main]\r\nTop=-5000\r\nLeft=-9000\r\n");
    MainWindow& main = started();
    EXPECT_NE(QGuiApplication::screenAt(main.geometry().center()), nullptr);
    EXPECT_NE(main.pos(), QPoint(-9000, -5000));
}

// ------------------------------------------------------------------ the sealed data file

namespace {

class SealedStartupTest : public StartupTest {
protected:
    // A vault sealed under `password` at the cheapest key derivation.
    void writeSealedVault(const std::string& password, const std::vector<std::string>& entries) {
        MainData data;
        data.MasterPassword = password;
        data.EntryList = entries;
        data.SealCost = sealed::cheapestCost();
        writeDataFile(dataFile(), data, Sealing::Sealed);
    }
    // The options dialog opened from the main window's menu and worked by `drive`.
    void withOptions(const std::function<void(OptionsDialog&)>& drive) {
        platform.dialogs.expectModal([&](QDialog& d) {
            auto& o = dynamic_cast<OptionsDialog&>(d);
            o.show(); // as the modal loop would
            QApplication::setActiveWindow(&o);
            drive(o);
            o.hide();
            return o.result();
        });
        window->mnuOption->trigger();
        EXPECT_TRUE(platform.dialogs.done());
    }
    // Starts and turns the options' encryption on or off, as a user clicks it and confirms.
    MainWindow& startAndSeal(bool on) {
        MainWindow& main = started();
        main.vault.SealCost = sealed::cheapestCost();
        withOptions([on](OptionsDialog& o) {
            if (o.chkEncrypt->isChecked() != on) o.chkEncrypt->click();
            o.btnOK->click();
        });
        return main;
    }
    void closeSaving() {
        platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
        EXPECT_TRUE(close());
    }
};

const std::vector<std::string> kEntries = {"Bank,alice,s3cret,,,Money,,", "Mail,bob,hunter2,,,,,"};

const QString kUnsealQuestion = QStringLiteral(
    "ﾃﾞｰﾀﾌｧｲﾙの暗号化を解除して保存します。ﾊﾟｽﾜｰﾄﾞなどはすべて暗号化されずに書き込まれ、"
    "ﾌｧｲﾙを読める人は誰でも読めるようになります。\r\n\r\n"
    "「はい」: 暗号化を解除して保存します。\r\n"
    "「いいえ」: 暗号化したまま保存します。\r\n"
    "「キャンセル」: 終了を取り消します。");

} // namespace

TEST_F(SealedStartupTest, TurnedOnTheNextSaveSealsAndTheLoginOpensIt) {
    writeVault("master", kEntries);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    startAndSeal(true);
    EXPECT_TRUE(encryptionBoxChecked());
    EXPECT_TRUE(window->vault.DataModified); // the change alone is worth a save
    closeSaving();

    const std::string file = readBytes(dataFile());
    EXPECT_TRUE(sealed::isSealed(file));
    for (const char* secret : {"alice", "s3cret", "hunter2", "master", "Bank"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    // Nor scrambled: the scrambled text of an entry is not in it either.
    EXPECT_EQ(file.find(MyXorPass("s3cret", DataFileKey)), std::string::npos);

    // Wrong, then right.
    expectLogin(platform.dialogs, {QStringLiteral("Master"), QStringLiteral("master")});
    MainWindow& main = started();
    EXPECT_EQ(main.vault.EntryList, kEntries);
    EXPECT_EQ(main.rowCount(), 2);
    EXPECT_TRUE(main.vault.DataFileSealed);
    EXPECT_TRUE(encryptionBoxChecked());
    EXPECT_TRUE(platform.dialogs.done());
}

TEST_F(SealedStartupTest, TurnedOffTheNextSaveWritesTheScrambledFileAgain) {
    writeVault("master", kEntries);
    const std::string scrambled = readBytes(dataFile());
    writeSealedVault("master", kEntries);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    startAndSeal(false);
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    platform.dialogs.expectMessage(Dialogs::Box::Warning, kUnsealQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
    EXPECT_TRUE(close());
    EXPECT_EQ(readBytes(dataFile()), scrambled);
}

// Whether the file is sealed belongs to the vault: a change of the box counts only when the
// options are confirmed with OK; Cancel, Esc and the close box all drop it. A sealed file is
// never written scrambled without the user's word: not after the options were cancelled (which
// reloads option.dat, possibly older than the file), and not even after the box was turned off
// without asking once more.
TEST_F(SealedStartupTest, OnlyAnExplicitChoiceUnsealsTheFile) {
    writeVault("master", kEntries);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    started().vault.SealCost = sealed::cheapestCost();
    // Ticked, then left by Cancel, Esc or the close box: nothing changes.
    const std::function<void(OptionsDialog&)> leaves[] = {
        [](OptionsDialog& o) { o.btnCancel->click(); },
        [](OptionsDialog& o) {
            o.chkEncrypt->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        },
        [](OptionsDialog& o) { o.close(); },
    };
    for (const auto& leave : leaves) {
        withOptions([&](OptionsDialog& o) {
            o.chkEncrypt->click();
            EXPECT_TRUE(o.chkEncrypt->isChecked());
            leave(o);
            EXPECT_FALSE(o.isVisible());
        });
        EXPECT_FALSE(encryptionBoxChecked());
        EXPECT_FALSE(window->vault.DataFileSealed);
        EXPECT_FALSE(window->vault.DataModified);
    }
    // Ticked and confirmed: the next save seals.
    withOptions([](OptionsDialog& o) {
        o.chkEncrypt->click();
        o.btnOK->click();
    });
    EXPECT_TRUE(window->vault.DataModified);
    closeSaving();
    ASSERT_TRUE(sealed::isSealed(readBytes(dataFile())));

    // The next start: option.dat still says 0 (it was never saved with the box on... or it
    // was, it does not matter); Cancel in the options, a change, a save: still sealed.
    writeBytes(dataPath(dir.path(), "option.dat"), "[chkEncrypt]\r\nChecked=0\r\n");
    for (const auto& leave : leaves) {
        expectLogin(platform.dialogs, {QStringLiteral("master")});
        started().vault.SealCost = sealed::cheapestCost();
        EXPECT_TRUE(encryptionBoxChecked());
        withOptions(leave);
        EXPECT_TRUE(encryptionBoxChecked());
        window->selectRow(0);
        window->mnuDownClick();
        closeSaving();
        ASSERT_TRUE(sealed::isSealed(readBytes(dataFile())));
    }

    // Turned off and confirmed: the save asks once more; No keeps it sealed, Yes unseals.
    for (const Dialogs::Button answer : {Dialogs::Cancel, Dialogs::No, Dialogs::Yes}) {
        expectLogin(platform.dialogs, {QStringLiteral("master")});
        started().vault.SealCost = sealed::cheapestCost();
        withOptions([](OptionsDialog& o) {
            o.chkEncrypt->click();
            EXPECT_FALSE(o.chkEncrypt->isChecked());
            o.btnOK->click();
        });
        platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::Yes);
        platform.dialogs.expectMessage(Dialogs::Box::Warning, kUnsealQuestion,
                                       Dialogs::Yes | Dialogs::No | Dialogs::Cancel, answer);
        EXPECT_EQ(close(), answer != Dialogs::Cancel);
        EXPECT_EQ(sealed::isSealed(readBytes(dataFile())), answer != Dialogs::Yes);
        EXPECT_TRUE(platform.dialogs.done());
        quit();
    }
}

// Every other sealed test derives its key at the cheapest cost, for speed; a save as the
// program makes it uses the cost it was made with, 2 passes over 256 MiB, and the file opens
// with the password at that cost.
TEST_F(SealedStartupTest, ASaveSealsAtTheDefaultCost) {
    writeSealedVault("master", kEntries);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    started();
    window->selectRow(0);
    window->mnuDownClick();
    closeSaving();
    const std::string file = readBytes(dataFile());
    ASSERT_TRUE(sealed::isSealed(file));
    ASSERT_GE(file.size(), sealed::kHeaderSize);
    const auto u64At = [&file](std::size_t at) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 8; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(file[at + i])) << (8 * i);
        return v;
    };
    EXPECT_EQ(u64At(sealed::kOpslimitOffset), 2u);
    EXPECT_EQ(u64At(sealed::kMemlimitOffset), 256u << 20);
    std::string plain, extension;
    ASSERT_TRUE(sealed::open(file, "master", plain, extension));
    EXPECT_NE(plain.find("\r\nMail,bob,hunter2,,,,,\r\nBank,alice,s3cret,,,Money,,"),
              std::string::npos);
}

TEST_F(SealedStartupTest, ExitAtTheLoginTouchesNothing) {
    writeSealedVault("master", kEntries);
    const std::string before = readBytes(dataFile());
    expectLogin(platform.dialogs, {});
    EXPECT_EQ(start(), nullptr);
    quit();
    EXPECT_EQ(readBytes(dataFile()), before);
    EXPECT_FALSE(std::filesystem::exists(settingFile()));
}

// A sealed text that does not verify, or a file cut short, is reported and left as it is;
// the program ends.
TEST_F(SealedStartupTest, ADamagedFileIsReportedAndNeverOverwritten) {
    const QString altered =
        QStringLiteral("暗号化されたデータファイルが壊れているか、書き換えられています。");
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        bool asksPassword;
        QString message;
    } cases[] = {
        {"sealed text changed", [](std::string& f) { f.back() = static_cast<char>(f.back() ^ 1); },
         true, altered},
        {"cut in the sealed text", [](std::string& f) { f.resize(f.size() - 20); }, true, altered},
        {"cut in the header", [](std::string& f) { f.resize(40); }, false,
         QStringLiteral("暗号化されたデータファイルが途中で切れています。")},
        // More than twice the default cost: refused before any login attempt pays for it.
        {"forged cost",
         [](std::string& f) {
             f[sealed::kOpslimitOffset] = static_cast<char>(2 * sealed::defaultCost().opslimit + 1);
         },
         false, QStringLiteral("暗号化されたデータファイルの見出しが壊れています。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSealedVault("master", kEntries);
        std::string file = readBytes(dataFile());
        c.damage(file);
        writeBytes(dataFile(), file);
        if (c.asksPassword) expectLogin(platform.dialogs, {QStringLiteral("master")});
        platform.dialogs.expectMessage(
            Dialogs::Box::Error, QString::fromStdString(dataFile().string()) + ": " + c.message,
            Dialogs::Ok, Dialogs::Ok);
        EXPECT_EQ(start(), nullptr);
        quit();
        EXPECT_EQ(readBytes(dataFile()), file);
        EXPECT_TRUE(platform.dialogs.done());
    }
}

TEST_F(SealedStartupTest, EncryptionNeedsAMasterPasswordAndKeepsIt) {
    writeVault("", kEntries);
    started();
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral(
            "ﾃﾞｰﾀﾌｧｲﾙを暗号化するには、先に「起動時のﾊﾟｽﾜｰﾄﾞの変更」でﾊﾟｽﾜｰﾄﾞを設定して下さい。"),
        Dialogs::Ok, Dialogs::Ok);
    OptionsDialog dialog(platform.host, window->vault, window.get());
    dialog.chkEncrypt->click();
    EXPECT_FALSE(dialog.chkEncrypt->isChecked());
    EXPECT_FALSE(window->vault.DataModified);

    // With a password it turns on; the password cannot then be emptied, and "&Default"
    // leaves the encryption on.
    window->vault.MasterPassword = "master";
    dialog.chkEncrypt->click();
    EXPECT_TRUE(dialog.chkEncrypt->isChecked());
    dialog.btnDefault->click();
    EXPECT_TRUE(dialog.chkEncrypt->isChecked());
    platform.dialogs.expectModal([](QDialog& d) {
        auto& change = dynamic_cast<PasswordChangeDialog&>(d);
        change.txtOld->setText(QStringLiteral("master"));
        return setPassword(d, QString());
    });
    platform.dialogs.expectMessage(
        Dialogs::Box::Notice,
        QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを暗号化している間は、ﾊﾟｽﾜｰﾄﾞを空にできません。"), Dialogs::Ok,
        Dialogs::Ok);
    dialog.btnChangePWClick();
    EXPECT_EQ(window->vault.MasterPassword, "master");
    EXPECT_TRUE(platform.dialogs.done());
}

// A new master password seals the next save: the old one no longer opens the file.
TEST_F(SealedStartupTest, ChangingThePasswordSealsUnderTheNewOne) {
    writeSealedVault("old", kEntries);
    expectLogin(platform.dialogs, {QStringLiteral("old")});
    startAndSeal(true);
    platform.dialogs.expectModal([](QDialog& d) {
        dynamic_cast<PasswordChangeDialog&>(d).txtOld->setText(QStringLiteral("old"));
        return setPassword(d, QStringLiteral("new"));
    });
    OptionsDialog(platform.host, window->vault, window.get()).btnChangePWClick();
    closeSaving();
    expectLogin(platform.dialogs, {QStringLiteral("old"), QStringLiteral("new")});
    EXPECT_EQ(started().vault.EntryList, kEntries);
    EXPECT_TRUE(platform.dialogs.done());
}

namespace {

const QString kNoLongerSealed =
    QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ「%1」は暗号化されていたはずですが、暗号化されていません。"
                   "他のﾌｧｲﾙに置き換えられた可能性があります。\r\n\r\n"
                   "続けると、このﾌｧｲﾙを開きます。ﾊﾟｽﾜｰﾄﾞが設定されていれば、次の保存で"
                   "また暗号化します。設定されていなければ、暗号化せずに保存します。\r\n\r\n"
                   "「はい」: 続けます。\r\n"
                   "「いいえ」: 何も変えずに終了します。");

} // namespace

// The vault was sealed (the options file remembers it) and the data file is now a scrambled
// one: before anything of it shows, the start asks. No ends touching nothing. Yes opens it;
// with a master password (asked first) the vault stays sealed and the next save seals the
// file again; without one it opens unsealed, and the close remembers that.
TEST_F(SealedStartupTest, ASealedVaultSwappedForAScrambledOneAsksFirst) {
    const auto optionFile = dataPath(dir.path(), "option.dat");
    const QString question = kNoLongerSealed.arg(QString::fromStdString(dataFile().string()));
    // Sealed by the user, through the options: the close remembers it.
    writeVault("master", kEntries);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    startAndSeal(true);
    closeSaving();
    quit();
    ASSERT_TRUE(sealed::isSealed(readBytes(dataFile())));
    const std::string sealedOptions = readBytes(optionFile);
    ASSERT_NE(sealedOptions.find("[chkEncrypt]\r\nChecked=1\r\n"), std::string::npos);
    std::filesystem::remove(settingFile());

    for (const char* password : {"", "other"}) {
        SCOPED_TRACE(password);
        writeVault(password, {"Planted,x,y,,,,,"});
        const std::string swapped = readBytes(dataFile());
        platform.dialogs.expectMessage(Dialogs::Box::Warning, question, Dialogs::Yes | Dialogs::No,
                                       Dialogs::No);
        EXPECT_EQ(start(), nullptr);
        quit();
        EXPECT_TRUE(platform.dialogs.done());
        EXPECT_EQ(readBytes(dataFile()), swapped);
        EXPECT_EQ(readBytes(optionFile), sealedOptions);
        EXPECT_FALSE(std::filesystem::exists(settingFile()));
    }

    // With a password: asked, then the login; the next save seals under that password.
    writeVault("other", {"Planted,x,y,,,,,"});
    platform.dialogs.expectMessage(Dialogs::Box::Warning, question, Dialogs::Yes | Dialogs::No,
                                   Dialogs::Yes);
    expectLogin(platform.dialogs, {QStringLiteral("other")});
    MainWindow& main = started();
    main.vault.SealCost = sealed::cheapestCost();
    EXPECT_TRUE(main.vault.DataFileSealed);
    EXPECT_TRUE(main.vault.DataModified);
    EXPECT_TRUE(encryptionBoxChecked());
    closeSaving();
    quit();
    EXPECT_TRUE(sealed::isSealed(readBytes(dataFile())));
    expectLogin(platform.dialogs, {QStringLiteral("other")});
    EXPECT_EQ(started().vault.EntryList, std::vector<std::string>{"Planted,x,y,,,,,"});
    EXPECT_TRUE(platform.dialogs.done());
    quit();

    // Without a password: opened as it is; not sealed, and remembered so at the close.
    writeVault("", {"Planted,x,y,,,,,"});
    platform.dialogs.expectMessage(Dialogs::Box::Warning, question, Dialogs::Yes | Dialogs::No,
                                   Dialogs::Yes);
    MainWindow& open = started();
    EXPECT_FALSE(open.vault.DataFileSealed);
    EXPECT_FALSE(open.vault.DataModified);
    EXPECT_FALSE(encryptionBoxChecked());
    EXPECT_TRUE(close());
    quit();
    EXPECT_NE(readBytes(optionFile).find("[chkEncrypt]\r\nChecked=0\r\n"), std::string::npos);
    EXPECT_NE(start(), nullptr); // nothing asked
    EXPECT_TRUE(platform.dialogs.done());
}

// What the options file remembers follows the data file as it is left at the close, whatever
// the options dialog wrote: a sealed file with an options file that says otherwise (or none)
// is remembered as sealed; encryption turned on and the close without saving leaves the
// file scrambled, and remembered so (no question at the next start).
TEST_F(SealedStartupTest, TheCloseRemembersWhetherTheFileIsSealed) {
    const auto optionFile = dataPath(dir.path(), "option.dat");
    writeSealedVault("master", kEntries);
    writeBytes(optionFile, "[chkEncrypt]\r\nChecked=0\r\n");
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    started();
    EXPECT_TRUE(close());
    quit();
    EXPECT_EQ(readBytes(optionFile), "[chkEncrypt]\r\nChecked=1\r\n\r\n");

    writeVault("master", kEntries);
    std::filesystem::remove(optionFile);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    startAndSeal(true);
    ASSERT_NE(readBytes(optionFile).find("[chkEncrypt]\r\nChecked=1\r\n"), std::string::npos);
    platform.dialogs.expectMessage(Dialogs::Box::Information, kSaveQuestion,
                                   Dialogs::Yes | Dialogs::No | Dialogs::Cancel, Dialogs::No);
    EXPECT_TRUE(close());
    quit();
    EXPECT_FALSE(sealed::isSealed(readBytes(dataFile())));
    EXPECT_NE(readBytes(optionFile).find("[chkEncrypt]\r\nChecked=0\r\n"), std::string::npos);
    expectLogin(platform.dialogs, {QStringLiteral("master")});
    EXPECT_NE(start(), nullptr);
    EXPECT_TRUE(platform.dialogs.done());
}
