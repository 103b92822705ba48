// The whole program as a user starts it: a copy of bin/vaultrix beside a data folder with a
// generated vault, launched on the X server named by DISPLAY (bench/run starts a virtual
// one), timed from fork to the moment its first top-level window is mapped. Its peak memory
// (VmHWM) is read one second after that, then the program is ended. The empty vault is the
// baseline. Run it without repetitions: each iteration is already a median of launches.

#include "VaultGenerator.h"

#include "core/entries/EntryData.h"

#include <xcb/xcb.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path programPath() {
    const char* program = std::getenv("VAULTRIX_PROGRAM");
    return fs::absolute(program ? program : "bin/vaultrix");
}

// A program folder per vault size: the program, its help and data/data.vx.
struct LaunchFolder {
    explicit LaunchFolder(std::size_t count) {
        char name[] = "/tmp/vaultrix-launch-XXXXXX";
        if (!mkdtemp(name)) throw std::runtime_error("mkdtemp");
        dir = name;
        fs::copy_file(programPath(), dir / "vaultrix");
        fs::create_directories(dir / "data");
        MainData vault = generateVault(count);
        writeDataFile(dataPath(dir, "data.vx"), vault);
    }
    ~LaunchFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

std::map<std::size_t, std::unique_ptr<LaunchFolder>> folders;

LaunchFolder& folderWith(std::size_t count) {
    auto& f = folders[count];
    if (!f) f = std::make_unique<LaunchFolder>(count);
    return *f;
}

long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

void BM_LaunchToMappedWindow(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    LaunchFolder& folder = folderWith(count);
    const std::uintmax_t fileBytes = fs::file_size(dataPath(folder.dir, "data.vx"));

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        state.SkipWithError("no X server (run through bench/run)");
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    // Each iteration launches the program nine times: the first warms the file cache and the
    // shared libraries, as for a user who has started it before, and is not counted; the
    // median of the next seven is the time; the last stays a second for its peak memory.
    constexpr int kLaunches = 9;
    double peak = 0;
    for (auto _ : state) {
        std::vector<double> times;
        for (int launch = 0; launch < kLaunches; ++launch) {
            const auto start = std::chrono::steady_clock::now();
            const pid_t pid = fork();
            if (pid == 0) {
                unsetenv("QT_QPA_PLATFORM");
                const std::string program = (folder.dir / "vaultrix").string();
                execl(program.c_str(), program.c_str(), nullptr);
                _exit(127);
            }
            bool mapped = false;
            while (!mapped) {
                xcb_generic_event_t* event = xcb_wait_for_event(x);
                if (!event) break;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                    mapped = !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                free(event);
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (launch > 0 && launch < kLaunches - 1) times.push_back(seconds);
            if (launch == kLaunches - 1) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                peak = static_cast<double>(peakKiB(pid)) / 1024.0;
            }
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            if (!mapped) {
                state.SkipWithError("the program mapped no window");
                break;
            }
        }
        if (times.empty()) break;
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
    }
    xcb_disconnect(x);
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(fileBytes) / (1024.0 * 1024.0);
}

BENCHMARK(BM_LaunchToMappedWindow)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    folders.clear();
    return 0;
}
