/*
 * Reports progress on stderr. Done leaves a terminal line open until the last picture, and Break
 * ends it so that another message starts on a fresh line.
 */
#include "progress_line.h"

#include <unistd.h>

#include <cstdio>

CProgressLine::CProgressLine(std::string tool, size_t total)
    : tool_(std::move(tool)), total_(total), shown_(total >= kLongList), terminal_(isatty(STDERR_FILENO) == 1) {}

void CProgressLine::Done(size_t count) {
    if (!shown_) return;
    if (terminal_) {
        std::fprintf(stderr, "\r%s: %zu of %zu pictures%s", tool_.c_str(), count, total_, count == total_ ? "\n" : "");
        pending_ = count != total_;
    } else if (count * 10 / total_ != (count - 1) * 10 / total_ || count == total_) {
        // With 25 pictures, count 3 prints because 30/25 is 1 where 20/25 was 0.
        std::fprintf(stderr, "%s: %zu of %zu pictures\n", tool_.c_str(), count, total_);
    }
    std::fflush(stderr);
}

void CProgressLine::Break() {
    if (pending_) std::fputc('\n', stderr);
    pending_ = false;
}
