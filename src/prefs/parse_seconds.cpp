#include <cstdio>

#include "prefs/numeric_scope.h"
#include "prefs/prefs_dialog.h"

bool ParseSeconds(float& out, const char* text, float lowest, float highest) {
    if (text == nullptr) {
        return false;
    }
    double value = 0.0;
    {
        CNumericScope numeric;  // "." is the decimal point whatever the locale
        if (std::sscanf(text, "%31lf", &value) != 1) {
            return false;
        }
    }
    // The range test comes first, so "2000x" still clamps; NaN compares
    // false both ways and takes the lower bound.
    if (!(value >= lowest)) {
        out = lowest;
        return false;
    }
    if (value > highest) {
        out = highest;
        return false;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        bool allowed = (*c >= '0' && *c <= '9') || *c == '.' || *c == '-';
        if (!allowed) {
            return false;
        }
    }
    out = static_cast<float>(value);
    return true;
}
