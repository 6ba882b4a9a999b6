// Entry point of Tarvik.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Tarvik %s\n", TARVIK_VERSION);
            return 0;
        }
    }
    std::fprintf(stderr, "tarvik: the user interface is not built yet; try --version\n");
    return 2;
}
