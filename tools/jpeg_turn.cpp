/*
 * Rewrites a JPEG so that its pixels stand upright and its EXIF data agrees. TurnJpegUpright reads
 * the header, then tries to move the compressed blocks without loss; when the picture's size rules
 * that out or the attempt fails, it decodes, turns the pixels and encodes again. Both ways end in
 * Assemble, which joins the head segments, with the EXIF one replaced, to the new picture data. An
 * EXIF thumbnail is a JPEG too and goes through TurnJpegUpright in its turn.
 */
#include "jpeg_turn.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>
#include <new>

#include "exif_facts.h"
#include "imaging/turn.h"
#include "jpeg_segments.h"

namespace {

struct TjFree {
    void operator()(void* handle) const {
        if (handle != nullptr) tjDestroy(handle);
    }
};
using TjHandle = std::unique_ptr<void, TjFree>;

// Starts as null so that TurboJPEG allocates the memory itself, which must then go back through
// tjFree. Not to be copied: each copy would free the same memory.
struct TjBuffer {
    unsigned char* data = nullptr;
    unsigned long size = 0;
    ~TjBuffer() { tjFree(data); }
};

struct Header {
    int width = 0;
    int height = 0;
    int subsampling = TJSAMP_420;
    int colourspace = TJCS_YCbCr;
};

bool ReadHeader(tjhandle handle, const uint8_t* data, size_t size, Header& header) {
    return tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &header.width, &header.height,
                               &header.subsampling, &header.colourspace) == 0 &&
           header.width > 0 && header.height > 0;
}

int TransformFor(int32_t orientation) {
    switch (orientation) {
    case 2: return TJXOP_HFLIP;
    case 3: return TJXOP_ROT180;
    case 4: return TJXOP_VFLIP;
    case 5: return TJXOP_TRANSPOSE;
    case 6: return TJXOP_ROT90;
    case 7: return TJXOP_TRANSVERSE;
    case 8: return TJXOP_ROT270;
    default: return TJXOP_NONE;
    }
}

// Blocks can move without loss when no partial block would have to go to
// the top or left edge.
bool LosslessPossible(int32_t orientation, const Header& header) {
    // Any other value would index outside TurboJPEG's block size tables.
    if (header.subsampling < 0 || header.subsampling >= TJ_NUMSAMP) {
        return false;
    }
    // With 4:2:0 the blocks are 16 x 16, so 1000 x 800 is full down (50 blocks) but not across (8
    // pixels over). Orientation 6 brings the bottom edge to the left and can be lossless here; 8
    // brings the right edge to the top and cannot.
    const bool fullAcross = header.width % tjMCUWidth[header.subsampling] == 0;
    const bool fullDown = header.height % tjMCUHeight[header.subsampling] == 0;
    switch (orientation) {
    case 2: return fullAcross;
    case 4: return fullDown;
    // Transposing swaps the right and bottom edges, so partial blocks stay where they are allowed.
    case 5: return true;
    case 6: return fullDown;
    case 8: return fullAcross;
    case 3:
    case 7: return fullAcross && fullDown;
    default: return true;
    }
}

