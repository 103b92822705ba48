#include "core/files/RunFolder.h"

#include "core/files/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

RuntimeFolder privateRuntimeFolder(const char* value) {
    const std::string name = "環境変数XDG_RUNTIME_DIR";
    if (value == nullptr || *value == '\0') return {{}, name + "が設定されていません。"};
    const fs::path folder = value;
    if (!folder.is_absolute())
        return {{}, name + "（" + displayPath(folder) + "）が絶対パスではありません。"};
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return {{}, name + "のフォルダ" + displayPath(folder) + "がありません。"};
    if (!S_ISDIR(st.st_mode))
        return {{}, name + "の" + displayPath(folder) + "はフォルダではありません。"};
    if (st.st_uid != ::geteuid())
        return {{}, name + "のフォルダ" + displayPath(folder) + "の所有者が自分ではありません。"};
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {{},
                name + "のフォルダ" + displayPath(folder) +
                    "は他のユーザーも使えるようになっています（自分だけが使えるのは chmod 700 "
                    "です）。"};
    return {folder, {}};
}

namespace {

std::string systemError(int err) {
    return std::string("(") + std::strerror(err) + ")";
}

// Closes a descriptor when the scope ends.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a folder itself, never a link to one.
int openFolder(const fs::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes the folders under `base` that no running copy holds. Each is removed while its
// lock is held here, so that it is never taken for a running copy's half-way. Workbooks that
// older versions wrote straight into `base` go too: their passwords are in clear, and
// nothing tells whose they were.
void removeLeftovers(const fs::path& base) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code statusError;
        if (name.ends_with(".xlsx") && entry.is_regular_file(statusError) &&
            !entry.is_symlink(statusError)) {
            fs::remove(entry.path(), statusError);
            continue;
        }
        if (!name.starts_with(RunFolder::Prefix)) continue;
        Descriptor folder{openFolder(entry.path())};
        if (folder.fd < 0) continue; // not a folder (a link, a file): not one of ours
        if (::flock(folder.fd, LOCK_EX | LOCK_NB) != 0) continue; // running, or cannot tell
        std::error_code removeError;
        fs::remove_all(entry.path(), removeError);
    }
}

} // namespace

RunFolder::RunFolder(const fs::path& base) {
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError("ディレクトリ" + displayPath(base) + "が作れません。" + systemError(errno));
    Descriptor shared{openFolder(base)};
    if (shared.fd < 0)
        throw FileError("ディレクトリ" + displayPath(base) + "を開けません。" + systemError(errno));
    struct stat st {};
    if (::fstat(shared.fd, &st) != 0)
        throw FileError("ディレクトリ" + displayPath(base) + "を開けません。" + systemError(errno));
    if (st.st_uid != ::geteuid())
        throw FileError("ディレクトリ" + displayPath(base) +
                        "の所有者が自分ではないので、使えません。");
    // The user's own folder inside the user's private one: made private when an older
    // version left it open to others.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::fchmod(shared.fd, 0700) != 0)
        throw FileError("ディレクトリ" + displayPath(base) + "を自分専用にできません。" +
                        systemError(errno));
    // Another copy removing leftovers or making its folder is waited for (both are quick).
    while (::flock(shared.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    removeLeftovers(base);
    std::string name = (base / (std::string(Prefix) + "XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr)
        throw FileError("ディレクトリ" + displayPath(base) + "にフォルダを作れません。" +
                        systemError(errno));
    path_ = name;
    fd_ = openFolder(path_);
    if (fd_ < 0) {
        const int err = errno;
        ::rmdir(path_.c_str());
        throw FileError("ディレクトリ" + displayPath(path_) + "を開けません。" + systemError(err));
    }
    // Where the file system has no such locks, no copy can take this one either: nothing is
    // then ever removed as a leftover.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

RunFolder::~RunFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    ::close(fd_);
}
