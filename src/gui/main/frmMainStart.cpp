#include "gui/main/frmMain.h"

#include "core/entries/EntryRows.h"
#include "core/ini/IniFile.h"
#include "core/sealing/SealedFile.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmPasswordChange.h"
#include "core/settings/WindowSettings.h"
#include "gui/options/frmOption.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/HelpViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <cstring>

namespace {

// Whether the vault is sealed is remembered beside the options (option.dat's chkEncrypt, as
// the options dialog writes it), so that a sealed data file swapped for a scrambled one does
// not open as if nothing had happened. An options file that cannot be read remembers nothing.
bool rememberedSealed(const std::filesystem::path& appDir) {
    try {
        IniFile ini;
        ini.parse(LoadStringFromFile(dataPath(appDir, "option.dat")));
        return ini.readInteger("chkEncrypt", "Checked") != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Remembers whether the data file is sealed now, when the options file says otherwise.
void rememberSealing(const std::filesystem::path& appDir, bool sealedNow) {
    const std::filesystem::path file = dataPath(appDir, "option.dat");
    try {
        IniFile ini;
        if (std::filesystem::exists(file)) ini.parse(LoadStringFromFile(file));
        if ((ini.readInteger("chkEncrypt", "Checked") != 0) == sealedNow) return;
        ini.writeInteger("chkEncrypt", "Checked", sealedNow ? 1 : 0);
        SaveStringToFile(file, ini.text());
    } catch (const std::exception&) {
        // The options dialog reports an unreadable or unwritable options file itself.
    }
}

// A data file that is not sealed where the vault was: whether the user goes on with it.
bool goOnUnsealed(Dialogs& dialogs, QWidget* parent, const std::filesystem::path& file) {
    const Dialogs::Button answer = dialogs.message(
        parent, Dialogs::Box::Warning,
        QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ「%1」は暗号化されていたはずですが、暗号化されていません。"
                       "他のﾌｧｲﾙに置き換えられた可能性があります。\r\n\r\n"
                       "続けると、このﾌｧｲﾙを開きます。ﾊﾟｽﾜｰﾄﾞが設定されていれば、次の保存で"
                       "また暗号化します。設定されていなければ、暗号化せずに保存します。\r\n\r\n"
                       "「はい」: 続けます。\r\n"
                       "「いいえ」: 何も変えずに終了します。")
            .arg(QString::fromStdString(displayPath(file))),
        Dialogs::Yes | Dialogs::No);
    return answer == Dialogs::Yes;
}

} // namespace

void TMain::FormCreate() {
    genreChoices_.offer(allGenres());
    cmbGenre->addItem(toQString(allGenres()), QByteArray::fromStdString(allGenres()));
    AppDir = host.AppDir;
    if (!takeDataFolder()) return;
    removeLeftovers(AppDir);
    lsvData->setFocus();

    // The window's place and the stay-on-top choice; the window stays centred when the file
    // holds no place.
    try {
        const WindowSettings settings = readWindowSettingsFile(dataPath(AppDir, "setting.ini"));
        mnuWindows->setChecked(settings.stayOnTop);
        move(settings.left.value_or(x()), settings.top.value_or(y()));
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    // A place on no screen (one unplugged since) would leave the window out of reach.
    if (!QGuiApplication::screenAt(geometry().center())) centreOnScreen();
    DataModified = false;
    applyStayOnTop();

    const std::filesystem::path file = dataPath(AppDir, "data.vx");
    // Taken before reading: a change while it is read makes the save ask.
    try {
        dataFileStamp_ = stampOf(file);
    } catch (const std::exception& e) {
        endStart(e.what());
        return;
    }
    if (!dataFileStamp_.exists) {
        host.dialogs.notice(this, QStringLiteral("初回起動時です。パスワードの設定を行います。"));
        TPasswordChange dialog(host, *this, this);
        host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral(
                "尚、「旧パスワード」の所は空白にし、「新パスワード」と「確認用パスワード」のみを"
                "記入して下さい！ここで設定したパスワードが次回起動時に必要となります。"
                "不必要ならそのまま「OK」を押して下さい。"),
            Dialogs::Ok);
        host.dialogs.showModal(dialog);
        return;
    }
    std::string text;
    try {
        text = LoadStringFromFile(file);
    } catch (const std::exception& e) {
        endStart(e.what());
        return;
    }
    const bool sealedFile = sealed::isSealed(text);
    const bool wasSealed = !sealedFile && rememberedSealed(AppDir);
    if (wasSealed && !goOnUnsealed(host.dialogs, this, file)) {
        Terminated = true; // nothing is touched
        return;
    }
    if (sealedFile) {
        if (!openSealedText(file, text)) return;
    } else {
        MyXorPassInPlace(text, DataFileKey);
    }
    try {
        takeDataText(std::move(text), file, *this);
    } catch (const std::exception& e) {
        endStart(e.what());
        return;
    }
    DataFileSealed = fileSealed_ = sealedFile;
    if (!sealedFile && !MasterPassword.empty()) {
        TLogin login(host, *this, this);
        if (host.dialogs.showModal(login) != QDialog::Accepted) {
            // Exit: the program ends at once; nothing is saved and nothing is touched.
            Terminated = true;
            return;
        }
    }
    StartupList = EntryList;
    LoadData({});
    if (wasSealed && !MasterPassword.empty()) {
        // The vault stays sealed: the next save seals the file again under the password
        // just typed, so a swapped file cannot turn the encryption off unnoticed.
        DataFileSealed = true;
        DataModified = true;
    }
}

bool TMain::takeDataFolder() {
    const std::filesystem::path folder = AppDir / "data";
    try {
        folderLock_ = std::make_unique<FolderLock>(folder);
    } catch (const std::exception& e) {
        endStart(e.what());
        return false;
    }
    if (folderLock_->held()) {
        if (folderLock_->lockError() != 0) {
            // A network folder without a lock service, say: another copy on the same folder
            // would go unnoticed, and one copy's save would undo the other's.
            const Dialogs::Button answer = host.dialogs.message(
                this, Dialogs::Box::Warning,
                QStringLiteral("データフォルダ %1 をロックできませんでした。(%2)\r\n"
                               "このため、同じデータフォルダで Vaultrix がもう一つ起動していても"
                               "分かりません。両方で保存すると、一方の変更が失われます。\r\n\r\n"
                               "「はい」: 他で起動していないことを確かめたので、続けます。\r\n"
                               "「いいえ」: 終了します。")
                    .arg(QString::fromStdString(displayPath(folder)),
                         QString::fromLocal8Bit(std::strerror(folderLock_->lockError()))),
                Dialogs::Yes | Dialogs::No);
            if (answer != Dialogs::Yes) {
                Terminated = true;
                return false;
            }
        }
        bool tightened = false;
        try {
            tightened = folderLock_->makePrivate();
        } catch (const std::exception& e) {
            endStart(std::string(e.what()) + "\r\n他のユーザーに読まれないよう、データフォルダを"
                                             "自分だけが読み書きできるようにして下さい"
                                             "（フォルダは chmod 700、ファイルは chmod 600）。");
            return false;
        }
        if (tightened)
            host.dialogs.notice(
                this, QStringLiteral("データフォルダ %1 とその中のファイルを、他のユーザーが読めない"
                                     "ように、自分だけが読み書きできるようにしました。")
                          .arg(QString::fromStdString(displayPath(folder))));
        return true;
    }
    // The other copy's data, exchange files and settings stay exactly as they are.
    host.dialogs.notice(this, QStringLiteral("Vaultrix はこのデータフォルダで既に起動しています。"
                                             "起動しているウィンドウをお使い下さい。\r\n%1")
                                  .arg(QString::fromStdString(displayPath(AppDir / "data"))));
    Terminated = true;
    return false;
}

void TMain::endStart(const std::string& message) {
    // The program ends without writing anything, so the file stays for the user to recover.
    host.dialogs.error(this, QString::fromUtf8(message));
    Terminated = true;
}

bool TMain::openSealedText(const std::filesystem::path& file, std::string& text) {
    // Nothing of it is read before the password: the login opens it, each try costing the
    // key derivation, and a wrong password is told as any wrong password.
    try {
        sealed::checkHeader(text);
    } catch (const sealed::Damaged& e) {
        endStart(displayPath(file) + ": " + e.what());
        return false;
    }
    std::string plain, problem;
    TLogin login(host, *this, this);
    login.Accepts = [&](const std::string& typed) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool opened = false;
        try {
            opened = sealed::open(text, typed, plain);
        } catch (const std::exception& e) {
            problem = e.what();
            opened = true; // ends the login; the problem is told below
        }
        QApplication::restoreOverrideCursor();
        return opened;
    };
    if (host.dialogs.showModal(login) != QDialog::Accepted) {
        Terminated = true; // Exit: nothing is touched
        return false;
    }
    if (!problem.empty()) {
        endStart(displayPath(file) + ": " + problem);
        return false;
    }
    text = std::move(plain);
    return true;
}

