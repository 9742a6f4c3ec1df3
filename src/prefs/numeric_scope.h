#pragma once

#include <clocale>
#include <locale.h>

// For its lifetime this thread formats and scans numbers in the "C" locale,
// so a toolkit that adopted the user's locale cannot turn "5.0" into "5,0"
// in the dialog's boxes.
class CNumericScope {
public:
    CNumericScope() {
        cLocale_ = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
        if (cLocale_ != static_cast<locale_t>(0)) {
            previous_ = uselocale(cLocale_);
        }
    }
    ~CNumericScope() {
        if (cLocale_ != static_cast<locale_t>(0)) {
            uselocale(previous_);
            freelocale(cLocale_);
        }
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t cLocale_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
};
