#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base_object.h"

// One batch for CBatchRunner: items 0 .. count - 1, each with three steps.
// An item's results live in its slot, one of the runner's SlotCount(); the
// slot of item i is i % SlotCount(), so no two items in flight share one.
class CBatchJob {
public:
    virtual ~CBatchJob() = default;

    // On the caller's thread, in list order, before the item's Work, a few
    // items ahead of the delivery: what may only run on that thread (the
    // platform layer's importer, say). Nothing by default.
    virtual void Begin(size_t index, size_t slot);
    // The item's own work on a worker thread, several items at once: it
    // touches its slot and what is safe to share, never the platform layer,
    // the settings or a message.
    virtual void Work(size_t index, size_t slot) = 0;
    // On the caller's thread, in list order, once the item's Work is done:
    // files written, messages shown. False stops the batch after this item.
    virtual bool Deliver(size_t index, size_t slot) = 0;
};

// Runs batches on a pool of worker threads while their results are taken in
// list order on the caller's thread, exactly as if the items ran one after
// another. At most SlotCount() items are begun and not yet delivered, which
// bounds the memory a batch holds. With one worker everything runs on the
// caller's thread, item by item.
class CBatchRunner : public CBaseObject {
public:
    // `workers` threads (0: as many as the machine has cores).
    explicit CBatchRunner(int32_t workers = 0);
    ~CBatchRunner() override = default;

    CBatchRunner(const CBatchRunner&) = delete;
    CBatchRunner& operator=(const CBatchRunner&) = delete;

    int32_t Workers() const { return workers; }
    // Items in flight at most: two per worker.
    size_t SlotCount() const { return static_cast<size_t>(workers) * 2; }

    // Runs items 0 .. count - 1 of `job`. When a Deliver returns false, no
    // later item is begun or delivered; items already under way finish (the
    // job drops their slots) before Run returns. The number of items
    // delivered, the one that stopped the batch included.
    size_t Run(CBatchJob& job, size_t count);

    // The machine's cores (at least 1).
    static int32_t MachineCores();

private:
    size_t RunInline(CBatchJob& job, size_t count);

    int32_t workers = 1;
};
