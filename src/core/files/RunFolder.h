#pragma once

#include <filesystem>
#include <string>

// The user's private runtime folder, the only place where files that hold entries in clear
// (the spreadsheet copies) are written: a folder in memory that the system makes for the
// user alone and removes at log-out.
struct RuntimeFolder {
    std::filesystem::path path; // empty when there is none to trust
    std::string refusal;        // why not (UTF-8, Japanese, for the user)
    explicit operator bool() const { return !path.empty(); }
};

// The folder that XDG_RUNTIME_DIR names (`value`, nullptr when unset), when it can be
// trusted: an absolute path of a folder (not a link to one) that the user owns and that
// nobody else may enter, read or write (mode 0700 or stricter). Otherwise no folder, and why.
RuntimeFolder privateRuntimeFolder(const char* value);

// A folder of this running program's own under `base` (a folder that several running
// copies of the program share), held with an exclusive flock for as long as the object
// lives. Making one first removes, with what they hold, the folders of copies that have
// ended without removing theirs (a crash, a kill): a folder whose lock can be taken belongs
// to no running copy. Taking the locks and making a folder happen under a lock on `base`, so
// that no copy removes the folder another is just making. The base folder is made when
// missing (mode 0700); FileError when it cannot be made, or is not the user's own and
// private. The folder goes, with what it holds, when the object does.
class RunFolder {
public:
    explicit RunFolder(const std::filesystem::path& base);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The start of the names of the folders of running copies ("run-" and six characters).
    static constexpr const char* Prefix = "run-";

private:
    std::filesystem::path path_;
    int fd_ = -1;
};
