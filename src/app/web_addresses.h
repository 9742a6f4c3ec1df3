#pragma once

// The outside web sites the Community menu opens. Kept here, in one place,
// so that a new address is a one-line change.
extern const char* const kKodakWebAddress;   // "&Kodak": the photography company
extern const char* const kYahooWebAddress;   // "&Yahoo": the web portal
