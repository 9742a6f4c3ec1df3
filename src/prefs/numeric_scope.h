#pragma once

#include <clocale>
#include <locale.h>

#ifdef _WIN32
#include <string>
#endif

// For its lifetime this thread formats and scans numbers in the "C" locale,
// so a toolkit that adopted the user's locale cannot turn "5.0" into "5,0"
// in the dialog's boxes.
class CNumericScope {
public:
#ifdef _WIN32
    // The Windows runtime has no uselocale: the thread gets a locale of its
    // own for the scope.
    CNumericScope() {
        previousMode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        if (current != nullptr) {
            previous_ = current;
        }
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumericScope() {
        if (!previous_.empty()) {
            std::setlocale(LC_NUMERIC, previous_.c_str());
        }
        if (previousMode_ != -1) {
            _configthreadlocale(previousMode_);
        }
    }
#else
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
#endif
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
#ifdef _WIN32
    int previousMode_ = -1;
    std::string previous_;
#else
    locale_t cLocale_ = static_cast<locale_t>(0);
    locale_t previous_ = static_cast<locale_t>(0);
#endif
};
