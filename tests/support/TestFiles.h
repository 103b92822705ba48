#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A fresh temporary folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& path);
// Replaces the file's bytes; a new file is made readable by its owner only (0600).
void writeBytes(const std::filesystem::path& path, std::string_view bytes);
// Mode bits (permissions) of a file or folder.
unsigned modeOf(const std::filesystem::path& path);

// Runs a shell command; its exit status (128 + signal when killed, -1 when it could not run).
int runShell(const std::string& command);
// The program `program` as the shell would find it on PATH; nullopt when it is not there.
std::optional<std::filesystem::path> findInPath(std::string_view program);
// A path in single quotes for a shell command.
std::string shellQuoted(const std::filesystem::path& path);

// While it lives, no file of this process can grow past `bytes`: a write beyond fails with
// EFBIG (as on a full disk), also for root, whom read-only folders do not stop.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long oldSoft_, oldHard_;
};

// Sets (or with nullopt unsets) an environment variable for the scope and puts back what it
// was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
