// Saves a file the way the program does, for the tests that interrupt or fail a save from
// outside:
//   save_tool bytes <file> <size> <fill>    <size> copies of <fill>, by SaveStringToFile
//   save_tool sealed <file> <lines> <fill>  a data file of <lines> entry lines sealed under
//                                           the master password (savecase::vault)
// Just before the save it writes savecase::kMarker to its standard error. Exit codes: 0 saved,
// 3 the save failed (and said so), 2 wrong arguments.

#include "SaveCases.h"

#include "core/files/Files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const std::string mode = argv[1];
    const std::filesystem::path file = argv[2];
    const std::size_t size = std::strtoul(argv[3], nullptr, 10);
    const char fill = argv[4][0];
    if (mode != "bytes" && mode != "sealed") return 2;
    const std::string bytes = mode == "bytes" ? std::string(size, fill) : std::string();
    const MainData data = savecase::vault(mode == "sealed" ? size : 0, fill, true);
    (void)!::write(2, savecase::kMarker, std::strlen(savecase::kMarker));
    try {
        if (mode == "bytes")
            SaveStringToFile(file, bytes, FileMode::Secret);
        else
            writeDataFile(file, data, Sealing::Sealed);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
