// The Qt importer through the program's importer front, on the in-memory
// desktop (the importer does not need the desktop backend).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/qt_importer.h"
#include "readers/importer.h"
#include "support/hostile_files.h"
#include "support/picture_builders.h"
#include "support/virtual_fixture.h"

namespace {

QByteArray MakeGif(int width, int height, const std::vector<uint32_t>& palette4,
                   const std::vector<int>& indices) {
    const std::vector<uint8_t> bytes = testing_support::IndexedGif(width, height, palette4, indices);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

class QtImporterTest : public VirtualDesktopTest {
protected:
    void SetUp() override {
        VirtualDesktopTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        desk().SetImporter(CreateQtImporter());
        ASSERT_TRUE(StartQuickTime());
    }
    void TearDown() override {
        StopQuickTime();
        VirtualDesktopTest::TearDown();
    }
    std::string Write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    std::string Save(const QString& name, const QImage& image, const char* format) {
        const QString path = QDir(dir_.path()).filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path.toStdString();
    }
    // Draws through the front into a buffer with a wider stride than needed.
    std::vector<uint32_t> Draw(const std::string& path, int width, int height, bool* ok) {
        const int strideWords = width + 3;
        std::vector<uint32_t> buffer(static_cast<size_t>(strideWords) * height, 0x12345678u);
        *ok = DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), width, height,
                                strideWords * 4, nullptr, path.c_str());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(buffer[y * strideWords + x] & 0xFFFFFFu);
        ReleaseQuickTimeDrawing();
        return pixels;
    }
    QTemporaryDir dir_;
};

QImage Quadrants(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? (y < h / 2 ? 0xFF0000 : 0x00FF00)
                                           : (y < h / 2 ? 0x0000FF : 0xFFFFFF));
    return image;
}

TEST_F(QtImporterTest, PngAndTiffReportTheirSizeAndDrawTheirPixels) {
    const QImage picture = Quadrants(6, 4);
    for (const auto& [name, format] : {std::pair<QString, const char*>{"a.png", "png"},
                                       {"b.TIF", "tiff"}, {"c.tiff", "tiff"}}) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = Save(name, picture, format);
        plat::WinRect bounds;
        ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
        EXPECT_EQ(bounds, (plat::WinRect{0, 0, 6, 4}));
        bool ok = false;
        const std::vector<uint32_t> pixels = Draw(path, 6, 4, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(pixels[0], 0xFF0000u);
        EXPECT_EQ(pixels[5], 0x0000FFu);
        EXPECT_EQ(pixels[3 * 6], 0x00FF00u);
        EXPECT_EQ(pixels[3 * 6 + 5], 0xFFFFFFu);
    }
}

TEST_F(QtImporterTest, TheBuiltRgbTiffReadsAsItsPixels) {
    const std::vector<uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000};
    const std::vector<uint8_t> tiff = testing_support::RgbTiff(3, 2, pixels);
    const std::string path =
        Write("built.tif", QByteArray(reinterpret_cast<const char*>(tiff.data()), static_cast<int>(tiff.size())));
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 3, 2}));
    bool ok = false;
    EXPECT_EQ(Draw(path, 3, 2, &ok), pixels);
    EXPECT_TRUE(ok);
}

TEST_F(QtImporterTest, GifDrawsItsPaletteColours) {
    const std::string path =
        Write("g.gif", MakeGif(3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {1, 2, 3, 3, 2, 1}));
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 3, 2}));
    bool ok = false;
    EXPECT_EQ(Draw(path, 3, 2, &ok),
              (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000}));
    EXPECT_TRUE(ok);
}

TEST_F(QtImporterTest, TransparentPixelsComeOutOverBlack) {
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 255, 255, 0));
    image.setPixel(1, 0, qRgba(200, 100, 50, 255));
    const std::string path = Save("t.png", image, "png");
    bool ok = false;
    EXPECT_EQ(Draw(path, 2, 1, &ok), (std::vector<uint32_t>{0x000000, 0xC86432}));
    EXPECT_TRUE(ok);
}

