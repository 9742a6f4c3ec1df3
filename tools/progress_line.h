#pragma once

// How far a long batch (pack, web) has got: on a terminal one line
// rewritten in place, elsewhere a line at every tenth. Lists shorter than
// twenty say nothing.

#include <cstddef>
#include <string>

class CProgressLine {
public:
    // `tool` prefixes the lines ("glimmerly-tool pack").
    CProgressLine(std::string tool, size_t total);

    // `count` of the pictures are done.
    void Done(size_t count);
    // Leaves the terminal line before a message of its own.
    void Break();

private:
    static constexpr size_t kLongList = 20;
    std::string tool_;
    size_t total_;
    bool shown_;
    bool terminal_;
    bool pending_ = false;  // a terminal line not yet ended
};
