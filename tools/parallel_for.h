#pragma once

// Independent work spread over a few threads: the tool's header checks.
// The work must touch no platform operation and nothing shared without its
// own lock.

#include <cstddef>
#include <functional>

// Threads worth using for `count` pieces of work: the machine's cores, at
// most 8, at least 1, no more than the pieces.
unsigned WorkerThreadsFor(size_t count);

// Runs work(i) for every i below count on `threads` threads (the caller's
// among them) and returns when all are done.
void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work);