TEST_F(QtImporterTest, FilesNoPluginReadsFailCleanly) {
    QByteArray png;
    {
        QFile file(QString::fromStdString(Save("ok.png", Quadrants(64, 64), "png")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    QByteArray hugeHeader = png;   // IHDR claiming 100000 x 100000, CRC made right
    for (int i = 0; i < 2; ++i) {
        const uint32_t side = 100000;
        for (int b = 0; b < 4; ++b)
            hugeHeader[16 + 4 * i + b] = static_cast<char>((side >> (24 - 8 * b)) & 0xFF);
    }
    const uint32_t crc = Crc32(hugeHeader.mid(12, 17));
    for (int b = 0; b < 4; ++b) hugeHeader[29 + b] = static_cast<char>((crc >> (24 - 8 * b)) & 0xFF);

    const std::string cases[] = {
        Write("garbage.png", QByteArray("this is not a picture at all")),
        Write("empty.png", QByteArray()),
        Write("huge.png", hugeHeader),
        Write("png-inside.gif", png),     // no sniffing into another decoder
        Write("picture.xyz", png),        // no plugin for the extension
        Write("noextension", png),
        Write("picture.pct", png),        // a type without a plugin here
        QDir(dir_.path()).filePath("missing.png").toStdString(),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        plat::WinRect bounds{1, 2, 3, 4};
        EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
        bool ok = true;
        Draw(path, 4, 4, &ok);
        EXPECT_FALSE(ok);
    }
}

// The process's peak of virtual memory in KB; 0 when it cannot be had.
uint64_t PeakVirtualKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:")) return line.mid(7).trimmed().split(' ').first().toULongLong();
    }
    return 0;
}

QByteArray Bytes(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

template <typename T>
std::vector<uint8_t> Raw(const std::vector<T>& values) {
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A chunk or strip that claims more than the file holds, or samples that
// would inflate past the limit, are refused before a library allocates
// for them (ctest runs each test in a process of its own, so the peak
// starts low).
TEST_F(QtImporterTest, ClaimsPastTheFileOrTheLimitAreRefusedBeforeAnythingIsAllocated) {
    using testing_support::ClaimingPng;
    using testing_support::SampleTiff;
    const std::vector<uint8_t> someBytes(64, 0x40);
    const std::vector<std::pair<QString, std::vector<uint8_t>>> files = {
        {"text-2g.png", testing_support::TextChunkClaimingPng()},
        {"strip-4g.tif", testing_support::ClaimingTiff(16, 16, 0xFFFFFFF0u)},
        {"rgba16-8192.png", ClaimingPng(8192, 8192, 6, 16)},
        {"rgba16-8192.tif", SampleTiff(8192, 8192, 4, 16, false, someBytes)},
        {"float-16384x8192.tif", SampleTiff(16384, 8192, 1, 32, true, someBytes)},
    };
    const uint64_t before = PeakVirtualKb();
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = Write(name, Bytes(bytes));
        plat::WinRect bounds;
        EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
        bool ok = true;
        Draw(path, 16, 16, &ok);
        EXPECT_FALSE(ok);
    }
    if (before > 0) {
        EXPECT_LT(PeakVirtualKb() - before, 128u * 1024u);
    }
    // Half the 16-bit picture fits the limit: its size is read.
    plat::WinRect bounds;
    EXPECT_TRUE(GetQuickTimeBounds(bounds, Write("rgba16-8192x4096.png", Bytes(ClaimingPng(8192, 4096, 6, 16))).c_str()));
}

// 16-bit and float samples come out at 8 bits, transparent parts over black.
TEST_F(QtImporterTest, DeepSamplesAreDrawnAtEightBits) {
    using testing_support::SampleTiff;
    QImage deep(2, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8080, 0x0000, 0xFFFF));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0xFFFF, 0xFFFF, 0xFFFF, 0x8080));
    struct Case {
        const char* name;
        std::string path;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {"16-bit RGBA PNG", Save("deep.png", deep, "png"), {0xFF8000, 0x808080}},
        {"16-bit grey TIFF", Write("grey16.tif", Bytes(SampleTiff(2, 1, 1, 16, false, Raw<uint16_t>({0x0000, 0xFFFF})))),
         {0x000000, 0xFFFFFF}},
        {"float RGB TIFF",
         Write("float.tif", Bytes(SampleTiff(2, 1, 3, 32, true, Raw<float>({1.0f, 0.5f, 0.0f, 2.0f, -1.0f, NAN})))),
         {0xFF8000, 0xFF0000}},
        {"float grey and alpha TIFF",
         Write("floatalpha.tif", Bytes(SampleTiff(2, 1, 2, 32, true, Raw<float>({1.0f, 0.5f, 0.25f, 1.0f})))),
         {0x808080, 0x404040}},
        {"16-bit RGBA TIFF",
         Write("rgba16.tif", Bytes(SampleTiff(1, 1, 4, 16, false, Raw<uint16_t>({0xFFFF, 0x0000, 0xFFFF, 0x8080})))),
         {0x800080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::WinRect bounds;
        ASSERT_TRUE(GetQuickTimeBounds(bounds, c.path.c_str()));
        ASSERT_EQ(bounds.right, static_cast<int32_t>(c.pixels.size()));
        bool ok = false;
        EXPECT_EQ(Draw(c.path, bounds.right, 1, &ok), c.pixels);
        EXPECT_TRUE(ok);
    }
}

TEST_F(QtImporterTest, APictureThatDecodesLargerThanItAnnouncedIsRefused) {
    std::string path;
    for (const testing_support::HostileFile& file : testing_support::HostileImportFiles()) {
        if (file.name == "canvas-larger-than-announced.gif") {
            path = Write(QString::fromStdString(file.name),
                         QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                                    static_cast<int>(file.bytes.size())));
        }
    }
    ASSERT_FALSE(path.empty());
    // Refused when its size is asked (which decodes a GIF's first frame), or
    // at the latest when it is drawn.
    plat::WinRect bounds{0, 0, 1, 10256};
    const bool sized = GetQuickTimeBounds(bounds, path.c_str());
    bool drawn = false;
    if (sized) {
        Draw(path, bounds.right, bounds.bottom, &drawn);
    }
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(sized);
}

