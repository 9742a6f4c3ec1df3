#include "readers/stream_source.h"

#include <gtest/gtest.h>

#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "readers/jpeg_error_manager.h"
#include "support/jpeg_fixture.h"

namespace {

// Bytes in memory behind a read descriptor, counting the calls.
struct MemoryStream {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    int reads = 0;

    static ResultCode Read(uint8_t* buffer, uint32_t* count, void* context) {
        auto* stream = static_cast<MemoryStream*>(context);
        ++stream->reads;
        size_t n = std::min<size_t>(*count, stream->bytes.size() - stream->at);
        if (n > 0) {
            std::memcpy(buffer, stream->bytes.data() + stream->at, n);
        }
        stream->at += n;
        *count = static_cast<uint32_t>(n);
        return resOK;
    }
};

struct Outcome {
    int header = -1;  // jpeg_read_header's answer; -1 after a fatal error
    int fatalCode = 0;
    long warnings = 0;
    JDIMENSION width = 0;
};

// Kept to plain values: the error exit jumps back into this frame.
void ReadHeaderFrom(CStreamDescriptor* descriptor, Outcome* outcome) {
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    CJpegErrorManager errors;
    info.err = InstallJpegErrorManager(&errors);
    if (setjmp(errors.recoveryPoint) != 0) {
        outcome->fatalCode = errors.manager.msg_code;
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    UseStreamSource(&info, descriptor);
    jpeg_source_mgr* first = info.src;
    UseStreamSource(&info, descriptor);  // a second install reuses the record
    if (info.src != first) {
        outcome->fatalCode = -1;
    }
    outcome->header = jpeg_read_header(&info, FALSE);
    outcome->width = info.image_width;
    outcome->warnings = errors.manager.num_warnings;
    jpeg_destroy_decompress(&info);
}

Outcome ReadHeaderOf(MemoryStream& stream) {
    CStreamDescriptor descriptor;
    descriptor.read = MemoryStream::Read;
    descriptor.context = &stream;
    Outcome outcome;
    ReadHeaderFrom(&descriptor, &outcome);
    return outcome;
}

TEST(StreamSource, FeedsTheDecoderThroughTheDescriptor) {
    MemoryStream stream;
    stream.bytes = testing_support::EncodeJpeg(testing_support::MakeColourfulRgb(70, 10), 70, 10,
                                               testing_support::JpegKind::Rgb);
    Outcome outcome = ReadHeaderOf(stream);
    EXPECT_EQ(outcome.fatalCode, 0);
    EXPECT_EQ(outcome.header, JPEG_HEADER_OK);
    EXPECT_EQ(outcome.width, 70u);
    EXPECT_EQ(outcome.warnings, 0);
}

TEST(StreamSource, NothingAtAllIsTheEmptyInputError) {
    MemoryStream stream;
    Outcome outcome = ReadHeaderOf(stream);
    EXPECT_EQ(outcome.fatalCode, JERR_INPUT_EMPTY);
}

TEST(StreamSource, DataEndingInsideASegmentEndsWithAWarningAndFewReads) {
    // A start marker and an application segment that claims 60000 bytes but
    // has 10: the skip meets the end once, and the inserted end marker ends
    // the stream.
    MemoryStream stream;
    stream.bytes = {0xFF, 0xD8, 0xFF, 0xE1, 0xEA, 0x60};
    stream.bytes.resize(stream.bytes.size() + 10, 0x11);
    Outcome outcome = ReadHeaderOf(stream);
    EXPECT_EQ(outcome.fatalCode, 0);
    EXPECT_EQ(outcome.header, JPEG_HEADER_TABLES_ONLY);
    EXPECT_GE(outcome.warnings, 1);
    EXPECT_LE(stream.reads, 3);
}

}  // namespace
