#include "gui/vault/VaultStart.h"

#include "core/import/Wiping.h"
#include "core/sealing/SealedFile.h"
#include "core/settings/Options.h"
#include "gui/main/LoginDialog.h"
#include "gui/main/PasswordChangeDialog.h"
#include "gui/platform/Dialogs.h"

#include <QApplication>

#include <cstring>

namespace {

// Says why the start cannot go on; the program then ends without writing anything, so the
// file stays for the user to recover.
void endStart(Host& host, const std::string& message) {
    host.dialogs.error(nullptr, QString::fromUtf8(message));
}

// Whether the vault was sealed when the program last ended (Vault::rememberSealing). An
// options file that cannot be read remembers nothing.
bool rememberedSealed(const std::filesystem::path& appDir) {
    try {
        return readOptionsFile(dataPath(appDir, "option.dat")).encrypt;
    } catch (const std::exception&) {
        return false;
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

// Takes the data folder for this run into `vault`; false (said, and the program ends) when
// another running copy of the program has it, or it cannot be made the user's alone.
bool takeDataFolder(Host& host, Vault& vault) {
    const std::filesystem::path folder = vault.AppDir / "data";
    try {
        vault.folderLock = std::make_unique<FolderLock>(folder);
    } catch (const std::exception& e) {
        endStart(host, e.what());
        return false;
    }
    if (vault.folderLock->held()) {
        if (vault.folderLock->lockError() != 0) {
            // A network folder without a lock service, say: another copy on the same folder
            // would go unnoticed, and one copy's save would undo the other's.
            const Dialogs::Button answer = host.dialogs.message(
                nullptr, Dialogs::Box::Warning,
                QStringLiteral("データフォルダ %1 をロックできませんでした。(%2)\r\n"
                               "このため、同じデータフォルダで Vaultrix がもう一つ起動していても"
                               "分かりません。両方で保存すると、一方の変更が失われます。\r\n\r\n"
                               "「はい」: 他で起動していないことを確かめたので、続けます。\r\n"
                               "「いいえ」: 終了します。")
                    .arg(QString::fromStdString(displayPath(folder)),
                         QString::fromLocal8Bit(std::strerror(vault.folderLock->lockError()))),
                Dialogs::Yes | Dialogs::No);
            if (answer != Dialogs::Yes) return false;
        }
        bool tightened = false;
        try {
            tightened = vault.folderLock->makePrivate();
        } catch (const std::exception& e) {
            endStart(host, std::string(e.what()) +
                               "\r\n他のユーザーに読まれないよう、データフォルダを"
                               "自分だけが読み書きできるようにして下さい"
                               "（フォルダは chmod 700、ファイルは chmod 600）。");
            return false;
        }
        if (tightened)
            host.dialogs.notice(
                nullptr,
                QStringLiteral("データフォルダ %1 とその中のファイルを、他のユーザーが読めない"
                               "ように、自分だけが読み書きできるようにしました。")
                    .arg(QString::fromStdString(displayPath(folder))));
        return true;
    }
    // The other copy's data, exchange files and settings stay exactly as they are.
    host.dialogs.notice(nullptr,
                        QStringLiteral("Vaultrix はこのデータフォルダで既に起動しています。"
                                       "起動しているウィンドウをお使い下さい。\r\n%1")
                            .arg(QString::fromStdString(displayPath(folder))));
    return false;
}

// A sealed data file: the login opens it in `bytes`, and `text` and `extension` view its plain
// text and its extension there. False when the program is to end (Exit, or a damaged file,
// which is said and left untouched).
bool openSealedText(Host& host, Vault& vault, const std::filesystem::path& file, std::string& bytes,
                    std::string_view& text, std::string_view& extension) {
    // Nothing of it is read before the password: the login opens it, each try costing the
    // key derivation, and a wrong password is told as any wrong password.
    try {
        sealed::checkHeader(bytes);
    } catch (const sealed::Damaged& e) {
        endStart(host, displayPath(file) + ": " + e.what());
        return false;
    }
    std::string problem;
    LoginDialog login(host, vault);
    login.Accepts = [&](const std::string& typed) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool opened = false;
        try {
            opened = sealed::openInPlace(bytes, typed, text, extension);
        } catch (const std::exception& e) {
            problem = e.what();
            opened = true; // ends the login; the problem is told below
        }
        QApplication::restoreOverrideCursor();
        return opened;
    };
    if (host.dialogs.showModal(login) != QDialog::Accepted)
        return false; // Exit: nothing is touched
    if (!problem.empty()) {
        endStart(host, displayPath(file) + ": " + problem);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Vault> openVault(Host& host) {
    auto vault = std::make_unique<Vault>(host.AppDir);
    if (!takeDataFolder(host, *vault)) return nullptr;
    removeLeftovers(vault->AppDir);

    const std::filesystem::path file = vault->dataFile();
    // Taken before reading: a change while it is read makes the save ask.
    try {
        vault->fileStamp = stampOf(file);
    } catch (const std::exception& e) {
        endStart(host, e.what());
        return nullptr;
    }
    if (!vault->fileStamp.exists) {
        host.dialogs.notice(nullptr,
                            QStringLiteral("初回起動時です。パスワードの設定を行います。"));
        PasswordChangeDialog dialog(host, *vault);
        host.dialogs.message(
            nullptr, Dialogs::Box::Warning,
            QStringLiteral(
                "尚、「旧パスワード」の所は空白にし、「新パスワード」と「確認用パスワード」のみを"
                "記入して下さい！ここで設定したパスワードが次回起動時に必要となります。"
                "不必要ならそのまま「OK」を押して下さい。"),
            Dialogs::Ok);
        host.dialogs.showModal(dialog);
        return vault;
    }
    // The file's bytes; a sealed file is opened where it lies, and its plain text goes with
    // zeros once taken.
    std::string bytes;
    const imports::WipedOnExit wipeBytes(bytes);
    try {
        bytes = LoadStringFromFile(file);
    } catch (const std::exception& e) {
        endStart(host, e.what());
        return nullptr;
    }
    const bool sealedFile = sealed::isSealed(bytes);
    const bool wasSealed = !sealedFile && rememberedSealed(vault->AppDir);
    if (wasSealed && !goOnUnsealed(host.dialogs, nullptr, file))
        return nullptr; // nothing is touched
    std::string_view text, extension;
    if (sealedFile && !openSealedText(host, *vault, file, bytes, text, extension)) return nullptr;
    try {
        if (sealedFile) {
            takeOpenedText(std::move(bytes), text, extension, file, *vault);
        } else {
            MyXorPassInPlace(bytes, DataFileKey);
            takeDataText(std::move(bytes), file, *vault);
        }
    } catch (const std::exception& e) {
        endStart(host, e.what());
        return nullptr;
    }
    vault->DataFileSealed = vault->fileSealed = sealedFile;
    if (!sealedFile && !vault->MasterPassword.empty()) {
        LoginDialog login(host, *vault);
        // Exit: the program ends at once; nothing is saved and nothing is touched.
        if (host.dialogs.showModal(login) != QDialog::Accepted) return nullptr;
    }
    vault->StartupList = vault->EntryList;
    if (wasSealed && !vault->MasterPassword.empty()) {
        // The vault stays sealed: the next save seals the file again under the password
        // just typed, so a swapped file cannot turn the encryption off unnoticed.
        vault->DataFileSealed = true;
        vault->DataModified = true;
    }
    return vault;
}