TEST_F(QtImporterTest, ATruncatedPngHasBoundsButDoesNotDraw) {
    QImage noise(200, 200, QImage::Format_RGB32);
    uint32_t seed = 1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
    QFile file(QString::fromStdString(Save("whole.png", noise, "png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    const std::string path = Write("cut.png", whole.left(whole.size() / 2));   // inside the pixel data
    plat::WinRect bounds;
    ASSERT_TRUE(GetQuickTimeBounds(bounds, path.c_str()));
    EXPECT_EQ(bounds, (plat::WinRect{0, 0, 200, 200}));
    bool ok = true;
    Draw(path, 200, 200, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(QtImporterTest, APathLongerThan255CharactersFails) {
    const QString longName = QString(300 - dir_.path().size() - 5, QLatin1Char('p')) + ".png";
    const std::string path = QDir(dir_.path()).filePath(longName).toStdString();
    ASSERT_EQ(path.size(), 300u);
    // A file system may refuse the name itself; it must fail either way.
    QImage(2, 2, QImage::Format_RGB32).save(QString::fromStdString(path), "png");
    plat::WinRect bounds;
    EXPECT_FALSE(GetQuickTimeBounds(bounds, path.c_str()));
    bool ok = true;
    Draw(path, 2, 2, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(QtImporterTest, ABufferTooSmallForItsWidthIsRefused) {
    const std::string path = Save("q.png", Quadrants(4, 4), "png");
    std::vector<uint32_t> buffer(16);
    EXPECT_FALSE(DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), 4, 4, 12, nullptr,
                                   path.c_str()));
    EXPECT_FALSE(DrawWithQuickTime(nullptr, 4, 4, 16, nullptr, path.c_str()));
}

// What the process writes on stderr while `work` runs.
std::string StderrOf(const std::function<void()>& work) {
    std::fflush(stderr);
    char name[] = "/tmp/glimmerly-stderr-XXXXXX";
    const int capture = mkstemp(name);
    EXPECT_GE(capture, 0);
    unlink(name);
    const int saved = dup(STDERR_FILENO);
    dup2(capture, STDERR_FILENO);
    work();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    char chunk[512];
    lseek(capture, 0, SEEK_SET);
    for (ssize_t got; (got = read(capture, chunk, sizeof(chunk))) > 0;) text.append(chunk, static_cast<size_t>(got));
    close(capture);
    return text;
}

TEST_F(QtImporterTest, PicturesUpTo64MegapixelsDraw) {
    // 36 M pixels: above the 128 MB that Qt's readers allow by themselves.
    constexpr int kSide = 6000;
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xC0));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) picture.setPixel(kSide - 1 - x, kSide - 1 - y, 0xFF0000);
    }
    for (const auto& [name, format] : {std::pair<QString, const char*>{"big.png", "png"},
                                       {"big.tif", "tiff"}}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = QDir(dir_.path()).filePath(name);
        QImageWriter writer(path, format);
        writer.setCompression(1);   // LZW for the TIFF, the default level's speed for the PNG
        ASSERT_TRUE(writer.write(picture));
        plat::WinRect bounds;
        std::vector<uint32_t> buffer;
        bool ok = false;
        const std::string noise = StderrOf([&] {
            ASSERT_TRUE(GetQuickTimeBounds(bounds, path.toStdString().c_str()));
            buffer.assign(static_cast<size_t>(kSide) * kSide, 0);
            ok = DrawWithQuickTime(reinterpret_cast<uint8_t*>(buffer.data()), kSide, kSide, kSide * 4,
                                   nullptr, path.toStdString().c_str());
            ReleaseQuickTimeDrawing();
        });
        EXPECT_EQ(bounds, (plat::WinRect{0, 0, kSide, kSide}));
        ASSERT_TRUE(ok);
        EXPECT_EQ(buffer[0] & 0xFFFFFFu, 0x2080C0u);
        EXPECT_EQ(buffer.back() & 0xFFFFFFu, 0xFF0000u);
        EXPECT_EQ(noise, "");
        QFile::remove(path);
    }
}

TEST_F(QtImporterTest, NothingIsSaidOnStderrAboutDamagedPictures) {
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(0x336699);
    QFile file(QString::fromStdString(Save("whole.tif", picture, "tiff")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray tiff = file.readAll();
    tiff.truncate(tiff.size() / 2);
    QFile pngFile(QString::fromStdString(Save("whole.png", picture, "png")));
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    QByteArray png = pngFile.readAll();
    png[29] = static_cast<char>(png[29] ^ 0x55);   // the header's checksum
    // libtiff and libpng complain about these, Qt itself about others.
    const std::vector<std::string> paths = {Write("cut.tif", tiff), Write("crc.png", png)};
    const std::string said = StderrOf([&] {
        for (const std::string& path : paths) {
            plat::WinRect bounds;
            GetQuickTimeBounds(bounds, path.c_str());
            bool ok = true;
            Draw(path, 64, 64, &ok);
            EXPECT_FALSE(ok) << path;
        }
        // What Qt's readers say when they refuse a picture.
        qWarning("QImageIOHandler: Rejecting image as it exceeds the current allocation limit");
        qCritical("a critical note");
        qInfo("an informational note");
    });
    EXPECT_EQ(said, "");
}

}  // namespace
