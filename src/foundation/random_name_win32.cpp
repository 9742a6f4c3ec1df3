/*
 * Draws one rand_s value for each character of a suffix of letters and digits. The define has to
 * stand before the includes, because <cstdlib> declares rand_s only when it is already set.
 */
#define _CRT_RAND_S
#include "foundation/random_name.h"

#include <cstdlib>
#include <ctime>

#include <process.h>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned kAlphabetSize = sizeof(kAlphabet) - 1;

}  // namespace

void RandomNameSuffix(char (&out)[kRandomNameLength + 1]) {
    static unsigned counter = 0;
    for (size_t i = 0; i < kRandomNameLength; ++i) {
        unsigned value = 0;
        if (rand_s(&value) != 0) {
            // No system source: the clock, the process and a counter.
            value = static_cast<unsigned>(std::clock()) * 2654435761u ^
                    static_cast<unsigned>(_getpid()) * 40503u ^ ++counter * 2246822519u;
        }
        // The alphabet has 62 characters, so a value of 64 picks index 2, 'C'.
        out[i] = kAlphabet[value % kAlphabetSize];
    }
    out[kRandomNameLength] = '\0';
}