// SOI, the head segments of `marked` with its EXIF segment replaced by
// `exif` (left out when that is empty), then everything of `picture` after
// its own head.
bool Assemble(const uint8_t* marked, const JpegHead& markedHead, const std::vector<uint8_t>& exif,
              const uint8_t* picture, size_t pictureSize, std::vector<uint8_t>& out) {
    JpegHead pictureHead;
    if (!ReadJpegHead(picture, pictureSize, pictureHead) || pictureHead.rest == 0) {
        return false;
    }
    out.assign({0xFF, 0xD8});
    for (const JpegSegment& segment : markedHead.segments) {
        if (!IsExifSegment(marked, segment)) {
            out.insert(out.end(), marked + segment.begin, marked + segment.end);
            continue;
        }
        if (exif.empty()) {
            continue;
        }
        // The length counts its own two bytes: 1000 bytes of EXIF give 1002, stored as 03 EA. It
        // fits 16 bits because UprightExifBlock keeps its output within one APP1 segment.
        const size_t length = exif.size() + 2;
        out.insert(out.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        out.insert(out.end(), exif.begin(), exif.end());
    }
    // Starting at rest skips the SOI and head segments in `picture`, so none appears twice.
    out.insert(out.end(), picture + pictureHead.rest, picture + pictureSize);
    return true;
}

// The EXIF payload of the head, made upright; empty when there is none or
// libexif cannot write it back (the picture then carries no orientation).
std::vector<uint8_t> UprightExif(const uint8_t* data, const JpegHead& head, int32_t orientation) {
    std::vector<uint8_t> exif;
    for (const JpegSegment& segment : head.segments) {
        if (!IsExifSegment(data, segment)) continue;
        const ThumbnailTurner turnThumbnail = [orientation](const std::vector<uint8_t>& stored,
                                                            std::vector<uint8_t>& upright) {
            TurnedJpeg turned;
            std::string ignored;
            // A thumbnail that cannot be turned is left out; its problem text is dropped and does
            // not fail the main picture.
            if (!TurnJpegUpright(stored.data(), stored.size(), orientation, turned, ignored)) return false;
            upright = std::move(turned.bytes);
            return true;
        };
        // The 4 bytes skipped are the marker and the length; the block begins at "Exif".
        if (!UprightExifBlock(data + segment.begin + 4, segment.end - segment.begin - 4, orientation, turnThumbnail,
                              exif)) {
            exif.clear();
        }
        break;
    }
    return exif;
}

bool TurnLossless(const uint8_t* data, size_t size, int32_t orientation, std::vector<uint8_t>& out) {
    TjHandle handle(tjInitTransform());
    if (!handle) return false;
    tjtransform transform{};
    transform.op = TransformFor(orientation);
    // Makes tjTransform fail rather than leave edge blocks unturned; the caller then re-encodes.
    transform.options = TJXOPT_PERFECT;
    TjBuffer moved;
    if (tjTransform(handle.get(), data, static_cast<unsigned long>(size), 1, &moved.data, &moved.size, &transform,
                    0) != 0) {
        return false;
    }
    // The transform carried every segment over; only the EXIF one changes.
    JpegHead head;
    if (!ReadJpegHead(moved.data, moved.size, head)) return false;
    return Assemble(moved.data, head, UprightExif(moved.data, head, orientation), moved.data, moved.size, out);
}

// The subsampling of the upright picture: a quarter turn swaps across and down.
int TurnedSubsampling(int subsampling, int32_t orientation) {
    if (!OrientationSwapsSides(orientation)) return subsampling;
    switch (subsampling) {
    case TJSAMP_422: return TJSAMP_440;
    case TJSAMP_440: return TJSAMP_422;
    // 4:1:1 keeps one colour sample for four pixels in a row; 4:2:0 also keeps one for four, as a
    // 2 x 2 square, so the amount of colour detail stays the same.
    case TJSAMP_411: return TJSAMP_420;
    default: return subsampling;
    }
}

bool TurnReencoded(const uint8_t* data, size_t size, int32_t orientation, const Header& header,
                   std::vector<uint8_t>& out, std::string& problem) {
    const bool gray = header.colourspace == TJCS_GRAY;
    if (!gray && header.colourspace != TJCS_YCbCr && header.colourspace != TJCS_RGB) {
        problem = "its colours (CMYK) cannot be turned";
        return false;
    }
    const int pixelFormat = gray ? TJPF_GRAY : TJPF_RGB;
    const int pixel = tjPixelSize[pixelFormat];
    // Rows are packed without padding: 4000 x 3000 in RGB gives a stride of 12000 and 36,000,000
    // bytes. Turned to 3000 x 4000 the stride is 9000 and the total the same, so both buffers get
    // one size.
    const size_t stride = static_cast<size_t>(header.width) * static_cast<size_t>(pixel);
    std::vector<uint8_t> stored;
    std::vector<uint8_t> upright;
    try {
        stored.resize(stride * static_cast<size_t>(header.height));
        upright.resize(stored.size());
    } catch (const std::bad_alloc&) {
        problem = "not enough memory to turn it";
        return false;
    }
    TjHandle decoder(tjInitDecompress());
    if (!decoder || tjDecompress2(decoder.get(), data, static_cast<unsigned long>(size), stored.data(), header.width,
                                  static_cast<int>(stride), header.height, pixelFormat, 0) != 0) {
        problem = "it cannot be decoded";
        return false;
    }
    const bool swap = OrientationSwapsSides(orientation);
    const int width = swap ? header.height : header.width;
    const int height = swap ? header.width : header.height;
    const size_t uprightStride = static_cast<size_t>(width) * static_cast<size_t>(pixel);
    TurnPixels(stored.data(), header.width, header.height, static_cast<ptrdiff_t>(stride), pixel, orientation,
               upright.data(), static_cast<ptrdiff_t>(uprightStride));
    // Gives the memory back before the encoder starts; clear() would keep it allocated.
    stored = std::vector<uint8_t>();

    TjHandle encoder(tjInitCompress());
    TjBuffer encoded;
    const int subsampling = gray ? TJSAMP_GRAY : TurnedSubsampling(header.subsampling, orientation);
    if (!encoder || tjCompress2(encoder.get(), upright.data(), width, static_cast<int>(uprightStride), height,
                                pixelFormat, &encoded.data, &encoded.size,
                                subsampling >= 0 && subsampling < TJ_NUMSAMP ? subsampling : TJSAMP_420,
                                kTurnReencodeQuality, 0) != 0) {
        problem = "it cannot be encoded again";
        return false;
    }
    // The new encoding lacks the source's colour profile, comments and other head segments, so
    // they are taken from the original data.
    JpegHead head;
    ReadJpegHead(data, size, head);
    if (!Assemble(data, head, UprightExif(data, head, orientation), encoded.data, encoded.size, out)) {
        problem = "it cannot be encoded again";
        return false;
    }
    return true;
}

}  // namespace

