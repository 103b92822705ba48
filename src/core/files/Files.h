#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Whole-file reads and atomic whole-file writes. Failures throw FileError, whose message
// (UTF-8, Japanese) is meant to be shown to the user as it stands.

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Secret files (the data file, plain copies of entries) are readable by their owner only.
enum class FileMode { Secret, Normal };

struct FileInfo {
    std::uintmax_t size = 0;
    bool isDirectory = false;
};

// The directory entry of `path`; throws path + "の情報の取得に失敗しました。" when it
// cannot be read.
FileInfo FindFile(const std::filesystem::path& path);

// The whole content of `path`. A link, a FIFO or anything else that is not a regular file is
// refused (FileError), never followed or waited on.
std::string LoadStringFromFile(const std::filesystem::path& path);

// Opens `path` for a writer that writes secrets into it (the PDF that printing makes):
// created when missing, else opened as it is, and in both cases readable by its owner only
// before a single byte is written; then emptied. A symbolic link, a FIFO, a folder or any
// other thing that is not a regular file is refused (FileError), so that the writer neither
// follows a link nor hangs on a FIFO. The descriptor is the caller's to write through and
// close; `created` tells whether the file was made here.
int openPrivateFile(const std::filesystem::path& path, bool& created);

// Replaces the content of `path` with `bytes`. Missing folders are created (mode 0700);
// the file is written to a temporary file in the same folder, flushed to disk and renamed
// over the old one, so a failure leaves the old file as it was.
void SaveStringToFile(const std::filesystem::path& path, std::string_view bytes,
                      FileMode mode = FileMode::Secret);

// The start of the names of the temporary files that saves of a file named `target` make (six
// random characters follow).
std::string temporaryName(const std::string& target);

// Removes the temporary files that saves of `path` cut off half-way left behind; the second
// form does it for several files of one folder in one pass.
void removeTemporaryFiles(const std::filesystem::path& path);
void removeTemporaryFiles(const std::filesystem::path& folder,
                          const std::vector<std::string>& names);

// What identifies the content of a file without reading it: the file itself (device and
// inode, which a replacing rename changes) and its size and modification time (which a
// write in place changes). Equal stamps: the same file, as far as the system tells.
struct FileStamp {
    bool exists = false;
    std::uintmax_t device = 0, inode = 0, size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of `path` (not `exists` when there is no such file); FileError when the system
// cannot tell.
FileStamp stampOf(const std::filesystem::path& path);

// An exclusive lock on a folder (flock on the folder itself, so no file is written), held
// while the object lives; the system releases it when the program ends, however it ends. The
// folder is made when missing (mode 0700); FileError when it cannot be made or opened, or
// when it is not the user's own (another owner, or writable by the group or others). Where
// the file system has no such locks, the lock counts as held.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // False when another process (or another lock of this one) holds it.
    bool held() const { return held_; }
    // Why the lock could not be taken when the system refused it for another reason than
    // another holder (a network file system without a lock service): then held() is true, as
    // nothing tells of another copy, and this is the system's reason (errno); 0 otherwise.
    int lockError() const { return lockError_; }

    // Makes the folder the user's alone (mode 0700) and each regular file directly in it
    // readable and writable by the user alone (0600) where they allow more, as older versions
    // and copies from elsewhere may have left them; links and other things are left alone.
    // Whether anything changed; FileError naming what could not be changed.
    bool makePrivate();

private:
    int fd_ = -1;
    bool held_ = false;
    int lockError_ = 0;
    std::filesystem::path folder_;
};

// Text of a path for messages.
std::string displayPath(const std::filesystem::path& path);
