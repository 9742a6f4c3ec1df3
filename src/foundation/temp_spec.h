#pragma once

#include <cstddef>

#include "foundation/file_sp.h"
#include "foundation/result_codes.h"

// Makes spec.path name a file that did not exist a moment ago in this run's
// own temporary folder (RunTempFolder, inside the private one): "axi" + four
// upper-case hex digits of a process-wide counter counting down from 0xFFFF
// + ".TMP". Each candidate is
// tested by an exclusive create (then deleted); existing names, links
// included, are skipped. spec.status, volume and directory are left as they
// were. Any failure other than an existing name is returned; 17 when every
// one of the 65536 names is taken.
ResultCode MakeTempSpec(CFileSp& spec);

// The next name MakeTempSpec would try, `extension` after it
// ("axiFFFE.TMP.jpg"), formed without touching the disk: nothing is made or
// tested, so whoever makes the file makes it exclusively (CFile::CreateOpen)
// and takes another name when this one is taken. RunTempFolder's failures;
// -120 when the name does not fit.
ResultCode NextTempName(const char* extension, CFileSp& spec);

// The length of a temporary name with the "/" before it.
constexpr size_t kTempNameLength = sizeof("/axiFFFF.TMP") - 1;

// The private temporary folder (private_temp_folder.cpp per system). On
// Linux "$TMPDIR/glimmerly-<uid>" ("/tmp" when TMPDIR is unset, empty or
// relative), created with mode 0700 when missing, refused with -54 when it
// is a link, not a folder, not owned by the effective user or open to group
// or others. On Windows "glimmerly" in the system's temporary folder,
// refused with -54 when it is a link, a junction or not a folder. -120 when
// the name does not fit `capacity` (with room for a temporary name after
// it). No trailing "/".
ResultCode PrivateTempFolder(char* out, size_t capacity);

// The same name without touching the disk: nothing is created or checked.
ResultCode PrivateTempFolderName(char* out, size_t capacity);

#ifndef _WIN32
// PrivateTempFolder that also gives the folder it checked as a path-only
// descriptor (`*fd`, -1 on failure; the caller closes it): whatever then
// happens to the name, work relative to it stays in that folder.
ResultCode OpenPrivateTempFolder(char* out, size_t capacity, int* fd);
#endif
