// Reading, writing and rebuilding the list, each beside a baseline over the same bytes.

#include "BenchFolder.h"
#include "VaultGenerator.h"

#include "core/entries/EntryCsv.h"
#include "core/entries/EntryRows.h"
#include "core/files/Files.h"
#include "core/text/Cp932.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One data file per vault size, written once.
const fs::path& vaultFile(std::size_t count) {
    static std::map<std::size_t, fs::path> files;
    auto& file = files[count];
    if (file.empty()) {
        file = benchFolder() / ("vault" + std::to_string(count)) / "data" / "data.vx";
        writeDataFile(file, generateVault(count));
    }
    return file;
}

void setCounters(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["entries"] = static_cast<double>(state.range(0));
}

// The limit: read the file and count its lines.
void BM_Baseline_ReadAndCountLines(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = LoadStringFromFile(file);
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
        bytes = text.size();
    }
    setCounters(state, bytes);
}

void BM_ReadDataFile(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        MainData data;
        readDataFile(file, data);
        benchmark::DoNotOptimize(data.EntryList.size());
    }
    setCounters(state, fs::file_size(file));
}

// The limit of writing: the same bytes saved the same way (temporary file, fsync, rename).
void BM_Baseline_SaveBytes(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    const std::string bytes = LoadStringFromFile(file);
    const fs::path target = file.parent_path() / "copy.vx";
    for (auto _ : state)
        SaveStringToFile(target, bytes);
    setCounters(state, bytes.size());
}

void BM_WriteDataFile(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    MainData data;
    readDataFile(file, data);
    const fs::path target = file.parent_path() / "copy.vx";
    for (auto _ : state)
        writeDataFile(target, data);
    setCounters(state, fs::file_size(file));
}

// Rebuilding the list as at start-up: empty genre choices, and the lines left for the empty
// distinct-value lists to offer (BM_BuildChoiceLists builds those).
void BM_RebuildRows_First(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    MainData loaded;
    readDataFile(file, loaded);
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<MainData>();
        data->EntryList = loaded.EntryList;
        auto choices = std::make_unique<DistinctList>(true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rebuildRows(*data, {}, *choices).size());
        state.PauseTiming(); // freeing the lists is not part of the rebuild
        data.reset();
        choices.reset();
        state.ResumeTiming();
    }
    setCounters(state, fs::file_size(file));
}

// Rebuilding again under a genre filter: the genre choices already hold every genre, and the
// same lines are already left to offer.
void BM_RebuildRows_Filter(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    MainData data;
    readDataFile(file, data);
    DistinctList choices(true);
    rebuildRows(data, {}, choices);
    for (auto _ : state)
        benchmark::DoNotOptimize(rebuildRows(data, "Work", choices).size());
    setCounters(state, fs::file_size(file));
}

// The four distinct-value lists of the editing dialogs built from every line (login names,
// passwords, mail addresses, genres), as the first dialog that looks at them after the start
// does; fresh lists each round, made and freed untimed.
void BM_BuildChoiceLists(benchmark::State& state) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    MainData loaded;
    readDataFile(file, loaded);
    std::size_t logins = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<MainData>();
        data->EntryList = loaded.EntryList;
        data->offerChoices();
        state.ResumeTiming();
        logins = data->LoginList().size();
        benchmark::DoNotOptimize(logins);
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    if (logins == 0) state.SkipWithError("no login names were listed");
    setCounters(state, fs::file_size(file));
}

// The CSV import's reading and splitting, over the same entries exported as CSV.
void BM_ImportCsvLines(benchmark::State& state) {
    const fs::path& vault = vaultFile(static_cast<std::size_t>(state.range(0)));
    const fs::path csv = vault.parent_path() / "export.csv";
    if (!fs::exists(csv)) {
        MainData data;
        readDataFile(vault, data);
        SaveStringToFile(csv, joinCsvLines(data.EntryList));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(splitCsvLines(LoadStringFromFile(csv)).size());
    setCounters(state, fs::file_size(csv));
}

// Find next from the top with no match: every title is folded and searched.
void findNothing(benchmark::State& state, const char* utf8) {
    const fs::path& file = vaultFile(static_cast<std::size_t>(state.range(0)));
    MainData data;
    readDataFile(file, data);
    std::vector<std::size_t> rows(data.EntryList.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    const std::string needle = cp932::fromUtf8(utf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(findTitle(data.EntryList, rows, needle, 0, 1));
    setCounters(state, fs::file_size(file));
}
void BM_FindTitle_Ascii(benchmark::State& state) {
    findNothing(state, "nowhere");
}
void BM_FindTitle_Japanese(benchmark::State& state) {
    findNothing(state, "存在しない");
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_ReadAndCountLines) SIZES;
BENCHMARK(BM_ReadDataFile) SIZES;
BENCHMARK(BM_Baseline_SaveBytes) SIZES;
BENCHMARK(BM_WriteDataFile) SIZES;
BENCHMARK(BM_RebuildRows_First) SIZES;
BENCHMARK(BM_RebuildRows_Filter) SIZES;
BENCHMARK(BM_BuildChoiceLists) SIZES;
BENCHMARK(BM_ImportCsvLines) SIZES;
BENCHMARK(BM_FindTitle_Ascii) SIZES;
BENCHMARK(BM_FindTitle_Japanese) SIZES;

} // namespace

BENCHMARK_MAIN();
