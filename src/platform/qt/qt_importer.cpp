// The image importer on QImageReader. The format is taken from the file's
// extension and only that plugin is asked: a file that claims one type and
// holds another fails instead of being handed to some other decoder.

#include "platform/qt/qt_importer.h"

#include "platform/qt/qt_messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/importer_file_check.h"
#include "platform/importer_limits.h"
#include "platform/qt/importer_decoders.h"

namespace {

// Qt's readers refuse, on their own, images whose decoded form would take
// more than an allocation limit (128 MB unless told): a 6000 x 6000 picture
// had its bounds read and then failed to draw. Its limit follows ours.
constexpr int kQtAllocationLimitMb =
    static_cast<int>(plat::kImporterMaxDecodedBytes / (int64_t{1} << 20)) + 1;
// Qt's own default. Asking a GIF plugin for the size decodes the first
// frame into its canvas, so the size is asked under this limit; a draw may
// use what its announced size needs in its decoded form, and at least this.
constexpr int kQtDefaultAllocationLimitMb = 128;
// Qt converts an image of more than twice this many pixels on its thread
// pool and waits for the pool: where no thread can be had (an address-space
// limit) it waits for ever. Conversions here go a strip of fewer pixels at
// a time, on this thread.
constexpr int64_t kConversionStripPixels = (int64_t{1} << 17) - 1;

// Bits a pixel of `format` takes once decoded; 32 when the plugin cannot
// tell before decoding.
int64_t DecodedPixelBits(QImage::Format format) {
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        return 32;
    }
    return QImage::toPixelFormat(format).bitsPerPixel();
}

// Qt's allocation limit for the life of one read. A small file that
// announces a small picture and then decodes into a huge canvas (a GIF's
// screen) is refused instead of costing gigabytes.
class CAllocationLimit {
public:
    explicit CAllocationLimit(int megabytes) : saved_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~CAllocationLimit() { QImageReader::setAllocationLimit(saved_); }
    CAllocationLimit(const CAllocationLimit&) = delete;
    CAllocationLimit& operator=(const CAllocationLimit&) = delete;

    // What drawing a picture of width x height may allocate, decoded at
    // bitsPerPixel.
    static int ForDrawing(int64_t width, int64_t height, int64_t bitsPerPixel) {
        const int64_t needed = ((width * height * bitsPerPixel + 7) / 8 + (int64_t{1} << 20) - 1) >> 20;
        return static_cast<int>(std::min<int64_t>(
            std::max<int64_t>(needed + 1, kQtDefaultAllocationLimitMb), kQtAllocationLimitMb));
    }

private:
    int saved_;
};

// The decoded picture into the 32-bit buffer, transparent parts over black.
// The picture may lie in the buffer itself (decoded there, rows no farther
// apart than the buffer's): rows go from the bottom up and pixels from the
// right, so no row is overwritten before it is read.
void CopyOver(const QImage& image, uint8_t* bits, int32_t width, int32_t height, int32_t stride) {
    const int rows = std::min(height, image.height());
    const int columns = std::min(width, image.width());
    const QImage::Format format = image.format();
    if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
        format == QImage::Format_ARGB32) {
        const bool straight = format != QImage::Format_ARGB32;
        for (int y = rows - 1; y >= 0; --y) {
            const auto* from = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            auto* to = reinterpret_cast<uint32_t*>(bits + static_cast<int64_t>(y) * stride);
            for (int x = columns - 1; x >= 0; --x) {
                const uint32_t pixel = from[x];
                to[x] = straight ? pixel | 0xFF000000u : importer::OverBlack(pixel);
            }
        }
        return;
    }
    const int strip = static_cast<int>(std::max<int64_t>(1, kConversionStripPixels / std::max(1, image.width())));
    const QList<QRgb> colours = image.colorTable();
    for (int bottom = rows; bottom > 0; bottom -= strip) {
        const int top = std::max(0, bottom - strip);
        QImage view(image.constScanLine(top), image.width(), bottom - top, image.bytesPerLine(), format);
        if (!colours.isEmpty()) {
            view.setColorTable(colours);
        }
        const QImage converted = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = bottom - 1; y >= top; --y) {
            auto* to = reinterpret_cast<uint32_t*>(bits + static_cast<int64_t>(y) * stride);
            if (converted.isNull()) {
                std::fill(to, to + columns, 0xFF000000u);
                continue;
            }
            const auto* from = reinterpret_cast<const uint32_t*>(converted.constScanLine(y - top));
            for (int x = 0; x < columns; ++x) {
                to[x] = from[x] | 0xFF000000u;
            }
        }
    }
}

