// Saves `count` copies of one byte into a file the way the program saves its data file, for
// the tests that interrupt or fail a save from outside. Exit codes: 0 saved, 3 the save
// failed (and said so), 2 wrong arguments.

#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string bytes(std::strtoul(argv[2], nullptr, 10), argv[3][0]);
    try {
        SaveStringToFile(argv[1], bytes, FileMode::Secret);
    } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
