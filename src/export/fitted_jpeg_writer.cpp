#include "export/fitted_jpeg_writer.h"

#include <new>

#include "export/jpeg_writer.h"
#include "foundation/deleter.h"
#include "foundation/file.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "picture/fitted_image.h"

ResultCode EncodeFittedJpeg(int32_t boxWidth, int32_t boxHeight, const CImage& source, bool keepSize,
                            std::vector<uint8_t>& bytes) {
    ImSize size{source.width, source.height};
    if (!keepSize) {
        size = FittedSize(boxWidth, boxHeight, source.width, source.height);
    }
    CImage* fitted = new (std::nothrow) CImage(CImCreation(size.width, size.height));
    CDeleter<CImage*> release(&fitted);
    if (fitted == nullptr || !fitted->valid) {
        return resNoMemory;
    }
    if (!fitted->Resample(source, 1)) {
        return resNoMemory;
    }
    return EncodeJpegImage(*fitted, kFittedJpegQuality, bytes) == resOK ? resOK : resNoMemory;
}

ResultCode WriteJpegBytes(const CFileSp& spec, const std::vector<uint8_t>& bytes) {
    CFile file(spec);
    ResultCode result = file.Create("8BIM", "JPEG");
    if (result == resOK) {
        result = file.Open(kOpenWrite);
    }
    if (result == resOK) {
        uint32_t count = static_cast<uint32_t>(bytes.size());
        result = file.Write(count, bytes.data());
        if (result == resOK && count != bytes.size()) {
            result = resDiskFull;
        }
    }
    if (file.IsOpen()) {
        const ResultCode closed = file.Close();
        result = result != resOK ? result : closed;
    }
    return result == resOK ? resOK : resNoMemory;
}

ResultCode WriteFittedJpeg(const CFileSp& spec, int32_t boxWidth, int32_t boxHeight,
                           const CImage& source, bool keepSize) {
    std::vector<uint8_t> bytes;
    const ResultCode encoded = EncodeFittedJpeg(boxWidth, boxHeight, source, keepSize, bytes);
    return encoded != resOK ? encoded : WriteJpegBytes(spec, bytes);
}
