#pragma once

// The player's own parts, for tests only: the slide prefetcher and its mode,
// and the composer of the message-loop thread.

#include "picture/slide_composer.h"
#include "player/player.h"
#include "player/slide_prefetcher.h"

class CPlayerTestAccess {
public:
    // Null when prefetching is off or had no memory.
    static CSlidePrefetcher* Prefetcher(CPlayer& player) { return player.prefetcher; }
    // Read by Start: set it before.
    static void SetPrefetchMode(CPlayer& player, CSlidePrefetcher::Mode mode) { player.prefetchMode = mode; }
    static CSlideComposer& Composer(CPlayer& player) { return player.composer; }
};
