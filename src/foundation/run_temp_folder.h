#pragma once

#include <cstddef>

#include "foundation/result_codes.h"

// Every run keeps its temporary files in a folder of its own inside the
// private temporary folder, "run-XXXXXX", which it holds locked while it
// lives. A lock dies with its process, so a folder nobody holds belongs to a
// run that has ended, however it ended, and may go.

// This run's folder (no trailing "/"), made and locked on first use. It comes
// into being under a staging name and takes its "run-" name only once locked,
// so no other run ever sees it unheld. The private folder's refusals
// (resNoPermission, resBadPath) and creation failures are returned.
ResultCode RunTempFolder(char* out, size_t capacity);

// Removes this run's folder with everything left in it and lets go of its
// lock; the next RunTempFolder makes a new one. Nothing when there is none.
void ReleaseRunTempFolder();

// Removes what earlier runs left in the private temporary folder: every
// "run-" folder no running process holds, and staging folders older than a
// minute. Links are never followed and nothing is created; a private folder
// that is missing or not ours alone is left untouched.
void ClearStaleTempFolders();
