#pragma once

// The outside web sites the program names, and the export's notice. Kept
// here, in one place, so that a new address is a one-line change.
extern const char* const kKodakWebAddress;   // Community, "&Kodak": the photography company
extern const char* const kYahooWebAddress;   // Community, "&Yahoo": the web portal
// The RealPix timeline's url and copyright attributes: the web site of the
// format's vendor, and the maker's notice.
extern const char* const kRealPixVendorWebAddress;
extern const char* const kRealPixCopyrightNotice;
