// Any bytes as a sealed data file, opened with a fixed password: it opens, is refused as a
// wrong password, or is reported damaged, and never takes long (the limits a file may ask
// for are bounded; those above the cheapest are not derived here). And any text sealed, then
// changed in one byte chosen by the input, never opens.

#include "core/sealing/SealedFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    std::string plain, extension;
    try {
        sealed::checkHeader(input);
        const sealed::KdfCost cheap = sealed::cheapestCost();
        // Only files that ask for the cheapest limits are derived, whatever their version: the
        // seeds are such files, sealed with "pw", so that the fuzzer reaches the decryption.
        const std::string cheapHeader = sealed::seal("", "pw", cheap);
        const std::size_t limits = sealed::kOpslimitOffset;
        if (input.compare(limits, 16, cheapHeader, limits, 16) == 0)
            sealed::open(input, "pw", plain, extension);
    } catch (const sealed::Damaged&) {
    }

    if (size < 2) return 0;
    const std::string text = input.substr(2);
    const std::string file = sealed::seal(text, "pw", sealed::cheapestCost());
    if (!sealed::open(file, "pw", plain, extension) || plain != text) std::abort();
    std::string changed = file;
    const std::size_t at = (bytes[0] | (bytes[1] << 8)) % file.size();
    changed[at] = static_cast<char>(changed[at] ^ 0x5A);
    try {
        if (sealed::open(changed, "pw", plain, extension)) std::abort();
    } catch (const sealed::Damaged&) {
    }
    return 0;
}
