// CFile's operations on names: files and folders made, removed and
// renamed, the same on every system over the calls of file_calls.h.

#include "foundation/file.h"

#include "foundation/file_calls.h"
#include "foundation/file_path_check.h"

ResultCode CFile::Create(const char*, const char*) {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    return file_calls::CreateNew(spec.path);
}

ResultCode CFile::CreateOpen(const char*, const char*) {
    // What was open is closed before the name is checked, so a call that fails has also given up
    // the former file.
    if (isOpen) {
        CFile::Close();
    }
    if (!Terminated(spec)) {
        return resBadPath;
    }
    // A local takes the descriptor so that fd, mode and isOpen change together, and only once the
    // file exists.
    int created = -1;
    const ResultCode result = file_calls::CreateExclusive(spec.path, created);
    if (result != resOK) {
        return result;
    }
    fd = created;
    // The descriptor is open for writing alone, which this mode matches: ModeCanRead turns it
    // down.
    mode = kOpenWrite;
    isOpen = true;
    return resOK;
}

ResultCode CFile::Delete() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    return file_calls::Remove(spec.path);
}

ResultCode CFile::CreateFolder() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    return file_calls::MakeFolder(spec.path);
}

ResultCode CFile::DeleteFolder() {
    if (!Terminated(spec)) {
        return resBadPath;
    }
    return file_calls::RemoveFolder(spec.path);
}

ResultCode CFile::ProbeFolder(bool keep) {
    ResultCode result = CreateFolder();
    if (result == resAlreadyExists) {
        return resOK;
    }
    if (result != resOK) {
        return result;
    }
    if (!keep) {
        DeleteFolder();
    }
    return resFileNotFound;
}

// Both names are checked before the rename, which replaces a file already at `target`. `spec`
// follows only on success, so later calls by name reach the file at its new place; after a failure
// it still holds the old name.
ResultCode CFile::MoveOver(const CFileSp& target) {
    if (!Terminated(spec) || !Terminated(target)) {
        return resBadPath;
    }
    ResultCode result = file_calls::Rename(spec.path, target.path);
    if (result != resOK) {
        return result;
    }
    spec = target;
    return resOK;
}
