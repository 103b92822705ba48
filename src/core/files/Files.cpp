#include "core/files/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string systemError(int err) {
    return std::string("(") + std::strerror(err) + ")";
}

// Removes the temporary file unless released, and closes its descriptors: the one written
// and the one that holds the file's lock (closed last, after the name is gone).
struct TempFile {
    int fd = -1, lock = -1;
    std::string path;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
        if (lock >= 0) ::close(lock);
    }
};

void writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void createFolders(const fs::path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    createFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError("ディレクトリ" + displayPath(folder) + "が作れません。");
    if (!fs::is_directory(folder, ec))
        throw FileError("ディレクトリ" + displayPath(folder) + "が作れません。");
}

// What is in place of a file is not one (a link, a FIFO, a folder, a device).
std::string notRegular(const fs::path& path, std::string_view what) {
    return displayPath(path) + "は通常のファイルではないので、" + std::string(what);
}

} // namespace

std::string displayPath(const fs::path& path) {
    return path.string();
}

FileInfo FindFile(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw FileError(displayPath(path) + "の情報の取得に失敗しました。");
    return FileInfo{static_cast<std::uintmax_t>(st.st_size), S_ISDIR(st.st_mode)};
}

std::string LoadStringFromFile(const fs::path& path) {
    const std::string failed = displayPath(path) + "の読み込みに失敗しました。";
    // Not following a link, and not waiting for a FIFO's writer: what is opened is checked
    // before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw FileError(displayPath(path) + "の情報の取得に失敗しました。");
        if (err == ELOOP) throw FileError(notRegular(path, "読み込めません。"));
        throw FileError(failed + systemError(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        throw FileError(displayPath(path) + "の情報の取得に失敗しました。" + systemError(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode)) throw FileError(failed + systemError(EISDIR));
        throw FileError(notRegular(path, "読み込めません。"));
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw FileError(failed + systemError(err));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

int openPrivateFile(const fs::path& path, bool& created) {
    const std::string failed = displayPath(path) + "の書き込みに失敗しました。";
    created = true;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one.
        fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        const int err = errno;
        if (err == ELOOP || err == ENXIO || err == EISDIR)
            throw FileError(notRegular(path, "書き込めません。"));
        throw FileError(failed + systemError(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(notRegular(path, "書き込めません。"));
    }
    // The owner's alone before a byte is written; then writes block again (the file is a
    // regular one), and what was there goes.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fchmod(fd, 0600) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        if (created) ::unlink(path.c_str());
        throw FileError(failed + systemError(err));
    }
    return fd;
}

FileStamp stampOf(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        throw FileError(displayPath(path) + "の情報の取得に失敗しました。" + systemError(errno));
    }
    return FileStamp{true,
                     static_cast<std::uintmax_t>(st.st_dev),
                     static_cast<std::uintmax_t>(st.st_ino),
                     static_cast<std::uintmax_t>(st.st_size),
                     static_cast<long long>(st.st_mtim.tv_sec),
                     static_cast<long long>(st.st_mtim.tv_nsec)};
}

FolderLock::FolderLock(const fs::path& folder) {
    createFolders(folder);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        throw FileError("ディレクトリ" + displayPath(folder) + "を開けません。" +
                        systemError(errno));
    // Whoever may write into the folder could replace the data file, or plant a file for
    // the program to read: it must be the user's own.
    struct stat st {};
    std::string refused;
    if (::fstat(fd_, &st) != 0)
        refused = "ディレクトリ" + displayPath(folder) + "を開けません。" + systemError(errno);
    else if (st.st_uid != ::geteuid())
        refused = "ディレクトリ" + displayPath(folder) + "の所有者が自分ではないので、使えません。";
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refused = "ディレクトリ" + displayPath(folder) +
                  "は他のユーザーも書き込めるので、使えません。"
                  "自分だけが書き込めるようにして下さい（chmod 700）。";
    if (!refused.empty()) {
        ::close(fd_);
        fd_ = -1;
        throw FileError(refused);
    }
    folder_ = folder;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
    } else if (errno != EWOULDBLOCK) {
        held_ = true;
        lockError_ = errno;
    }
}

bool FolderLock::makePrivate() {
    const auto refuse = [](const fs::path& path, int err) {
        return FileError(displayPath(path) + "を自分だけが読み書きできるようにできません。" +
                         systemError(err));
    };
    bool changed = false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw refuse(folder_, errno);
    if ((st.st_mode & 077) != 0) {
        if (::fchmod(fd_, st.st_mode & 0700) != 0) throw refuse(folder_, errno);
        changed = true;
    }
    // By name within the folder: nobody but the user may write into it (checked above), so
    // what a name stands for cannot change between the look and the change.
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            (st.st_mode & 077) == 0)
            continue;
        if (::fchmodat(fd_, name.c_str(), st.st_mode & 0600, 0) != 0)
            throw refuse(it->path(), errno);
        changed = true;
    }
    if (ec) throw refuse(folder_, ec.value());
    return changed;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// Temporary files carry a prefix of the program's own, so that no file of the user's is ever
