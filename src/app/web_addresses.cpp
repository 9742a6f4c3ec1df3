/*
 * Defines the addresses; the header's extern declarations give these const pointers external
 * linkage, so the include must stay.
 */
#include "app/web_addresses.h"

const char* const kKodakWebAddress = "https://www.kodak.com/";
const char* const kYahooWebAddress = "https://www.yahoo.com/";
