// Opening and saving a sealed vault whose every entry has a 1 KiB note and a one-time code,
// beside the same vault without them; and the memory the opening takes at its peak, set
// against the file's size. Reading the file (before the login shows) and writing the same
// bytes safely are measured beside them: they grow with the bytes whatever the format.
//
// The times are at the default key derivation (what a user waits for at the login and the
// close). The peak is measured in a fresh process of this program (--peak-open FILE) over a
// file sealed at the cheapest derivation, so that the derivation's fixed 256 MiB is not
// counted as the vault's.

#include "BenchFolder.h"
#include "VaultGenerator.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "core/sealing/SealedFile.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kPassword = "bench master";
std::string selfPath;

// The vault of `count` entries, with a 1 KiB note and a one-time code on each when `extras`.
MainData sealedVault(std::size_t count, bool extras, sealed::KdfCost cost) {
    MainData data = generateVault(count);
    data.MasterPassword = kPassword;
    data.SealCost = cost;
    if (!extras) return data;
    std::string note;
    while (note.size() < 1024)
        note += "暗証番号 1234、秘密の質問の答え: 東京タワー。Recovery codes: 8f3k-2m9x-q7w1. ";
    note.resize(1024);
    for (std::size_t i = 0; i < data.EntryList.size(); ++i) {
        EntryExtras entry;
        entry.note = std::to_string(i) + note.substr(std::to_string(i).size());
        entry.otp = "otpauth://totp/Entry" + std::to_string(i) +
                    "?secret=JBSWY3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30";
        data.EntryList.setExtras(i, shareExtras(std::move(entry)));
    }
    return data;
}

// One sealed file per size, kind and cost, written once.
const fs::path& sealedFile(std::size_t count, bool extras, bool cheap) {
    static std::map<std::tuple<std::size_t, bool, bool>, fs::path> files;
    fs::path& file = files[{count, extras, cheap}];
    if (file.empty()) {
        file = benchFolder() / (std::to_string(count) + (extras ? "-extras" : "-plain") +
                                (cheap ? "-cheap" : "") + ".vx");
        writeDataFile(
            file,
            sealedVault(count, extras, cheap ? sealed::cheapestCost() : sealed::defaultCost()),
            Sealing::Sealed);
    }
    return file;
}

// From the typed password to the vault, as the login does it: open the file's bytes where
// they lie, take the text and the extension.
void openBytes(std::string& bytes, const fs::path& file, MainData& data) {
    std::string_view text, extension;
    if (!sealed::openInPlace(bytes, kPassword, text, extension)) std::abort();
    takeOpenedText(std::move(bytes), text, extension, file, data);
    sodium_memzero(bytes.data(), bytes.size());
}

// The program's whole way from the file to the vault.
void openSealed(const fs::path& file, MainData& data) {
    std::string bytes = LoadStringFromFile(file);
    openBytes(bytes, file, data);
}

long maxRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak of opening `file` in a fresh process, in MiB above what the process held before.
double peakOfOpening(const fs::path& file) {
    const std::string command = selfPath + " --peak-open '" + file.string() + "'";
    FILE* out = ::popen(command.c_str(), "r");
    double mib = -1;
    if (!out || std::fscanf(out, "%lf", &mib) != 1) mib = -1;
    if (out) ::pclose(out);
    return mib;
}

void setCounters(benchmark::State& state, const fs::path& file, bool extras) {
    const double fileMiB = static_cast<double>(fs::file_size(file)) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(file)));
    state.counters["entries"] = static_cast<double>(state.range(0));
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] =
        peakOfOpening(sealedFile(static_cast<std::size_t>(state.range(0)), extras, true));
}

// Reading the file, which the start does before the login shows.
void readVault(benchmark::State& state, bool extras) {
    const fs::path& file = sealedFile(static_cast<std::size_t>(state.range(0)), extras, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadStringFromFile(file).size());
    setCounters(state, file, extras);
}
void BM_ReadSealed_Plain(benchmark::State& state) {
    readVault(state, false);
}
void BM_ReadSealed_NotesAndCodes(benchmark::State& state) {
    readVault(state, true);
}

// What the user waits for once the password is typed.
void openVault(benchmark::State& state, bool extras) {
    const fs::path& file = sealedFile(static_cast<std::size_t>(state.range(0)), extras, false);
    const std::string sealedBytes = LoadStringFromFile(file);
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = sealedBytes;
        auto data = std::make_unique<MainData>();
        state.ResumeTiming();
        openBytes(bytes, file, *data);
        benchmark::DoNotOptimize(data->EntryList.size());
        // Letting the vault go (wiping it) is the closing's, not the opening's.
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    setCounters(state, file, extras);
}
void BM_OpenSealed_Plain(benchmark::State& state) {
    openVault(state, false);
}
void BM_OpenSealed_NotesAndCodes(benchmark::State& state) {
    openVault(state, true);
}

void saveVault(benchmark::State& state, bool extras) {
    const fs::path& file = sealedFile(static_cast<std::size_t>(state.range(0)), extras, false);
    MainData data;
    openSealed(file, data);
    data.SealCost = sealed::defaultCost();
    const fs::path target = benchFolder() / "saved.vx";
    for (auto _ : state)
        writeDataFile(target, data, Sealing::Sealed);
    setCounters(state, file, extras);
}
void BM_SaveSealed_Plain(benchmark::State& state) {
    saveVault(state, false);
}
void BM_SaveSealed_NotesAndCodes(benchmark::State& state) {
    saveVault(state, true);
}

// Writing the same bytes as the save writes, safely (a new file, synced, renamed): the disk's
// part of the save.
void writeBytes(benchmark::State& state, bool extras) {
    const fs::path& file = sealedFile(static_cast<std::size_t>(state.range(0)), extras, false);
    const std::string bytes = LoadStringFromFile(file);
    const fs::path target = benchFolder() / "written.vx";
    for (auto _ : state)
        SaveStringToFile(target, bytes, FileMode::Secret);
    setCounters(state, file, extras);
}
void BM_WriteSameBytes_Plain(benchmark::State& state) {
    writeBytes(state, false);
}
void BM_WriteSameBytes_NotesAndCodes(benchmark::State& state) {
    writeBytes(state, true);
}

#define SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ReadSealed_Plain) SIZES;
BENCHMARK(BM_ReadSealed_NotesAndCodes) SIZES;
BENCHMARK(BM_OpenSealed_Plain) SIZES;
BENCHMARK(BM_OpenSealed_NotesAndCodes) SIZES;
BENCHMARK(BM_SaveSealed_Plain) SIZES;
BENCHMARK(BM_SaveSealed_NotesAndCodes) SIZES;
BENCHMARK(BM_WriteSameBytes_Plain) SIZES;
BENCHMARK(BM_WriteSameBytes_NotesAndCodes) SIZES;

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak-open") == 0) {
        const long before = maxRssKiB();
        MainData data;
        openSealed(argv[2], data);
        std::printf("%.1f\n", static_cast<double>(maxRssKiB() - before) / 1024);
        return 0;
    }
    selfPath = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
