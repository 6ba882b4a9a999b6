// Runs a fuzz target over files without libFuzzer: every file named, and every file in every
// directory named, is read and handed to LLVMFuzzerTestOneInput once, in name order. This is how
// the seed corpus runs as a plain regression test in a build without clang.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

std::vector<std::string> InputsOf(const std::string& arg) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    if (!fs::is_directory(arg)) {
        out.push_back(arg);
        return out;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(arg)) {
        if (e.is_regular_file()) {
            out.push_back(e.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string& path : InputsOf(argv[i])) {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
                return 1;
            }
            std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++runs;
        }
    }
    std::printf("replay: %zu inputs ran\n", runs);
    return runs > 0 ? 0 : 1;
}
