// A target for the seed replay's own test: it spins for ever on the input
// "spin" and returns at once on any other.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 4 && std::memcmp(data, "spin", 4) == 0) {
        for (volatile uint64_t turns = 0;; turns = turns + 1) {
        }
    }
    return 0;
}
