// Runs a fuzz target without libFuzzer: over the files given on the command line, then over
// pseudo-random inputs built from their pieces. A quick check in every test run; the real
// fuzzing is done with clang and -DVAULTRIX_FUZZ=ON.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    seeds.emplace_back();
    auto run = [](const std::string& s) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    for (const std::string& s : seeds)
        run(s);

    std::mt19937 rng(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string input = seeds[rng() % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = input.empty() ? 0 : rng() % (input.size() + 1);
            switch (rng() % 3) {
            case 0:
                input.insert(at, 1, static_cast<char>(rng()));
                break;
            case 1:
                if (at < input.size()) input.erase(at, 1);
                break;
            default:
                input.insert(at, seeds[rng() % seeds.size()].substr(0, rng() % 64));
                break;
            }
        }
        run(input);
    }
    std::puts("ok");
    return 0;
}
