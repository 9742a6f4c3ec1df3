/*
 * Gives the header's extern strings their single definition, so new text needs no change in their
 * users.
 */
#include "foundation/web_addresses.h"

const char* const kKodakWebAddress = "https://www.kodak.com/";
const char* const kYahooWebAddress = "https://www.yahoo.com/";
const char* const kRealPixVendorWebAddress = "https://www.realnetworks.com/";
const char* const kRealPixCopyrightNotice = "Copyright (c) Ostravine Corp.";
