#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "foundation/base_object.h"

// How many rows of an image, from the top, are final: set by the thread that
// composes the image, waited on by one that reads it as it comes (a writer
// of the picture's file). The count only grows; Close ends the waiting
// whether or not every row came.
class CRowsReady : public CBaseObject {
public:
    CRowsReady() = default;
    ~CRowsReady() override = default;

    CRowsReady(const CRowsReady&) = delete;
    CRowsReady& operator=(const CRowsReady&) = delete;

    // Rows 0 .. rows - 1 are final; a smaller count than before is ignored.
    void Publish(int32_t rows);
    // No more rows come.
    void Close();
    // Waits until `rows` rows are final (true) or Close was called first
    // (false).
    bool WaitFor(int32_t rows);

private:
    std::mutex mutex;
    std::condition_variable changed;
    int32_t ready = 0;
    bool closed = false;
};