// taken for one. A save holds an exclusive lock on its temporary file from its creation until
// the rename, so a leftover that can be locked belongs to a save that has ended.
constexpr std::string_view kTemporaryPrefix = ".vaultrix-save-";

bool isTemporaryOf(const std::string& name, const std::string& target) {
    const std::string start = temporaryName(target);
    return name.size() == start.size() + 6 && name.starts_with(start);
}

// Removes a leftover unless a running save holds it. The lock is kept until the name is gone,
// so a save that has just made the file waits and then sees that its name was taken away.
void removeIfEnded(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
    ::close(fd);
}

} // namespace

std::string temporaryName(const std::string& target) {
    return std::string(kTemporaryPrefix) + target + ".";
}

void removeTemporaryFiles(const fs::path& folder, const std::vector<std::string>& names) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string& target : names)
            if (isTemporaryOf(name, target)) removeIfEnded(it->path());
    }
}

void removeTemporaryFiles(const fs::path& path) {
    removeTemporaryFiles(path.parent_path(), {path.filename().string()});
}

namespace {

// Makes the temporary file for a save of `path` and locks it through a descriptor of its
// own, so that the lock lasts from before the first byte to after the rename, whenever the
// written descriptor is closed. Another program's clean-up may remove the name between the
// two steps; then the file is made again.
void createTemporary(const fs::path& path, TempFile& temp) {
    for (;;) {
        temp.path =
            (path.parent_path() / (temporaryName(path.filename().string()) + "XXXXXX")).string();
        temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
        if (temp.fd < 0) {
            const int err = errno;
            temp.path.clear();
            throw err;
        }
        temp.lock = ::open(temp.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (temp.lock < 0 && errno != ENOENT) throw errno;
        if (temp.lock >= 0) {
            if (::flock(temp.lock, LOCK_EX) != 0) throw errno;
            struct stat made {
            }, named{};
            if (::fstat(temp.fd, &made) != 0) throw errno;
            if (::stat(temp.path.c_str(), &named) == 0 && named.st_ino == made.st_ino &&
                named.st_dev == made.st_dev)
                return;
            ::close(temp.lock);
        }
        // Taken away: the name is not ours any more.
        ::close(temp.fd);
        temp.fd = temp.lock = -1;
        temp.path.clear();
    }
}

} // namespace

void SaveStringToFile(const fs::path& path, std::string_view bytes, FileMode mode) {
    const fs::path folder = path.parent_path();
    createFolders(folder);
    // A save that was cut off (the program killed half-way) left its temporary file behind.
    removeTemporaryFiles(path);

    const std::string failed = displayPath(path) + "の書き込みに失敗しました。";
    TempFile temp;
    try {
        createTemporary(path, temp);
        mode_t perms = 0600;
        if (mode == FileMode::Normal) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            perms = 0666 & ~mask;
        }
        if (::fchmod(temp.fd, perms) != 0) throw errno;
        writeAll(temp.fd, bytes);
        if (::fsync(temp.fd) != 0) throw errno;
        const int fd = temp.fd;
        temp.fd = -1;
        if (::close(fd) != 0) throw errno;
        // Renamed while still locked, so no clean-up can take the file before.
        if (::rename(temp.path.c_str(), path.c_str()) != 0) throw errno;
    } catch (int err) {
        throw FileError(failed + systemError(err));
    }
    temp.path.clear(); // renamed: nothing to remove
    // Make the rename itself durable.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
