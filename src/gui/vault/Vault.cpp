#include "gui/vault/Vault.h"

#include "core/settings/Options.h"
#include "gui/platform/Dialogs.h"

#include <QFile>

Vault::Vault(std::filesystem::path appDir, QObject* parent)
    : QObject(parent), AppDir(std::move(appDir)) {}

Vault::~Vault() = default;

void Vault::appendEntry(std::string line, SharedExtras extras) {
    EntryList.push_back(std::move(line), std::move(extras));
    DataModified = true;
    emit entryAdded(EntryList.size() - 1);
}

void Vault::setEntry(std::size_t line, std::string text, SharedExtras extras) {
    EntryList.set(line, std::move(text), std::move(extras));
    DataModified = true;
    emit entryChanged(line);
}

void Vault::replaceEntries(EntryLines lines) {
    EntryList = std::move(lines);
    DataModified = true;
    emit entriesReplaced();
}

void Vault::offerGenre(const std::string& genre) {
    if (GenreList().offerEvenEmpty(genre)) emit genreAdded(genre);
}

void Vault::rememberSealing() const {
    // Whether the vault is sealed is remembered beside the options (option.dat's chkEncrypt,
    // as the options dialog writes it), so that a sealed data file swapped for a scrambled one
    // does not open as if nothing had happened (see openVault). Written only when the options
    // file says otherwise.
    const std::filesystem::path file = dataPath(AppDir, "option.dat");
    try {
        if (readOptionsFile(file).encrypt != fileSealed) writeEncryptOption(file, fileSealed);
    } catch (const std::exception&) {
        // The options dialog reports an unreadable or unwritable options file itself.
    }
}

bool Vault::save(Dialogs& dialogs, QWidget* parent) {
    if (fileSealed && !DataFileSealed) {
        // The user turned the encryption off: once more, since everything is then readable.
        const Dialogs::Button answer = dialogs.message(
            parent, Dialogs::Box::Warning,
            QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの暗号化を解除して保存します。ﾊﾟｽﾜｰﾄﾞなどはすべて暗号化され"
                           "ずに書き込まれ、ﾌｧｲﾙを読める人は誰でも読めるようになります。\r\n\r\n"
                           "「はい」: 暗号化を解除して保存します。\r\n"
                           "「いいえ」: 暗号化したまま保存します。\r\n"
                           "「キャンセル」: 終了を取り消します。"),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) return false;
        if (answer == Dialogs::No) DataFileSealed = true;
    }
    const std::filesystem::path file = dataFile();
    std::filesystem::path target = file;
    FileStamp now;
    try {
        now = stampOf(file);
    } catch (const std::exception& e) {
        dialogs.error(parent, QString::fromUtf8(e.what()));
        return false;
    }
    if (now != fileStamp) {
        // Replaced or rewritten since it was read (a sync tool, a copy): never overwritten
        // without the user's word.
        const Dialogs::Button answer = dialogs.message(
            parent, Dialogs::Box::Warning,
            QStringLiteral("データファイル「%1」は、起動した後に他のプログラムによって変更"
                           "されています。このまま上書きすると、その変更は失われます。\r\n\r\n"
                           "「はい」: 上書きして終了します。\r\n"
                           "「いいえ」: 別のファイルに保存して終了します。\r\n"
                           "「キャンセル」: 終了を取り消します。")
                .arg(QString::fromStdString(displayPath(file))),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) return false;
        if (answer == Dialogs::No) {
            const QString name = dialogs.saveFileName(
                parent, {QStringLiteral("データの保存先"),
                         QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ (*.vx);;すべてのﾌｧｲﾙ (*)"), QStringLiteral("vx"),
                         QString::fromStdString(displayPath(AppDir / "data"))});
            if (name.isEmpty()) return false;
            target = QFile::encodeName(name).toStdString();
        }
    }
    try {
        writeDataFile(target, *this, DataFileSealed ? Sealing::Sealed : Sealing::Scrambled);
    } catch (const std::exception& e) {
        // Nothing changed and the previous file is intact: the user can try again.
        dialogs.error(parent, QString::fromUtf8(e.what()));
        return false;
    }
    if (target == file) {
        fileSealed = DataFileSealed;
        try {
            fileStamp = stampOf(file);
        } catch (const std::exception&) {
            fileStamp = {}; // cannot tell: a later save asks
        }
    } else
        dialogs.notice(parent, QStringLiteral("「%1」に保存しました。")
                                   .arg(QString::fromStdString(displayPath(target))));
    return true;
}
