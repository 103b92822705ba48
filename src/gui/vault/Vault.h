#pragma once

#include "core/entries/EntryData.h"
#include "core/files/Files.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>

class Dialogs;
class QWidget;

// The user's vault for the whole run: the entries and what goes with them (MainData), the
// data folder held for this run, and the data file as it was read or last written. The
// program opens it before any window exists (openVault) and every window works on it; the
// changes that a window other than the one making them must show are made through the
// methods below, which tell of them by signals.
class Vault : public QObject, public MainData {
    Q_OBJECT
public:
    explicit Vault(std::filesystem::path appDir, QObject* parent = nullptr);
    ~Vault() override;

    // The program folder, whose data/ folder holds the user's files.
    const std::filesystem::path AppDir;
    std::filesystem::path dataFile() const { return dataPath(AppDir, "data.vx"); }

    // A new entry line at the end; a changed line with its extras; every line replaced (the
    // order too).
    void appendEntry(std::string line, SharedExtras extras = {});
    void setEntry(std::size_t line, std::string text, SharedExtras extras);
    void replaceEntries(EntryLines lines);
    // Offers a genre (also empty) to the genre choices.
    void offerGenre(const std::string& genre);

    // The save at close. The data file is written only while it is still the file that was
    // read; otherwise the user chooses to overwrite it, to save to another file or to go on.
    // Whether the program may end. `parent`: the window the questions are asked over.
    bool save(Dialogs& dialogs, QWidget* parent);
    // Remembers beside the options whether the data file is sealed as it is left now.
    void rememberSealing() const;

    // Set by the start: the data folder held for the run, the file's stamp as read, whether
    // the file on disk is sealed.
    std::unique_ptr<FolderLock> folderLock;
    FileStamp fileStamp;
    bool fileSealed = false;

signals:
    void entryAdded(std::size_t line);
    void entryChanged(std::size_t line);
    void entriesReplaced();
    // A genre that was not among the choices.
    void genreAdded(const std::string& genre);
};
