/*
 * Counts a JPEG file's scans and estimates what decoding them would cost, without decoding any.
 * ReadJpegScript remembers the file position, lets Walk step from marker to marker, then goes
 * back. Walk reads through a buffered stream, jumps over segments it has no use for, and hands
 * each scan header it reads in full to ScanHeaderWork, which looks its components up in the frame
 * and passes MCU counts to JpegScanWork. The totals gather in the caller's CJpegScript, so a walk
 * cut short by a truncated file keeps what it had counted.
 */
#include "readers/jpeg_scan_script.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Bytes of the file from its start, a buffer at a time.
class CMarkerStream {
public:
    explicit CMarkerStream(CFile& file) : file_(file), buffer_(64 * 1024) {}

    bool Next(uint8_t& byte) {
        if (at_ == end_ && !Fill()) {
            return false;
        }
        byte = buffer_[at_++];
        return true;
    }
    // Uses up what the buffer holds, then refills, so a segment may span buffers; a count of 0
    // succeeds even at the end of the data.
    bool Skip(uint32_t count) {
        while (count > 0) {
            if (at_ == end_ && !Fill()) {
                return false;
            }
            const uint32_t here = std::min<uint32_t>(count, static_cast<uint32_t>(end_ - at_));
            at_ += here;
            count -= here;
        }
        return true;
    }
    // Past the next 0xFF byte.
    bool SkipPastFF() {
        for (;;) {
            if (at_ == end_ && !Fill()) {
                return false;
            }
            const void* found = std::memchr(buffer_.data() + at_, 0xFF, end_ - at_);
            if (found != nullptr) {
                // One past the match, so the caller's next byte is the marker code.
                at_ = static_cast<size_t>(static_cast<const uint8_t*>(found) - buffer_.data()) + 1;
                return true;
            }
            at_ = end_;
        }
    }

private:
    bool Fill() {
        // `count` goes in as the room and comes back as the bytes delivered; it alone decides
        // whether the data has ended.
        uint32_t count = static_cast<uint32_t>(buffer_.size());
        (void)file_.Read(count, buffer_.data(), true);
        at_ = 0;
        end_ = count;
        return count > 0;
    }

    CFile& file_;
    std::vector<uint8_t> buffer_;
    size_t at_ = 0;
    size_t end_ = 0;
};

// The number of units that cover the value: 100 pixels in MCUs of 16 give 115 / 16 = 7.
uint64_t RoundUp(uint64_t value, uint64_t unit) { return (value + unit - 1) / unit; }

// The work of the scan whose header (after its length) is `header`; 0 for
// one the decoder would refuse.
uint64_t ScanHeaderWork(const jpeg_decompress_struct& frame, const uint8_t* header, size_t bytes) {
    if (bytes < 1) {
        return 0;
    }
    const int count = header[0];
    // A count byte, two bytes per component and three closing ones: 3 components need 1 + 6 + 3 =
    // 10, with the spectral start at index 7 and the end at 8.
    if (count < 1 || count > MAX_COMPS_IN_SCAN || bytes < static_cast<size_t>(1 + 2 * count + 3)) {
        return 0;
    }
    uint64_t blocksInMcu = 0;
    const jpeg_component_info* only = nullptr;
    for (int i = 0; i < count; ++i) {
        const int id = header[1 + 2 * i];
        const jpeg_component_info* found = nullptr;
        for (int c = 0; c < frame.num_components; ++c) {
            if (frame.comp_info[c].component_id == id) {
                found = &frame.comp_info[c];
            }
        }
        if (found == nullptr) {
            return 0;
        }
        only = found;
        blocksInMcu += static_cast<uint64_t>(found->h_samp_factor) * static_cast<uint64_t>(found->v_samp_factor);
    }
    const int spectralStart = header[1 + 2 * count];
    const int spectralEnd = header[2 + 2 * count];
    // A scan of one component is not interleaved: its MCU is one block whatever the sampling
    // factors, so the component's own size in blocks counts.
    if (count == 1) {
        return JpegScanWork(only->width_in_blocks, only->height_in_blocks, 1, frame.arith_code != 0,
                            spectralStart, spectralEnd);
    }
    const uint64_t mcuWidth = static_cast<uint64_t>(frame.max_h_samp_factor) * DCTSIZE;
    const uint64_t mcuHeight = static_cast<uint64_t>(frame.max_v_samp_factor) * DCTSIZE;
    return JpegScanWork(RoundUp(frame.image_width, mcuWidth), RoundUp(frame.image_height, mcuHeight),
                        blocksInMcu, frame.arith_code != 0, spectralStart, spectralEnd);
}

