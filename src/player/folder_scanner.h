#pragma once

#include "foundation/base_object.h"
#include "foundation/file_sp_array.h"
#include "foundation/result_codes.h"

// Lists the files of one folder whose extension is accepted into a target
// list (not owned).
class CFolderScanner : public CBaseObject {
public:
    // Test ok: set when the extension array got its storage.
    explicit CFolderScanner(CFileSpArray* target);
    ~CFolderScanner() override;

    CFolderScanner(const CFolderScanner&) = delete;
    CFolderScanner& operator=(const CFolderScanner&) = delete;

    // 0, or 9 when the extension cannot be added.
    ResultCode AddExtension(const char* extension);
    // The last four characters of `name`, upper-cased, are an accepted
    // extension; the name needs a "." with at least three characters after
    // the first one.
    bool Accepts(const char* name) const;
    // Appends every accepted file of `folder` to the target; the folder is
    // made current first. 0 (also when Esc is held, with nothing listed),
    // 6 when the folder cannot be made current, 9 when the list cannot grow.
    ResultCode Scan(const char* folder);

    bool ok = false;
    CExtensionArray* extensions = nullptr;
    CFileSpArray* list = nullptr;
};
