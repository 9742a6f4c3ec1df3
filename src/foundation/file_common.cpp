// The operations of CFile that are the same on every system.

#include "foundation/file.h"

CFile::CFile(const CFileSp& fileSpec) : spec(fileSpec) {}

CFile::~CFile() {
    if (isOpen) {
        // Named with its class so that CFile's own Close runs; a derived part is already gone by
        // now.
        CFile::Close();
    }
}

ResultCode CFile::ReadBlock(uint32_t& count, CMemBlock& block, bool reportEof) {
    if (!block.valid || block.data == nullptr) {
        count = 0;
        return resBadParameter;
    }
    // A wish beyond the block is cut to it: 300 bytes asked of a 100-byte block become 100.
    if (count > block.size) {
        count = block.size;
    }
    return Read(count, block.data, reportEof);
}

ResultCode CFile::ReadStorage(uint32_t& count, CMemBlock& block, bool reportEof) {
    return CFile::ReadBlock(count, block, reportEof);
}

ResultCode CFile::WriteBlock(uint32_t& count, const CMemBlock& block) {
    if (!block.valid || block.data == nullptr) {
        count = 0;
        return resBadParameter;
    }
    if (count > block.size) {
        count = block.size;
    }
    return Write(count, block.data);
}

ResultCode CFile::WriteStorage(uint32_t& count, const CMemBlock& block) {
    return CFile::WriteBlock(count, block);
}

ResultCode CFile::CanOpen() {
    // The open is tried on a second CFile, so this object's descriptor and mode stay as they are;
    // the probe's destructor closes what it opened.
    CFile probe(spec);
    return probe.Open(kOpenRead);
}

ResultCode CFile::ProbeFolder(bool keep) {
    ResultCode result = CreateFolder();
    if (result == resAlreadyExists) {
        return resOK;
    }
    if (result != resOK) {
        return result;
    }
    // With `keep` the folder just made stays, though the result still says it was missing.
    if (!keep) {
        DeleteFolder();
    }
    return resFileNotFound;
}
