#pragma once

#include <cstddef>

#include "foundation/result_codes.h"

// Every run keeps its temporary files in a folder of its own inside the
// private temporary folder, "run-XXXXXX", which it holds locked while it
// lives. A lock dies with its process, so a folder nobody holds belongs to a
// run that has ended, however it ended, and may go.

// This run's folder (no trailing "/"), made and locked on first use. It
// comes into being under a staging name and takes its "run-" name only once
// locked, so no other run ever sees it unheld. On Linux the name handed out
// leads to the held folder itself ("/proc/self/fd/N", where /proc is
// mounted), so files made and read by it stay in that folder whatever is
// done to the names above it; it is good until ReleaseRunTempFolder. The
// private folder's refusals (-54, -120) and creation failures are returned.
ResultCode RunTempFolder(char* out, size_t capacity);

// Removes this run's folder with everything left in it (links go as links)
// and lets go of its lock; the next RunTempFolder makes a new one. Nothing
// when there is none. It also runs at exit, for endings that never reach
// the owner's own clean-up. False when something of it stayed.
bool ReleaseRunTempFolder();

#ifndef _WIN32
// The descriptor of this run's folder, which holds its lock; -1 when there
// is none. A program started from the folder may inherit it, so that the
// folder stays held while either of them lives.
int RunTempFolderDescriptor();
#endif

// Removes what earlier runs left in the private temporary folder: every
// "run-" folder no running process holds, and staging folders older than a
// minute. Links are never followed and nothing is created; a private folder
// that is missing or not ours alone is left untouched.
void ClearStaleTempFolders();
