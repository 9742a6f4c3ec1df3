#include "readers/stream_source.h"

#include <jerror.h>

// These run inside libjpeg and may end in its error exit (a longjmp): they
// hold nothing with a destructor.

namespace {

CStreamSource* SourceOf(j_decompress_ptr decompressor) {
    return reinterpret_cast<CStreamSource*>(decompressor->src);
}

void InitSource(j_decompress_ptr decompressor) {
    CStreamSource* source = SourceOf(decompressor);
    source->startOfFile = TRUE;
    source->atEnd = FALSE;
}

boolean FillInputBuffer(j_decompress_ptr decompressor) {
    CStreamSource* source = SourceOf(decompressor);
    uint32_t count = kStreamSourceBufferSize;
    CStreamDescriptor* descriptor = source->descriptor;
    if (source->atEnd || descriptor == nullptr || descriptor->read == nullptr) {
        count = 0;
    } else {
        // Only the count matters: a failed read delivers nothing.
        (void)descriptor->read(source->buffer, &count, descriptor->context);
        if (count > kStreamSourceBufferSize) {
            count = 0;
        }
    }
    if (count == 0) {
        source->atEnd = TRUE;
        if (source->startOfFile) {
            ERREXIT(decompressor, JERR_INPUT_EMPTY);
        }
        WARNMS(decompressor, JWRN_JPEG_EOF);
        // A fake end-of-image marker lets the decoder finish what it has.
        source->buffer[0] = static_cast<JOCTET>(0xFF);
        source->buffer[1] = static_cast<JOCTET>(JPEG_EOI);
        count = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    source->startOfFile = FALSE;
    return TRUE;
}

void SkipInputData(j_decompress_ptr decompressor, long count) {
    if (count <= 0) {
        return;
    }
    CStreamSource* source = SourceOf(decompressor);
    jpeg_source_mgr* manager = &source->manager;
    size_t remaining = static_cast<size_t>(count);
    while (remaining > manager->bytes_in_buffer) {
        remaining -= manager->bytes_in_buffer;
        // Never suspends; at the end of the data it supplies the fake marker.
        (void)manager->fill_input_buffer(decompressor);
        if (source->atEnd) {
            // Nothing is left to skip: keep the marker for the decoder
            // rather than skipping one fake marker after another.
            return;
        }
    }
    manager->next_input_byte += remaining;
    manager->bytes_in_buffer -= remaining;
}

void TermSource(j_decompress_ptr) {}

}  // namespace

void UseStreamSource(j_decompress_ptr decompressor, CStreamDescriptor* descriptor) {
    if (decompressor->src == nullptr) {
        auto* source = static_cast<CStreamSource*>(decompressor->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT, sizeof(CStreamSource)));
        source->buffer = static_cast<JOCTET*>(decompressor->mem->alloc_small(
            reinterpret_cast<j_common_ptr>(decompressor), JPOOL_PERMANENT,
            kStreamSourceBufferSize * sizeof(JOCTET)));
        decompressor->src = &source->manager;
    }
    CStreamSource* source = SourceOf(decompressor);
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    source->descriptor = descriptor;
    source->startOfFile = FALSE;
    source->atEnd = FALSE;
    source->manager.next_input_byte = nullptr;
    source->manager.bytes_in_buffer = 0;
}
