/*
 * Reads and writes whole files through POSIX calls, and reports each failure as FileError with a
 * Japanese message and the system's error text. A save writes into a temporary file beside the
 * target, made by mkostemp. It sets the file's mode, writes the bytes, optionally syncs, closes it
 * and renames it over the target, so readers see either the old bytes or the new ones. Helpers
 * throw a bare errno int, which SaveStringToFile catches and turns into FileError. TempFile's
 * destructor closes and unlinks whatever has not been cleared.
 */
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string systemError(int err) {
    return std::string("(") + std::strerror(err) + ")";
}

// Closes the descriptor and removes the temporary file unless released.
struct TempFile {
    int fd = -1;
    std::string path;
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// write may take fewer bytes than asked, so the loop advances by what it took; EINTR retries, and
// any other error is thrown as errno.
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

// Makes the parents first by recursion; EEXIST is allowed in case the folder appears meanwhile,
// and the check after it rejects anything of that name that is not a folder.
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
    const FileInfo info = FindFile(path);
    const std::string failed = displayPath(path) + "の読み込みに失敗しました。";
    // stat succeeds on a folder, so a folder is reported here as EISDIR before any open.
    if (info.isDirectory) throw FileError(failed + systemError(EISDIR));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(failed + systemError(errno));
    std::string bytes;
    // The size from stat only reserves space; reading goes on until read returns 0.
    bytes.reserve(static_cast<size_t>(info.size));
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

namespace {

// Example: for target data.vx (7 bytes), .data.vx.Ab12Cd has 15 = 7 + 8 bytes and matches.
bool isTemporaryOf(const std::string& name, const std::string& target) {
    // "." + target + "." + six characters, as mkostemp makes them.
    return name.size() == target.size() + 8 && name.front() == '.' &&
           name.compare(1, target.size(), target) == 0 && name[target.size() + 1] == '.';
}

} // namespace

void removeTemporaryFiles(const fs::path& folder, const std::vector<std::string>& names) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (const std::string& target : names)
            if (isTemporaryOf(name, target)) fs::remove(it->path(), ec);
    }
}

void removeTemporaryFiles(const fs::path& path) {
    removeTemporaryFiles(path.parent_path(), {path.filename().string()});
}

void SaveStringToFile(const fs::path& path, std::string_view bytes, FileMode mode,
                      Durability durability) {
    const fs::path folder = path.parent_path();
    createFolders(folder);
    // A save that was cut off (the program killed half-way) left its temporary file behind.
    removeTemporaryFiles(path);

    const std::string failed = displayPath(path) + "の書き込みに失敗しました。";
    TempFile temp;
    temp.path = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    temp.fd = ::mkostemp(temp.path.data(), O_CLOEXEC);
    if (temp.fd < 0) {
        const int err = errno;
        // Cleared so the destructor does not unlink a name that was never created.
        temp.path.clear();
        throw FileError(failed + systemError(err));
    }
    try {
        // Private files get 0600; Normal ones get 0666 less the umask, which can only be read by
        // setting it and then putting it back.
        mode_t perms = 0600;
        if (mode == FileMode::Normal) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            perms = 0666 & ~mask;
        }
        if (::fchmod(temp.fd, perms) != 0) throw errno;
        writeAll(temp.fd, bytes);
        if (durability == Durability::Lasting && ::fsync(temp.fd) != 0) throw errno;
        // fd is dropped before close so the destructor never closes it a second time, even when
        // close fails.
        const int fd = temp.fd;
        temp.fd = -1;
        if (::close(fd) != 0) throw errno;
        if (::rename(temp.path.c_str(), path.c_str()) != 0) throw errno;
    } catch (int err) {
        throw FileError(failed + systemError(err));
    }
    temp.path.clear(); // renamed: nothing to remove
    // Passing skipped the file sync above and skips the folder sync as well.
    if (durability == Durability::Passing) return;
    // Make the rename itself durable.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced is not an error, because the file is already in
    // place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
