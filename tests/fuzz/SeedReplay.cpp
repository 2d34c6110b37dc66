// The main of a fuzz target's seed replay: the target's code run once on each
// input named, as libFuzzer runs them, without libFuzzer. The target's code
// is the same object file as the fuzz target's, with its coverage
// instrumentation; here the sanitizers' own empty hooks take the comparisons
// that libFuzzer records after every one (a quarter of a replay's time).
//
//   <Target>Replay FILE...     each file, in the order named
//   <Target>Replay FOLDER...   an empty input, then every file of the folders,
//                              the smallest first (libFuzzer's -runs=0)
// Arguments starting with "-" (libFuzzer's options) are left alone.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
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

}  // namespace

int main(int argc, char** argv) {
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
        RunInput({});
        for (fs::path& file : FilesOfFolders(folders)) files.push_back(std::move(file));
    }
    for (const fs::path& file : files) {
        const std::vector<uint8_t> input = ReadInput(file);
        std::fprintf(stderr, "Running: %s\n", file.c_str());
        RunInput(input);
    }
    std::fprintf(stderr, "Executed %zu inputs\n", files.size());
    return 0;
}