void Walk(CMarkerStream& in, const jpeg_decompress_struct& frame, int maxScans, uint64_t maxWork,
          CJpegScript& script) {
    uint8_t first = 0;
    uint8_t second = 0;
    if (!in.Next(first) || !in.Next(second) || first != 0xFF || second != 0xD8) {
        return;
    }
    // Markers, and between them segments or entropy-coded data; stuffed
    // bytes and restart markers inside the data are passed over like any
    // byte that starts no segment.
    while (script.scans <= maxScans && script.work <= maxWork && in.SkipPastFF()) {
        uint8_t marker = 0xFF;
        while (marker == 0xFF) {
            if (!in.Next(marker)) {
                return;
            }
        }
        if (marker == 0xD9) {
            return;   // end of image
        }
        // No length follows these, so reading one would swallow bytes that belong to the data.
        if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        uint8_t high = 0;
        uint8_t low = 0;
        if (!in.Next(high) || !in.Next(low)) {
            return;
        }
        const uint32_t length = static_cast<uint32_t>(high) << 8 | low;
        // The length includes its own two bytes; below 2, `length - 2` would wrap to a huge skip.
        if (length < 2) {
            return;
        }
        if (marker != 0xDA) {
            if (!in.Skip(length - 2)) {
                return;
            }
            continue;
        }
        uint8_t header[2 + 2 * MAX_COMPS_IN_SCAN + 3] = {};
        const size_t bytes = std::min<size_t>(length - 2, sizeof header);
        for (size_t i = 0; i < bytes; ++i) {
            if (!in.Next(header[i])) {
                return;
            }
        }
        if (!in.Skip(static_cast<uint32_t>(length - 2 - bytes))) {
            return;
        }
        ++script.scans;
        script.work += ScanHeaderWork(frame, header, bytes);
    }
}

}  // namespace

uint64_t JpegScanWork(uint64_t mcusPerRow, uint64_t mcuRows, uint64_t blocksInMcu, bool arithmetic,
                      int spectralStart, int spectralEnd) {
    constexpr uint64_t kRowWork = 16;
    uint64_t perBlock = 1;
    if (arithmetic) {
        // Coefficients 1 to 63 make a band of 63 and a weight of 4 + 31 = 35; a band of one weighs
        // 4.
        const int band = spectralEnd - spectralStart + 1;
        perBlock = static_cast<uint64_t>(4 + (band > 0 ? band : 1) / 2);
    }
    return mcusPerRow * mcuRows * blocksInMcu * perBlock + mcuRows * kRowWork;
}

void ReadJpegScript(CFile& file, const jpeg_decompress_struct& frame, int maxScans, uint64_t maxWork,
                    CJpegScript& script) {
    // Cleared first, so a file that cannot be repositioned reports no scans and no work.
    script = CJpegScript();
    uint32_t position = 0;
    if (file.GetPosition(position) != resOK || file.SetPosition(kFromStart, 0) != resOK) {
        return;
    }
    CMarkerStream in(file);
    Walk(in, frame, maxScans, maxWork, script);
    (void)file.SetPosition(kFromStart, static_cast<int32_t>(position));
}
