// The main of a fuzz target's seed replay: the target's code run once on each
// input named, as libFuzzer runs them, without libFuzzer. The target's code
// is the same object file as the fuzz target's, with its coverage
// instrumentation; here the sanitizers' own empty hooks take the comparisons
// that libFuzzer records after every one (a quarter of a replay's time).
//
//   <Target>Replay FILE...     each file, in the order named
//   <Target>Replay FOLDER...   an empty input, then every file of the folders,
//                              the smallest first (libFuzzer's -runs=0)
// Each input has a time limit of its own, as libFuzzer's -timeout=N gives
// it (the tests pass the target's "// fuzz-timeout: N", else 5): an input
// whose processor time passes N seconds, or whose wall time passes four
// times N (one that waits), ends the replay with its name. Processor time
// leaves room for a busy machine, where a seed's wall time stretches while
// its processor time does not. Other arguments starting with "-"
// (libFuzzer's options) are left alone.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadInput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input in a block of its own size, as libFuzzer hands it over: a read
// past its end meets the address sanitizer.
void RunInput(const std::vector<uint8_t>& input) {
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[input.size()]);
    std::copy(input.begin(), input.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), input.size());
}

// The files of the folders, the smallest first (by name where sizes are equal).
std::vector<fs::path> FilesOfFolders(const std::vector<fs::path>& folders) {
    std::vector<std::pair<uintmax_t, fs::path>> sized;
    for (const fs::path& folder : folders) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) sized.emplace_back(entry.file_size(), entry.path());
        }
    }
    std::sort(sized.begin(), sized.end());
    std::vector<fs::path> files;
    for (auto& [size, path] : sized) files.push_back(std::move(path));
    return files;
}

double ProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Watches the input being run from a thread of its own: one that passes
// its limit ends the process, naming the input.
class TInputClock {
public:
    explicit TInputClock(double limit) : limit_(limit), watcher_([this] { Watch(); }) {}
    ~TInputClock() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        watcher_.join();
    }
    void Start(const std::string& name) {
        const std::lock_guard<std::mutex> lock(mutex_);
        name_ = name;
        processorStart_ = ProcessorSeconds();
        wallStart_ = std::chrono::steady_clock::now();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
            const double processor = ProcessorSeconds() - processorStart_;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
            if (processor <= limit_ && wall <= 4 * limit_) continue;
            std::fprintf(stderr, "seed replay: timeout on %s: %.1f s of processor time, %.1f s of wall time (limit %g s)\n",
                         name_.c_str(), processor, wall, limit_);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    const double limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::string name_ = "(the set-up)";
    double processorStart_ = ProcessorSeconds();
    std::chrono::steady_clock::time_point wallStart_ = std::chrono::steady_clock::now();
    std::thread watcher_;
};

// libFuzzer's -timeout=N among the arguments; 5 without it.
double TimeLimit(int argc, char** argv) {
    constexpr std::string_view kOption = "-timeout=";
    double limit = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(kOption)) limit = std::atof(argv[i] + kOption.size());
    }
    return limit > 0 ? limit : 5;
}

}  // namespace

int main(int argc, char** argv) {
    TInputClock clock(TimeLimit(argc, argv));
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> files, folders;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            folders.emplace_back(argv[i]);
        } else if (fs::is_regular_file(argv[i], error)) {
            files.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "seed replay: no input %s\n", argv[i]);
            return 2;
        }
    }
    if (!folders.empty()) {
        clock.Start("the empty input");
        RunInput({});
        for (fs::path& file : FilesOfFolders(folders)) files.push_back(std::move(file));
    }
    for (const fs::path& file : files) {
        const std::vector<uint8_t> input = ReadInput(file);
        std::fprintf(stderr, "Running: %s\n", file.c_str());
        clock.Start(file.string());
        RunInput(input);
    }
    std::fprintf(stderr, "Executed %zu inputs\n", files.size());
    return 0;
}
