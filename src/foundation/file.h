#pragma once

#include <cstdint>

#include "foundation/base_object.h"
#include "foundation/file_sp.h"
#include "foundation/mem_block.h"
#include "foundation/result_codes.h"

// Open modes: the argument of CFile::Open and the value of CFile::mode.
constexpr int32_t kOpenRead = 1;             // read
constexpr int32_t kOpenWrite = 2;            // write; the file is truncated on open
constexpr int32_t kOpenReadWrite = 3;        // read and write
constexpr int32_t kOpenReadWriteShared = 4;  // read and write
// Any other value opens the file for neither reading nor writing: it can be
// sized and closed, reads and writes fail with 10.

// Origins of SetPosition.
constexpr int32_t kFromStart = 0;
constexpr int32_t kFromCurrent = 1;
constexpr int32_t kFromEnd = 2;

// A file named by a CFileSp. Every operation returns a result code; a failed
// system call gives NonZeroResult(MapErrno(errno)). Positions and sizes are
// 32-bit: a file or position beyond 4 GiB is reported as a failure, never
// truncated. The readers and the JPEG writer derive from it and append their
// own virtual operations after WriteStorage.
//
// On this platform:
// - Create is exclusive and never follows a link; the file is left closed.
// - Open never creates. Every open that grants write access refuses a link
//   as the last path component (-120), and kOpenWrite truncates the file, so
//   after Open(kOpenWrite) + Write the file holds exactly the new bytes.
// - Only regular files open; anything else (folder, device, pipe) gives -54.
class CFile : public CBaseObject {
public:
    explicit CFile(const CFileSp& fileSpec);
    // Closes the file if it is open, ignoring the result.
    ~CFile() override;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Creates a new empty file and leaves it closed; 17 when something of
    // that name exists. The four-character codes are carried and ignored.
    ResultCode Create(const char* creator, const char* type);
    // Create and Open(kOpenWrite) in one step: the new file, made as Create
    // makes it, is left open for writing.
    ResultCode CreateOpen(const char* creator, const char* type);
    ResultCode Delete();
    ResultCode Open(int32_t mode);
    // Flushes (unless the mode cannot write), closes; always ends closed.
    virtual ResultCode Close();                                              // slot 1
    // Closes without writing buffered data to the disk first, for files
    // whose contents matter only while the program runs (temporary
    // pictures); always ends closed.
    ResultCode CloseUnflushed();
    // Writes buffered data to the disk; 0 without touching a read-only file.
    ResultCode Flush();
    virtual ResultCode GetSize(uint32_t& size);                               // slot 2
    // Moves the position to `length` and makes that the end of the file.
    virtual ResultCode SetSize(uint32_t length);                              // slot 3
    virtual ResultCode GetPosition(uint32_t& position);                       // slot 4
    // origin: kFromStart, kFromCurrent or kFromEnd; others give 16, as does
    // a target before the start.
    virtual ResultCode SetPosition(int32_t origin, int32_t offset);           // slot 5
    // Read into block.data; count is clamped to block.size.
    virtual ResultCode ReadBlock(uint32_t& count, CMemBlock& block, bool reportEof);  // slot 6
    // Reads up to count bytes; count returns the number read. Short reads at
    // the end of the file succeed (0 bytes at the very end).
    virtual ResultCode Read(uint32_t& count, void* buffer, bool reportEof);   // slot 7
    virtual ResultCode ReadStorage(uint32_t& count, CMemBlock& block, bool reportEof);  // slot 8
    // Write from block.data; count is clamped to block.size.
    virtual ResultCode WriteBlock(uint32_t& count, const CMemBlock& block);   // slot 9
    // Writes count bytes; count returns the number written.
    virtual ResultCode Write(uint32_t& count, const void* buffer);            // slot 10
    virtual ResultCode WriteStorage(uint32_t& count, const CMemBlock& block); // slot 11

    // Opens for reading and closes again; the result of the open. Anything
    // but -43 means the file exists.
    ResultCode CanOpen();
    // 7 when the folder exists.
    ResultCode CreateFolder();
    ResultCode DeleteFolder();
    // 0 when the folder exists; -43 when it did not (it was created, and is
    // removed again unless keep is true); other failures as they come.
    ResultCode ProbeFolder(bool keep);
    // Gives the file the name of `target` in one step, replacing whatever
    // was there (a link there is replaced, not followed); spec then names
    // the target. On failure both names stay as they were.
    ResultCode MoveOver(const CFileSp& target);

    bool IsOpen() const { return isOpen; }

    CFileSp spec;
    int fd = -1;                  // the open file; -1 when closed
    int32_t mode = kOpenReadWrite;
    bool isOpen = false;
};
