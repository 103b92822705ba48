// Moving in and out: reading another program's export and deciding every row against a
// vault, and writing an export, each beside the baseline of reading the same bytes.

#include "VaultGenerator.h"

#include "core/import/Formats.h"
#include "core/import/ImportFile.h"
#include "core/import/ImportPlan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

using namespace imports;

namespace {

// One export file per format and size, made once.
const std::string& exportFile(Format format, std::size_t count) {
    static std::map<std::pair<Format, std::size_t>, std::string> files;
    std::string& file = files[{format, count}];
    if (file.empty())
        file = exportEntries(format, exportEntriesOf(EntryLines(generateEntries(count, 2))));
    return file;
}

// The vault the rows go into: 100,000 entries.
const EntryLines& vault() {
    static const EntryLines lines(generateEntries(100000));
    return lines;
}

void setCounters(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["entries"] = static_cast<double>(state.range(0));
}

// The limit: look at every byte of the file once.
void BM_Baseline_CountLines(benchmark::State& state) {
    const std::string& file = exportFile(Format::Chrome, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(file.begin(), file.end(), '\n'));
    setCounters(state, file.size());
}

// Reading the file and planning its rows against the 100,000 entries.
template <Format format> void BM_ImportAndPlan(benchmark::State& state) {
    const std::string& file = exportFile(format, state.range(0));
    const EntryLines& list = vault();
    for (auto _ : state) {
        const ImportedFile read = readImportFile(file);
        benchmark::DoNotOptimize(planImport(read.entries, list, {}, "2026/12/13"));
    }
    setCounters(state, file.size());
}

template <Format format> void BM_Export(benchmark::State& state) {
    const EntryLines lines(generateEntries(state.range(0), 2));
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = exportEntries(format, exportEntriesOf(lines)).size();
    setCounters(state, bytes);
}

// KeePass XML with `depth` groups nested one in another and `entries` entries in the deepest
// one (the others hold one each). Its genre is the path of names above it, copied into each.
std::string nestedKeePassXml(std::size_t depth, std::size_t entries) {
    const std::string entry = "<Entry><String><Key>Title</Key><Value>項目</Value></String>"
                              "<String><Key>Password</Key><Value>pw</Value></String></Entry>\n";
    std::string xml = "<KeePassFile><Root>\n";
    for (std::size_t k = 0; k < depth; ++k)
        xml += "<Group><Name>グループ" + std::to_string(k) + "</Name>" + entry;
    for (std::size_t k = 1; k < entries; ++k)
        xml += entry;
    for (std::size_t k = 0; k < depth; ++k)
        xml += "</Group>";
    return xml + "\n</Root></KeePassFile>\n";
}

// 10,000 nested groups: refused at the 65th, before the entries get their paths.
void BM_KeePassNestedGroups(benchmark::State& state) {
    const std::string xml = nestedKeePassXml(state.range(0), 1);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(readImportFile(xml));
            state.SkipWithError("read, not refused");
            break;
        } catch (const ImportError&) {
        }
    }
}

// The deepest nesting that is read (64 groups) with 10,000 entries in the deepest group.
void BM_KeePassDeepestGroups(benchmark::State& state) {
    const std::string xml = nestedKeePassXml(64, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(readImportFile(xml));
    setCounters(state, xml.size());
}

// A browser's export titles every row after its site's host: rows of one title, each numbered
// " (2)", " (3)" ... The plan runs again on every choice in the preview.
void BM_PlanOneTitle(benchmark::State& state) {
    std::string csv = "name,url,username,password\n";
    for (std::int64_t k = 0; k < state.range(0); ++k)
        csv += "example.com,https://example.com,user" + std::to_string(k) + ",pw\n";
    const ImportedFile read = readImportFile(csv);
    for (auto _ : state)
        benchmark::DoNotOptimize(planImport(read.entries, {}, {}, "2026/12/13"));
    setCounters(state, csv.size());
}

} // namespace

#define SIZES ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Baseline_CountLines) SIZES;
BENCHMARK(BM_ImportAndPlan<Format::Chrome>) SIZES;
BENCHMARK(BM_ImportAndPlan<Format::BitwardenJson>) SIZES;
BENCHMARK(BM_ImportAndPlan<Format::KeePassXml>) SIZES;
BENCHMARK(BM_KeePassNestedGroups)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeePassDeepestGroups)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanOneTitle)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export<Format::Chrome>) SIZES;
BENCHMARK(BM_Export<Format::BitwardenJson>) SIZES;
BENCHMARK(BM_Export<Format::KeePassXml>) SIZES;

BENCHMARK_MAIN();