bool TurnJpegUpright(const uint8_t* data, size_t size, int32_t orientation, TurnedJpeg& turned,
                     std::string& problem) {
    orientation = NormalOrientation(orientation);
    TjHandle reader(tjInitDecompress());
    Header header;
    // Later calls cast size to unsigned long, which is narrower than size_t on 64-bit Windows;
    // this check covers those casts.
    if (data == nullptr || size == 0 || size > ULONG_MAX || !reader || !ReadHeader(reader.get(), data, size, header)) {
        problem = "it is not a JPEG picture that can be read";
        return false;
    }
    // Judged from the header, before any pixel buffer is allocated; the 64-bit factors keep the
    // product from overflowing.
    if (static_cast<uint64_t>(header.width) * static_cast<uint64_t>(header.height) > kMaxTurnPixels) {
        problem = "it is too large to turn";
        return false;
    }
    const bool swap = OrientationSwapsSides(orientation);
    turned.width = swap ? header.height : header.width;
    turned.height = swap ? header.width : header.height;
    // Already upright, so the bytes are copied unchanged, EXIF data included.
    if (orientation == 1) {
        turned.bytes.assign(data, data + size);
        turned.way = TurnWay::Lossless;
        return true;
    }
    // A failed lossless attempt is not reported: the picture is re-encoded, and Assemble starts
    // the output afresh.
    if (LosslessPossible(orientation, header) && TurnLossless(data, size, orientation, turned.bytes)) {
        turned.way = TurnWay::Lossless;
        return true;
    }
    turned.way = TurnWay::Reencoded;
    return TurnReencoded(data, size, orientation, header, turned.bytes, problem);
}
