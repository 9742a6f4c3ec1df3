#include "foundation/random_name.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kAlphabetSize = sizeof(kAlphabet) - 1;

// Only when the kernel's source is unavailable: the clock, the process and
// a counter, mixed, so that tries in a row still differ.
uint64_t FallbackBits() {
    static uint64_t counter = 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                    (static_cast<uint64_t>(getpid()) << 42) ^ (++counter * 0x9E3779B97F4A7C15ull);
    bits ^= bits >> 33;
    bits *= 0xFF51AFD7ED558CCDull;
    return bits ^ (bits >> 33);
}

}  // namespace

void RandomNameSuffix(char (&out)[kRandomNameLength + 1]) {
    uint8_t bytes[kRandomNameLength];
    if (getrandom(bytes, sizeof(bytes), GRND_NONBLOCK) != static_cast<ssize_t>(sizeof(bytes))) {
        uint64_t bits = FallbackBits();
        for (uint8_t& byte : bytes) {
            byte = static_cast<uint8_t>(bits);
            bits >>= 8;
        }
    }
    for (size_t i = 0; i < kRandomNameLength; ++i) {
        out[i] = kAlphabet[bytes[i] % kAlphabetSize];
    }
    out[kRandomNameLength] = '\0';
}