// The image libraries under Qt's plugins write their complaints about a
// damaged file straight to stderr (libpng's default error handler, which
// Qt's PNG plugin keeps, and libtiff's): while a plugin works the process's
// stderr goes nowhere, as the program keeps no log. Only plugin calls run
// inside; the importer is used from the one thread that shows pictures.
class CQuietStderr {
public:
    CQuietStderr() {
        const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere < 0) {
            return;
        }
        saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && dup2(nowhere, STDERR_FILENO) < 0) {
            close(saved_);
            saved_ = -1;
        }
        close(nowhere);
    }
    ~CQuietStderr() {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    CQuietStderr(const CQuietStderr&) = delete;
    CQuietStderr& operator=(const CQuietStderr&) = delete;

private:
    int saved_ = -1;
};

// The plugin's format name for an upper-cased extension; empty: none.
QByteArray FormatForExtension(const QString& upper) {
    struct Entry {
        const char* extension;
        const char* format;
    };
    static const Entry kFormats[] = {
        {"PNG", "png"}, {"GIF", "gif"}, {"TIF", "tiff"}, {"TIFF", "tiff"},
        {"SGI", "sgi"}, {"PCT", "pict"}, {"PBS", "pbs"},
    };
    for (const Entry& entry : kFormats) {
        if (upper == QLatin1String(entry.extension)) {
            return QByteArray(entry.format);
        }
    }
    return QByteArray();
}

class QtImporter : public plat::Importer {
public:
    bool Start() override {
        EnsureCoreApplication();
        qtb::KeepQtMessagesQuiet();
        QImageReader::setAllocationLimit(kQtAllocationLimitMb);
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        supported_ = formats;
        started_ = formats.contains("png") && formats.contains("gif");
        return started_;
    }

    void Stop() override { started_ = false; }

    bool NaturalSize(const std::string& path, int32_t* width, int32_t* height) override {
        if (width == nullptr || height == nullptr) {
            return false;
        }
        QImageReader reader;
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        {
            const CQuietStderr quiet;
            const CAllocationLimit limit(kQtDefaultAllocationLimitMb);
            if (!Open(path, reader)) {
                return false;
            }
            switch (DirectSize(path, reader.format(), width, height)) {
                case importer::TiffResult::kDone:
                    return true;
                case importer::TiffResult::kFailed:
                    return false;
                case importer::TiffResult::kOther:
                    break;
            }
            size = reader.size();
            if (!size.isValid() && !reader.supportsOption(QImageIOHandler::Size)) {
                // A plugin that cannot tell from the header: decode to learn it.
                const QImage image = reader.read();
                size = image.size();
                format = image.format();
            } else {
                format = reader.imageFormat();
            }
        }
        // A picture whose decoded form is past the limit is refused now,
        // before a buffer is made for it.
        if (!plat::ImporterDecodeAcceptable(size.width(), size.height(), DecodedPixelBits(format))) {
            return false;
        }
        *width = size.width();
        *height = size.height();
        return true;
    }

