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

#include "platform/importer_limits.h"

namespace {

// Qt's readers refuse, on their own, images whose decoded form would take
// more than an allocation limit (128 MB unless told): a 6000 x 6000 picture
// had its bounds read and then failed to draw. Its limit follows ours, at
// the widest form a plugin decodes to (four 32-bit float channels).
constexpr int64_t kWidestPixelBytes = 16;
constexpr int kQtAllocationLimitMb =
    static_cast<int>(plat::kImporterMaxPixels * kWidestPixelBytes / (int64_t{1} << 20));
// Qt's own default. Asking a GIF plugin for the size decodes the first
// frame into its canvas, so the size is asked under this limit; a draw may
// use what its announced size needs in the widest form, and at least this.
constexpr int kQtDefaultAllocationLimitMb = 128;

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

    // What drawing a picture of width x height may allocate.
    static int ForDrawing(int64_t width, int64_t height) {
        const int64_t needed = (width * height * kWidestPixelBytes + (int64_t{1} << 20) - 1) >> 20;
        return static_cast<int>(std::min<int64_t>(
            std::max<int64_t>(needed, kQtDefaultAllocationLimitMb), kQtAllocationLimitMb));
    }

private:
    int saved_;
};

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
        {
            const CQuietStderr quiet;
            const CAllocationLimit limit(kQtDefaultAllocationLimitMb);
            if (!Open(path, reader)) {
                return false;
            }
            size = reader.size();
            if (!size.isValid() && !reader.supportsOption(QImageIOHandler::Size)) {
                // A plugin that cannot tell from the header: decode to learn it.
                const QImage image = reader.read();
                size = image.size();
            }
        }
        if (!SizeAcceptable(size.width(), size.height())) {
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
            const CAllocationLimit limit(CAllocationLimit::ForDrawing(width, height));
            if (!Open(path, reader)) {
                return false;
            }
            const QSize size = reader.size();
            if (size.isValid() && !SizeAcceptable(size.width(), size.height())) {
                return false;
            }
            if (!reader.read(&image) || image.isNull()) {
                return false;
            }
        }
        // Nor is a decoded picture past the limits drawn.
        if (!SizeAcceptable(image.width(), image.height())) {
            return false;
        }
        // Transparent parts come out over black, the buffer's background.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            return false;
        }
        const int rows = std::min(height, image.height());
        const int columns = std::min(width, image.width());
        for (int y = 0; y < rows; ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            auto* to = reinterpret_cast<uint32_t*>(bits + static_cast<int64_t>(y) * stride);
            for (int x = 0; x < columns; ++x) {
                to[x] = from[x] | 0xFF000000u;
            }
        }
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
        reader.setFileName(name);
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
        reader.setDecideFormatFromContent(false);
        return reader.canRead();
    }

    QList<QByteArray> supported_;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<plat::Importer> CreateQtImporter() { return std::make_unique<QtImporter>(); }
