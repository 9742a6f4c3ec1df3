/*
 * Feeds libjpeg's compressed output to a stream descriptor's write function through a fixed
 * buffer. UseStreamDestination installs three callbacks, which libjpeg calls in turn: one sets up
 * the buffer at the start, one writes it out whenever it is full, and one writes the remainder at
 * the end. Both records live in libjpeg's pools, so nothing here frees them.
 */
#include "export/stream_destination.h"

#include <jerror.h>

// These run inside libjpeg and may end in its error exit (a longjmp): they
// hold nothing with a destructor.

namespace {

CStreamDestination* DestinationOf(j_compress_ptr compressor) {
    return reinterpret_cast<CStreamDestination*>(compressor->dest);
}

// True when the descriptor took all `count` bytes. Only the count matters:
// the function's own result is not looked at.
bool WriteOut(CStreamDestination* destination, uint32_t count, bool flush) {
    CStreamDescriptor* descriptor = destination->descriptor;
    if (descriptor == nullptr || descriptor->write == nullptr) {
        return false;
    }
    // Goes in as the bytes offered and comes back as the bytes taken.
    uint32_t written = count;
    (void)descriptor->write(destination->buffer, &written, flush, descriptor->context);
    return written == count;
}

void InitDestination(j_compress_ptr compressor) {
    CStreamDestination* destination = DestinationOf(compressor);
    destination->buffer = static_cast<JOCTET*>((*compressor->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(compressor), JPOOL_IMAGE,
        kStreamDestinationBufferSize * sizeof(JOCTET)));
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kStreamDestinationBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr compressor) {
    CStreamDestination* destination = DestinationOf(compressor);
    // Writes the full buffer size and ignores free_in_buffer, since libjpeg does not keep its
    // counters up to date for this call.
    if (!WriteOut(destination, kStreamDestinationBufferSize, false)) {
        ERREXIT(compressor, JERR_FILE_WRITE);
    }
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kStreamDestinationBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr compressor) {
    CStreamDestination* destination = DestinationOf(compressor);
    // With 1096 bytes free, 3000 are written. Even with nothing left the call is made, because it
    // carries the flush.
    const size_t used = kStreamDestinationBufferSize - destination->manager.free_in_buffer;
    if (!WriteOut(destination, static_cast<uint32_t>(used), true)) {
        ERREXIT(compressor, JERR_FILE_WRITE);
    }
}

}  // namespace

void UseStreamDestination(j_compress_ptr compressor, CStreamDescriptor* descriptor) {
    // A destination already present is taken to be this record, so a compressor set up with
    // another kind must not be passed in.
    if (compressor->dest == nullptr) {
        compressor->dest = static_cast<jpeg_destination_mgr*>((*compressor->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(compressor), JPOOL_PERMANENT, sizeof(CStreamDestination)));
    }
    CStreamDestination* destination = DestinationOf(compressor);
    destination->manager.init_destination = InitDestination;
    destination->manager.empty_output_buffer = EmptyOutputBuffer;
    destination->manager.term_destination = TermDestination;
    destination->descriptor = descriptor;
    destination->buffer = nullptr;
}
