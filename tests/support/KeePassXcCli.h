#pragma once

#include "TestFiles.h"

#include <filesystem>
#include <string>

inline constexpr const char* kNoKeePassXcCli =
    "keepassxc-cli is missing: install the Debian package keepassxc (./test installs it).";

// keepassxc-cli as the tests run it, on a database with a key file and no password, so that
// nothing is asked for. Construct it only once findInPath("keepassxc-cli") has found it.
struct KeePassXcCli {
    std::filesystem::path dir;
    std::string run =
        "QT_QPA_PLATFORM=offscreen TZ=UTC " + shellQuoted(*findInPath("keepassxc-cli"));

    std::string open() const {
        return " -q -k " + shellQuoted(dir / "key.keyx") + " --no-password " +
               shellQuoted(dir / "new.kdbx") + " ";
    }
    // The command's exit code; its output in out.txt, its errors in log.txt.
    int operator()(const std::string& arguments) const {
        return runShell(run + " " + arguments + " </dev/null >" + shellQuoted(dir / "out.txt") +
                        " 2>" + shellQuoted(dir / "log.txt"));
    }
    // Imports the KeePass 2 XML file `xml` into a new database.
    int importXml(const std::filesystem::path& xml) const {
        return (*this)("import -q --set-key-file " + shellQuoted(dir / "key.keyx") + " " +
                       shellQuoted(xml) + " " + shellQuoted(dir / "new.kdbx"));
    }
    std::string out() const { return readBytes(dir / "out.txt"); }
    std::string log() const { return readBytes(dir / "log.txt"); }
};