void TMain::mnuWindowsClick() {
    applyStayOnTop(); // the menu item has flipped its check mark already
}

void TMain::centreOnScreen() {
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMain::applyStayOnTop() {
    const bool onTop = mnuWindows->isChecked();
    if (onTop == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show(); // changing the flags hides a window
}

void TMain::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TMain::FormClose(QCloseEvent* event) {
    // Ending works under the lock too; what it asks then is covered until the user unlocks.
    LockGuard::Passage ending(lockGuard);
    bool close = true;
    if (DataModified) {
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Information,
            QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                           "セーブせずに終了しますので気を付けて下さい。"),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) {
            close = false;
        } else if (answer == Dialogs::Yes && !saveDataFile()) {
            event->ignore();
            return;
        }
    }
    if (host.options.clearClipboardAtEnd) host.clipboard.setText(QString());
    // A clearing still pending cannot wait for its time once the program ends.
    else if (close)
        clipboard.clearOwnCopy();
    try {
        writeWindowSettingsFile(dataPath(AppDir, "setting.ini"),
                                {mnuWindows->isChecked(), y(), x()});
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    if (close) {
        rememberSealing(AppDir, fileSealed_);
        host.help.close();
        event->accept();
    } else
        event->ignore();
}

bool TMain::saveDataFile() {
    if (fileSealed_ && !DataFileSealed) {
        // The user turned the encryption off: once more, since everything is then readable.
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの暗号化を解除して保存します。ﾊﾟｽﾜｰﾄﾞなどはすべて暗号化され"
                           "ずに書き込まれ、ﾌｧｲﾙを読める人は誰でも読めるようになります。\r\n\r\n"
                           "「はい」: 暗号化を解除して保存します。\r\n"
                           "「いいえ」: 暗号化したまま保存します。\r\n"
                           "「キャンセル」: 終了を取り消します。"),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) return false;
        if (answer == Dialogs::No) DataFileSealed = true;
    }
    const std::filesystem::path file = dataPath(AppDir, "data.vx");
    std::filesystem::path target = file;
    FileStamp now;
    try {
        now = stampOf(file);
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return false;
    }
    if (now != dataFileStamp_) {
        // Replaced or rewritten since it was read (a sync tool, a copy): never overwritten
        // without the user's word.
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("データファイル「%1」は、起動した後に他のプログラムによって変更"
                           "されています。このまま上書きすると、その変更は失われます。\r\n\r\n"
                           "「はい」: 上書きして終了します。\r\n"
                           "「いいえ」: 別のファイルに保存して終了します。\r\n"
                           "「キャンセル」: 終了を取り消します。")
                .arg(QString::fromStdString(displayPath(file))),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) return false;
        if (answer == Dialogs::No) {
            const QString name = host.dialogs.saveFileName(
                this, {QStringLiteral("データの保存先"),
                       QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ (*.vx);;すべてのﾌｧｲﾙ (*)"), QStringLiteral("vx"),
                       QString::fromStdString(displayPath(AppDir / "data"))});
            if (name.isEmpty()) return false;
            target = QFile::encodeName(name).toStdString();
        }
    }
    try {
        writeDataFile(target, *this, sealsDataFile() ? Sealing::Sealed : Sealing::Scrambled);
    } catch (const std::exception& e) {
        // Nothing changed and the previous file is intact: the user can try again.
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return false;
    }
    if (target == file) {
        fileSealed_ = sealsDataFile();
        try {
            dataFileStamp_ = stampOf(file);
        } catch (const std::exception&) {
            dataFileStamp_ = {}; // cannot tell: a later save asks
        }
    } else
        host.dialogs.notice(this, QStringLiteral("「%1」に保存しました。")
                                      .arg(QString::fromStdString(displayPath(target))));
    return true;
}

bool TMain::sealsDataFile() const {
    return DataFileSealed;
}