    bool Draw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
              int32_t stride) override {
        if (bits == nullptr || !SizeAcceptable(width, height) ||
            static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
            return false;
        }
        QImageReader reader;
        QImage image;
        {
            const CQuietStderr quiet;
            if (!Open(path, reader)) {
                return false;
            }
            switch (DirectDraw(path, reader.format(), bits, width, height, stride)) {
                case importer::TiffResult::kDone:
                    return true;
                case importer::TiffResult::kFailed:
                    return false;
                case importer::TiffResult::kOther:
                    break;
            }
            const QSize size = reader.size();
            if (size.isValid() && !SizeAcceptable(size.width(), size.height())) {
                return false;
            }
            const QImage::Format format = reader.imageFormat();
            const int64_t pixelBits = DecodedPixelBits(format);
            if (!plat::ImporterDecodeAcceptable(width, height, pixelBits)) {
                return false;
            }
            const CAllocationLimit limit(CAllocationLimit::ForDrawing(width, height, pixelBits));
            if (DecodesInPlace(reader.format()) && size == QSize(width, height) && pixelBits <= 32 &&
                format != QImage::Format_Invalid) {
                // Decoded straight into the buffer when the plugin takes an
                // image of the right size and form as its destination: one
                // picture in memory instead of two.
                const qsizetype rowBytes = static_cast<qsizetype>((int64_t{width} * pixelBits + 31) / 32 * 4);
                image = QImage(bits, width, height, rowBytes, format);
            }
            if (!reader.read(&image) || image.isNull()) {
                return false;
            }
        }
        // Nor is a decoded picture past the limits drawn.
        if (!SizeAcceptable(image.width(), image.height())) {
            return false;
        }
        CopyOver(image, bits, width, height, stride);
        return true;
    }

private:
    static void EnsureCoreApplication() {
        // Plugins are found through the application object; the desktop
        // backend makes a GUI one, elsewhere a core one does.
        if (QCoreApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "glimmerly";
            static char* argv[] = {name, nullptr};
            static QCoreApplication* app = new QCoreApplication(argc, argv);
            (void)app;
        }
    }

    static bool SizeAcceptable(int64_t width, int64_t height) {
        return plat::ImporterSizeAcceptable(width, height);
    }

    bool Open(const std::string& path, QImageReader& reader) {
        if (!started_ || !plat::ImporterPathAcceptable(path)) {
            return false;
        }
        const QString name = QFile::decodeName(QByteArray(path.data(), static_cast<int>(path.size())));
        const QByteArray format = FormatForExtension(QFileInfo(name).suffix().toUpper());
        if (format.isEmpty() || !supported_.contains(format) || !QFileInfo(name).isFile()) {
            return false;
        }
        const plat::ImportedKind kind = format == "png"    ? plat::ImportedKind::kPng
                                        : format == "tiff" ? plat::ImportedKind::kTiff
                                                           : plat::ImportedKind::kOther;
        if (!plat::ImportedFileHoldsItsClaims(path, kind)) {
            return false;
        }
        reader.setFileName(name);
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        return reader.canRead();
    }

    // PNG, GIF and most TIFFs are decoded here a row at a time (kOther:
    // by Qt's plugin).
    static importer::TiffResult DirectSize(const std::string& path, const QByteArray& format, int32_t* width,
                                           int32_t* height) {
        using importer::TiffResult;
        if (format == "png") {
            return importer::PngSize(path, width, height) ? TiffResult::kDone : TiffResult::kFailed;
        }
        if (format == "gif") {
            return importer::GifSize(path, width, height) ? TiffResult::kDone : TiffResult::kFailed;
        }
        return format == "tiff" ? importer::TiffSize(path, width, height) : TiffResult::kOther;
    }
    static importer::TiffResult DirectDraw(const std::string& path, const QByteArray& format, uint8_t* bits,
                                           int32_t width, int32_t height, int32_t stride) {
        using importer::TiffResult;
        if (format == "png") {
            return importer::PngDraw(path, bits, width, height, stride) ? TiffResult::kDone : TiffResult::kFailed;
        }
        if (format == "gif") {
            return importer::GifDraw(path, bits, width, height, stride) ? TiffResult::kDone : TiffResult::kFailed;
        }
        return format == "tiff" ? importer::TiffDraw(path, bits, width, height, stride) : TiffResult::kOther;
    }

    // The plugins that decode into a destination of the right size and form
    // when given one, rather than making their own.
    static bool DecodesInPlace(const QByteArray& format) { return format == "png" || format == "tiff"; }

    QList<QByteArray> supported_;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<plat::Importer> CreateQtImporter() { return std::make_unique<QtImporter>(); }
