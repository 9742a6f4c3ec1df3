#pragma once

#include "foundation/file_sp.h"
#include "foundation/file_sp_array.h"

// The list's order: paths compared with ASCII letters folded to lower case,
// byte by byte as signed 8-bit values (so bytes 0x80 to 0xFF come before
// every ASCII byte); a path that is a prefix of another comes first. An
// empty path compares equal to anything. Returns -1, 0 or 1.
int CompareFileSps(const CFileSp& a, const CFileSp& b);

// Sorts the list in place with qsort and CompareFileSps.
void SortFileSps(CFileSpArray& list);
