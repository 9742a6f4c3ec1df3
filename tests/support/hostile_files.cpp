/*
 * Makes named byte vectors for picture, preference and program-with-archive files whose headers
 * claim sizes, counts or offsets the data does not back, together with cut, damaged and a few
 * well-formed ones. The usual path is to encode or build a small valid file, copy it, and patch
 * single fields at fixed offsets, so those offsets depend on the exact layout the builders write.
 * The public functions at the end each gather one family by appending to a list, and the zip, PNG
 * and checksum writers in between serve them.
 */
#include "support/hostile_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/jpeg_surgery.h"

namespace testing_support {

namespace {

// Drops empty contents, so a file that is meant to be empty, such as empty.jpg, is pushed to the
// list directly.
void Add(std::vector<HostileFile>& files, std::string name, std::vector<uint8_t> bytes) {
    if (!bytes.empty()) files.push_back({std::move(name), std::move(bytes)});
}

std::string Size(uint16_t width, uint16_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Big-endian, the order PNG uses for lengths, sizes and checksums. The little-endian pair below
// serves zip, GIF and TIFF.
void PutBe16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
}

void PutBe32(std::vector<uint8_t>& bytes, uint32_t value) {
    // High half first: 0x01020304 is appended as 01 02 03 04.
    PutBe16(bytes, static_cast<uint16_t>(value >> 16));
    PutBe16(bytes, static_cast<uint16_t>(value));
}

// Writing at bytes.size() appends, which relies on PutLe16 and PutLe32 growing the vector when the
// offset is its end.
void AppendLe16(std::vector<uint8_t>& bytes, uint16_t value) { PutLe16(bytes, bytes.size(), value); }
void AppendLe32(std::vector<uint8_t>& bytes, uint32_t value) { PutLe32(bytes, bytes.size(), value); }

// ---- JPEG

struct JpegBase {
    // Start of the file names made from this base, so it has to differ between bases.
    const char* name;
    JpegKind kind;
    JpegOptions options;
};

// The first two flags choose among sequential or progressive and Huffman or arithmetic coding.
// Quality is the same throughout, so bases differ just in the flags and the kind of picture.
JpegOptions Options(bool progressive, bool arithmetic, bool fullChroma = false,
                    bool scanPerComponent = false) {
    JpegOptions options;
    options.quality = 75;
    options.progressive = progressive;
    options.arithmetic = arithmetic;
    options.fullChroma = fullChroma;
    options.scanPerComponent = scanPerComponent;
    return options;
}

std::vector<uint8_t> EncodeBase(const JpegBase& base, int width, int height) {
    std::vector<uint8_t> pixels = base.kind == JpegKind::Gray
                                      ? MakeSolid(width, height, JpegKind::Gray, {90})
                                      : MakeColourfulRgb(width, height);
    if (base.kind == JpegKind::Gray) {
        // A flat picture would leave almost nothing to code. Multiplying by 37 modulo 256 gives 0,
        // 37, 74 and so on up to 222, then 3, so neighbouring samples differ; MakeSolid merely
        // supplies a buffer of the right size.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    }
    return EncodeJpeg(pixels, width, height, base.kind, base.options);
}

// Crosses each coding with each claimed size. The scans keep the data of a 16 x 16 picture while
// the frame header names the larger size, so the files stay small whatever they claim.
void AddJpegClaims(std::vector<HostileFile>& files) {
    const JpegBase bases[] = {
        {"prog-gray-huff", JpegKind::Gray, Options(true, false)},
        {"prog-rgb420-huff", JpegKind::Rgb, Options(true, false)},
        {"prog-rgb444-huff", JpegKind::Rgb, Options(true, false, true)},
        {"prog-gray-arith", JpegKind::Gray, Options(true, true)},
        {"prog-rgb420-arith", JpegKind::Rgb, Options(true, true)},
        {"prog-rgb444-arith", JpegKind::Rgb, Options(true, true, true)},
        {"seq-rgb420-huff", JpegKind::Rgb, Options(false, false)},
        {"seq-gray-arith", JpegKind::Gray, Options(false, true)},
        {"seq-rgb444-arith", JpegKind::Rgb, Options(false, true, true)},
        {"split-rgb444-huff", JpegKind::Rgb, Options(false, false, true, true)},
        {"split-rgb420-arith", JpegKind::Rgb, Options(false, true, false, true)},
    };
    // 65500 x 65500 is 4,290,250,000 pixels, beyond a signed 32-bit count but still within an
    // unsigned one. The two thin claims have the same longest side with just 1,048,000 pixels.
    // Both numbers must fit the 16-bit fields of the frame header.
    const std::pair<uint16_t, uint16_t> claims[] = {
        {1024, 1024}, {2048, 2048}, {2896, 2896}, {4096, 4096}, {8192, 8192}, {11000, 11000}, {16000, 16000},
        {16384, 16384}, {23000, 23000}, {65500, 65500}, {65500, 16}, {16, 65500},
    };
    for (const JpegBase& base : bases) {
        std::vector<uint8_t> small = EncodeBase(base, 16, 16);
        // Counted on the small file, before any empty scans are added, because the headers to
        // repeat are taken from it too.
        const int scans = CountScans(small);
        Add(files, std::string(base.name) + "-16x16.jpg", small);
        for (const auto& claim : claims) {
            std::vector<uint8_t> lying = WithFrameSize(small, claim.first, claim.second);
            const std::string stem = std::string(base.name) + "-" + Size(claim.first, claim.second);
            Add(files, stem + ".jpg", lying);
            // With a single scan the first, the last and the whole script would be the same
            // header, so the plain claim is enough.
            if (scans < 2) continue;
            // Empty scans: the first (all components, DC), the last (a
            // refinement or one component's coefficients), and the whole
            // script again and again.
            std::vector<uint8_t> first = ScanHeader(small, 0);
            std::vector<uint8_t> last = ScanHeader(small, scans - 1);
            std::vector<uint8_t> script;
            // Joins the scan headers in file order, so one repetition runs through the complete
            // script.
            for (int s = 0; s < scans; ++s) {
                std::vector<uint8_t> header = ScanHeader(small, s);
                script.insert(script.end(), header.begin(), header.end());
            }
            // The scans already present are subtracted: a file with 10 scans gets 989 more, 999 in
            // total.
            Add(files, stem + "-first999.jpg", WithEmptyScans(lying, first, 999 - scans));
            Add(files, stem + "-last999.jpg", WithEmptyScans(lying, last, 999 - scans));
            // Here the count is of whole scripts, so 99 rounds of a 10-scan script come to 990
            // scans.
            Add(files, stem + "-script99.jpg", WithEmptyScans(lying, script, 99));
        }
    }
}

// Varies file length against claimed size, for limits that grow with the number of bytes in the
// file. Here the padding supplies the length; the later photo files carry real coefficients for a
// small part of what they claim.
void AddJpegPaddedAndPhoto(std::vector<HostileFile>& files) {
    const JpegBase progressive{"prog-rgb444-huff", JpegKind::Rgb, Options(true, false, true)};
    const JpegBase gray{"prog-gray-huff", JpegKind::Gray, Options(true, false)};
    for (const JpegBase* base : {&progressive, &gray}) {
        std::vector<uint8_t> small = EncodeBase(*base, 16, 16);
        std::vector<uint8_t> last = ScanHeader(small, CountScans(small) - 1);
        // Comment padding buys a bigger allowance; the scans spend it.
        for (size_t padding : {size_t{64} << 10, size_t{1} << 20, size_t{4} << 20}) {
            for (auto claim : {std::make_pair(16000, 16000), std::make_pair(4096, 4096)}) {
                // make_pair deduces int from the literals, hence the casts back to the 16-bit
                // frame fields; the largest claim, 23000, fits.
                std::vector<uint8_t> lying = WithFrameSize(small, static_cast<uint16_t>(claim.first),
                                                           static_cast<uint16_t>(claim.second));
                const std::string stem = std::string(base->name) + "-padded" +
                                         std::to_string(padding >> 10) + "k-" +
                                         Size(static_cast<uint16_t>(claim.first), static_cast<uint16_t>(claim.second));
                // Padding is applied last because its target is the length of the whole file, with
                // the empty scans already in it.
                Add(files, stem + "-last999.jpg", PaddedTo(WithEmptyScans(lying, last, 990), padding));
                Add(files, stem + "-last5000.jpg", PaddedTo(WithEmptyScans(lying, last, 5000), padding));
            }
        }
        // Just within the allowances: the most a file of 1 MB may ask for,
        // scans that are then decoded, and a frame at the storage ceiling.
        for (auto claim : {std::make_pair(16000, 16000), std::make_pair(23000, 23000)}) {
            const uint16_t w = static_cast<uint16_t>(claim.first), h = static_cast<uint16_t>(claim.second);
            for (int extra : {4, 10}) {
                Add(files, std::string(base->name) + "-padded1024k-" + Size(w, h) + "-last" + std::to_string(extra) + ".jpg",
                    PaddedTo(WithEmptyScans(WithFrameSize(small, w, h), last, extra), size_t{1} << 20));
            }
        }
        // More scans than anything allows.
        Add(files, std::string(base->name) + "-1024x1024-last5000.jpg",
            WithEmptyScans(WithFrameSize(small, 1024, 1024), last, 5000));
    }

    // A real picture whose header was edited to claim much more.
    std::vector<uint8_t> photo = EncodeJpeg(MakeColourfulRgb(256, 192), 256, 192, JpegKind::Rgb,
                                            Options(true, false));
    Add(files, "photo-prog-256x192.jpg", photo);
    // The data covers 256 x 192 = 49,152 pixels, so even the mildest claim, 2048 x 2048, is about
    // 85 times too large.
    for (auto claim : {std::make_pair(2048, 2048), std::make_pair(11000, 11000),
                       std::make_pair(16000, 16000), std::make_pair(23000, 23000)}) {
        const uint16_t w = static_cast<uint16_t>(claim.first), h = static_cast<uint16_t>(claim.second);
        Add(files, "photo-prog-256x192-as-" + Size(w, h) + ".jpg", WithFrameSize(photo, w, h));
    }
    // The same picture in one pass instead of progressive scans; the padded colour file and the
    // 4096 x 4096 claim below reuse it.
    std::vector<uint8_t> baseline = EncodeJpeg(MakeColourfulRgb(256, 192), 256, 192, JpegKind::Rgb,
                                               Options(false, false));
    Add(files, "photo-seq-256x192-as-16000x16000.jpg", WithFrameSize(baseline, 16000, 16000));
    // Single-scan files of 1 MB claiming what that allows: every row is
    // decoded.
    std::vector<uint8_t> grey = EncodeJpeg(MakeSolid(16, 16, JpegKind::Gray, {60}), 16, 16, JpegKind::Gray,
                                           Options(false, false));
    // 16384 x 16384 pixels in 1 MB are 256 pixels for each byte of the file.
    Add(files, "seq-gray-padded1024k-16384x16384.jpg", PaddedTo(WithFrameSize(grey, 16384, 16384), size_t{1} << 20));
    Add(files, "seq-rgb-padded1024k-16384x16384.jpg",
        PaddedTo(WithFrameSize(baseline, 16384, 16384), size_t{1} << 20));
    // About 126 pixels a byte: 529 million pixels against 4 MB.
    Add(files, "seq-gray-padded4096k-23000x23000.jpg", PaddedTo(WithFrameSize(grey, 23000, 23000), size_t{4} << 20));
    Add(files, "photo-seq-256x192-as-4096x4096.jpg", WithFrameSize(baseline, 4096, 4096));
}

// Two encodings of one 96 x 64 picture feed this: `photo`, progressive, for the cuts and the table
// segments, and `seq`, sequential, for edits of the frame header, whose marker is then 0xC0.
void AddJpegDamage(std::vector<HostileFile>& files) {
    std::vector<uint8_t> photo = EncodeJpeg(MakeColourfulRgb(96, 64), 96, 64, JpegKind::Rgb, Options(true, false));
    std::vector<uint8_t> seq = EncodeJpeg(MakeColourfulRgb(96, 64), 96, 64, JpegKind::Rgb, Options(false, false));
    // The fixed cuts need a photo of at least 200 bytes. The last one removes the end marker and
    // one more byte before it. Two of the lengths depend on what the encoder produced, and since
    // the length is in the name, those names can change with it.
    for (size_t keep : {size_t{2}, size_t{20}, size_t{200}, photo.size() / 2, photo.size() - 3}) {
        std::vector<uint8_t> cut(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(keep));
        Add(files, "cut-prog-" + std::to_string(keep) + ".jpg", cut);
    }
    files.push_back({"empty.jpg", {}});
    Add(files, "text.jpg", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g', '\n'});
    Add(files, "soi-only.jpg", std::vector<uint8_t>{0xFF, 0xD8});
    Add(files, "soi-eoi.jpg", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9});

    // Tables and frame, then the end of the file: no scan at all.
    size_t firstScan = FindJpegMarker(seq, 0xDA);
    // 0xDA starts a scan, so the copy stops just before it and keeps the tables and the frame. FF
    // D9 then closes the file properly, leaving the scan as the one thing that is absent.
    std::vector<uint8_t> noScan(seq.begin(), seq.begin() + static_cast<std::ptrdiff_t>(firstScan));
    noScan.push_back(0xFF);
    noScan.push_back(0xD9);
    Add(files, "no-scan.jpg", noScan);
    Add(files, "no-scan-65500x65500.jpg", WithFrameSize(noScan, 65500, 65500));

    // Frame fields a decoder must refuse or survive.
    size_t frame = FindJpegMarker(seq, 0xC0);
    // Offsets count from the 0xFF of the frame marker: 2 is the length, 4 the precision, 5 the
    // height, 7 the width, 9 the component count, and 10 to 12 the first component's id, sampling
    // factors and quantisation table. `seq` itself stays intact for the next edit.
    auto edited = [&](size_t offset, uint8_t value) {
        std::vector<uint8_t> bytes = seq;
        bytes[frame + offset] = value;
        return bytes;
    };
    // A baseline frame allows 8 bits a sample and no other precision.
    Add(files, "frame-precision12.jpg", edited(4, 12));
    // In JPEG a height of 0 means that the number of lines follows in a later marker, which is
    // absent here; a width of 0 is never valid.
    Add(files, "frame-zero-height.jpg", WithFrameSize(seq, 96, 0));
    Add(files, "frame-zero-width.jpg", WithFrameSize(seq, 0, 64));
    // The high four bits are the horizontal factor and the low four the vertical one. 4 is the
    // largest legal factor and 0 is illegal.
    Add(files, "frame-sampling-4x4.jpg", edited(11, 0x44));
    Add(files, "frame-sampling-0.jpg", edited(11, 0x00));
    Add(files, "frame-sampling-4x4-16000x16000.jpg", WithFrameSize(edited(11, 0x44), 16000, 16000));
    std::vector<uint8_t> lossless = seq;
    // The second marker byte names the coding process: 0xC3 is lossless and 0xC5 belongs to
    // hierarchical files. The scan data stays baseline, so a decoder has to decide from the
    // marker.
    lossless[frame + 1] = 0xC3;
    Add(files, "frame-lossless.jpg", lossless);
    std::vector<uint8_t> hierarchical = seq;
    hierarchical[frame + 1] = 0xC5;
    Add(files, "frame-hierarchical.jpg", hierarchical);
    // Quantisation tables are numbered 0 to 3, so 9 names one that cannot exist.
    Add(files, "frame-quant-table-9.jpg", edited(12, 9));

    // Restart markers every MCU over a huge claim.
    JpegOptions restarts = Options(false, false);
    restarts.restartRows = 1;
    std::vector<uint8_t> restarted = EncodeJpeg(MakeColourfulRgb(32, 32), 32, 32, JpegKind::Rgb, restarts);
    Add(files, "restarts-32x32.jpg", restarted);
    Add(files, "restarts-as-16000x16000.jpg", WithFrameSize(restarted, 16000, 16000));

    // CMYK, refused only once decoded.
    JpegOptions cmykProgressive = Options(true, false);
    std::vector<uint8_t> cmyk = EncodeJpeg(MakeSolid(16, 16, JpegKind::Cmyk, {10, 200, 30, 5}), 16, 16,
                                           JpegKind::Cmyk, cmykProgressive);
    Add(files, "cmyk-prog-16x16.jpg", cmyk);
    Add(files, "cmyk-prog-11000x11000-last999.jpg",
        WithEmptyScans(WithFrameSize(cmyk, 11000, 11000), ScanHeader(cmyk, CountScans(cmyk) - 1), 990));

    // Thousands of tiny comment segments, and segments that claim to run
    // past the end.
    std::vector<uint8_t> comments;
    // FF FE 00 02 is a comment whose length covers just the length field itself. 20000 of them add
    // 80,000 bytes right behind the start marker, at offset 2.
    for (int i = 0; i < 20000; ++i) comments.insert(comments.end(), {0xFF, 0xFE, 0x00, 0x02});
    Add(files, "comments-20000.jpg", InsertBytes(seq, 2, comments));
    // An APP1 segment that claims 65535 bytes where three are left, its length field included.
    Add(files, "segment-past-end.jpg", std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 0x00});
    // `noScan` ends with the two bytes FF D9, so size - 2 puts the scan marker in front of them.
    // Its length of 0xFFF0 reaches far beyond the end.
    Add(files, "scan-past-end.jpg", InsertBytes(noScan, noScan.size() - 2, {0xFF, 0xDA, 0xFF, 0xF0}));
    // Table segments between every empty scan.
    size_t dht = FindJpegMarker(photo, 0xC4);
    if (dht != std::string::npos) {
        // The length counts its own two bytes but not the marker, so the whole segment is 2 +
        // length bytes: a length of 31 means copying 33.
        size_t length = static_cast<size_t>(photo[dht + 2]) << 8 | photo[dht + 3];
        std::vector<uint8_t> table(photo.begin() + static_cast<std::ptrdiff_t>(dht),
                                   photo.begin() + static_cast<std::ptrdiff_t>(dht + 2 + length));
        std::vector<uint8_t> tableAndScan = table;
        std::vector<uint8_t> scan = ScanHeader(photo, 0);
        // Table and scan header form one unit, so each of the 900 repetitions makes the decoder
        // load a table again before it starts a scan.
        tableAndScan.insert(tableAndScan.end(), scan.begin(), scan.end());
        Add(files, "tables-between-scans-11000x11000.jpg",
            WithEmptyScans(WithFrameSize(photo, 11000, 11000), tableAndScan, 900));
    }
}

// ---- BMP

std::vector<uint8_t> Claiming(std::vector<uint8_t> bytes, int32_t width, int32_t height) {
    // In the 40-byte info header behind the 14-byte file header, width is at 18 and height at 22.
    // The 12-byte OS/2 header is laid out differently, so those files are patched separately.
    // `bytes` is a copy, and the caller's file stays as it was.
    PutLe32(bytes, 18, static_cast<uint32_t>(width));
    PutLe32(bytes, 22, static_cast<uint32_t>(height));
    return bytes;
}

// Each link is a header's position and the next position it names; the header at offset 0 names
// `first`. Links are written in order, over whatever is already at that position.
std::vector<uint8_t> ArrayChain(const std::vector<uint8_t>& bitmap, uint32_t first,
                                const std::vector<std::pair<uint32_t, uint32_t>>& links) {
    std::vector<uint8_t> bytes = PrependArrayHeader(bitmap, first);
    for (const auto& link : links) {
        std::vector<uint8_t> header = PrependArrayHeader({}, link.second);
        // Growing comes before the copy, which needs the room: a link at 200 takes 14 bytes and so
        // a file of at least 214.
        if (bytes.size() < link.first + header.size()) bytes.resize(link.first + header.size(), 0);
        std::memcpy(bytes.data() + link.first, header.data(), header.size());
    }
    return bytes;
}

void AddBmpArrays(std::vector<HostileFile>& files) {
    // A row of 3 pixels takes 9 bytes, padded to 12, so the bitmap has 14 + 40 + 24 = 78 bytes, or
    // 92 with an array header. The chains below start at 200, clear of the picture.
    std::vector<uint8_t> small = BmpBuilder(3, 2, 24).Pixel(0, 0, 0xFF0000).Pixel(2, 1, 0x00FF00).Build();
    // Values around the 32-bit limits. Adding the 14 header bytes wraps 0xFFFFFFFE round to 12 and
    // takes 0x7FFFFFF2 to 0x80000000, negative as a signed number; 0x10000 is plainly past the
    // end.
    for (uint32_t next : {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFFu, 0x7FFFFFF2u, 0x10000u}) {
        char name[64];
        std::snprintf(name, sizeof name, "array-next-%08x.bmp", next);
        Add(files, name, PrependArrayHeader(small, next));
    }
    // Next header exactly at and just short of the end of the file.
    std::vector<uint8_t> atEnd = PrependArrayHeader(small, 0);
    // The next-header position is at offset 6, behind "BA" and a 4-byte size. With 92 bytes it
    // becomes 92, where nothing is left, and then 88, where 4 of the 14 header bytes remain.
    PutLe32(atEnd, 6, static_cast<uint32_t>(atEnd.size()));
    Add(files, "array-next-at-end.bmp", atEnd);
    PutLe32(atEnd, 6, static_cast<uint32_t>(atEnd.size() - 4));
    Add(files, "array-next-straddles-end.bmp", atEnd);
    // The first chain settles on one header that names itself; the second goes back and forth
    // between 200 and 220. Neither comes to an end without a limit on steps.
    Add(files, "array-loop-self.bmp", ArrayChain(small, 200, {{200, 200}}));
    Add(files, "array-loop-two.bmp", ArrayChain(small, 200, {{200, 220}, {220, 200}}));
    Add(files, "array-loop-first.bmp", ArrayChain(small, 200, {{200, 0}}));
    for (int length : {63, 64, 65, 1000}) {
        std::vector<std::pair<uint32_t, uint32_t>> chain;
        for (int i = 0; i < length; ++i) {
            // Headers follow each other directly and the last names 0, which ends the chain. With
            // a length of 3 the steps are 200, 214, 228, 0.
            uint32_t at = 200 + static_cast<uint32_t>(i) * 14;
            chain.push_back({at, i + 1 < length ? at + 14 : 0});
        }
        Add(files, "array-chain-" + std::to_string(length) + ".bmp", ArrayChain(small, 200, chain));
    }
    // Two images: the second array header points at another bitmap.
    std::vector<uint8_t> two = PrependArrayHeader(small, static_cast<uint32_t>(small.size() + 14));
    // Appended at small.size() + 14, the very position the first header names, so the chain leads
    // to a valid second header and a much wider bitmap.
    std::vector<uint8_t> second = PrependArrayHeader(BmpBuilder(64000, 1, 1).Build(), 0);
    two.insert(two.end(), second.begin(), second.end());
    Add(files, "array-two-images.bmp", two);
    Add(files, "array-only.bmp", PrependArrayHeader({}, 0));
    Add(files, "array-then-array.bmp", PrependArrayHeader(PrependArrayHeader({}, 0), 0));
}

void AddBmpClaims(std::vector<HostileFile>& files) {
    struct Kind {
        uint16_t bits;
        int palette;
    };
    // The depths 1, 4 and 8 come with a full palette of 2, 16 and 256 entries. The second row
    // holds depths other than the usual six, without a palette.
    const Kind kinds[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0},
                          {0, 0}, {2, 0}, {3, 0}, {64, 0}, {65535, 0}};
    const std::pair<int32_t, int32_t> claims[] = {
        {64000, 64000}, {16384, 16384}, {8192, 8192}, {64000, 1}, {1, 64000}, {4096, 4096},
    };
    for (const Kind& kind : kinds) {
        BmpBuilder builder(4, 4, kind.bits);
        if (kind.palette > 0) {
            std::vector<uint32_t> palette;
            // The factor copies i into the three channels, giving greys: 1 becomes 0x010101 and
            // 255 becomes 0xFFFFFF.
            for (int i = 0; i < kind.palette; ++i) palette.push_back(static_cast<uint32_t>(i) * 0x010101u);
            builder.Palette(palette);
        }
        std::vector<uint8_t> small = builder.Build();
        Add(files, "bits" + std::to_string(kind.bits) + "-4x4.bmp", small);
        for (const auto& claim : claims) {
            Add(files, "bits" + std::to_string(kind.bits) + "-" + std::to_string(claim.first) + "x" +
                           std::to_string(claim.second) + ".bmp",
                Claiming(small, claim.first, claim.second));
        }
    }
    // Half the pixel data of a bigger picture: the least a file may hold.
    std::vector<uint8_t> half = BmpBuilder(2048, 2, 24).Build();
    // 54 is the two headers. A row is 2048 x 3 = 6144 bytes and needs no padding, so 1024 rows are
    // exactly half of the 2048 claimed.
    half.resize(54 + 2048u * 3u * 1024u, 0x40);
    Add(files, "rgb24-2048x2048-half-present.bmp", Claiming(half, 2048, 2048));
    std::vector<uint8_t> third = half;
    // 680 of 2048 rows is just under a third, so this file falls below the half above.
    third.resize(54 + 2048u * 3u * 680u);
    Add(files, "rgb24-2048x2048-third-present.bmp", Claiming(third, 2048, 2048));

    // Two palette entries put the pixels at 54 + 8 = 62, and 16 pixel bytes make 78 in total. The
    // edits below rely on this layout: 10 is the data offset, 14 the info size, 18 and 22 the
    // sides, 30 the compression and 46 the colours used.
    std::vector<uint8_t> base = BmpBuilder(4, 4, 8).ColoursUsed(2).Palette({0, 0xFFFFFF}).Build();
    auto edited32 = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = base;
        PutLe32(bytes, offset, value);
        return bytes;
    };
    Add(files, "data-offset-ffffffff.bmp", edited32(10, 0xFFFFFFFFu));
    Add(files, "data-offset-past-end.bmp", edited32(10, 100000));
    Add(files, "data-offset-zero.bmp", edited32(10, 0));
    Add(files, "colours-used-ffffffff.bmp", edited32(46, 0xFFFFFFFFu));
    Add(files, "colours-used-300.bmp", edited32(46, 300));
    // A negative height is legal and means rows stored from the top down.
    Add(files, "height-negative.bmp", edited32(22, static_cast<uint32_t>(-4)));
    // The lowest signed 32-bit value, whose positive counterpart does not fit in 32 bits.
    Add(files, "height-min.bmp", edited32(22, 0x80000000u));
    Add(files, "width-zero.bmp", edited32(18, 0));
    Add(files, "compression-rle8.bmp", edited32(30, 1));
    Add(files, "info-size-108.bmp", edited32(14, 108));
    Add(files, "info-size-ffffffff.bmp", edited32(14, 0xFFFFFFFFu));
    std::vector<uint8_t> os2 = BmpBuilder(4, 4, 8).Os2().Palette(std::vector<uint32_t>(256, 0x123456)).Build();
    std::vector<uint8_t> os2Huge = os2;
    // The OS/2 sides are 16-bit fields at 18 and 20. 64000 fits when read as unsigned but is -1536
    // when read as signed; likewise 65535 turns into -1.
    PutLe16(os2Huge, 18, 64000);
    PutLe16(os2Huge, 20, 64000);
    Add(files, "os2-64000x64000.bmp", os2Huge);
    std::vector<uint8_t> os2Wide = os2;
    PutLe16(os2Wide, 18, 65535);
    Add(files, "os2-width-65535.bmp", os2Wide);
    // The cuts fall on and inside the parts of `base`: 14 ends the file header, 18 the info size,
    // 30 comes right after the bit count, and 57 and 60 are in the middle of the first and second
    // palette entries.
    for (size_t keep : {size_t{0}, size_t{2}, size_t{14}, size_t{18}, size_t{30}, size_t{57}, size_t{60}}) {
        std::vector<uint8_t> cut(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(std::min(keep, base.size())));
        Add(files, "cut-" + std::to_string(keep) + ".bmp", cut);
    }
    files.push_back({"empty.bmp", {}});
}

// ---- Importer files

std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> chunk;
    PutBe32(chunk, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    chunk.insert(chunk.end(), typed.begin(), typed.end());
    PutBe32(chunk, Crc32(typed.data(), typed.size()));
    return chunk;
}

// ---- Store

std::vector<uint8_t> SmallJpeg() {
    return EncodeJpeg(MakeColourfulRgb(24, 16), 24, 16, JpegKind::Rgb);
}

// One archive member as BuildZip writes it. Unless crcSet or sizeSet is true, checksum and size
// are worked out from `bytes`; the separate flags let 0 be claimed as well. `size` is the
// uncompressed size, and the compressed size written is the real length whatever the method.
struct ZipEntry {
    std::string name;
    std::vector<uint8_t> bytes;
    uint16_t method = 0;
    uint32_t crc = 0;
    bool crcSet = false;
    uint32_t size = 0;
    bool sizeSet = false;
};

// Local headers and data go to `zip` while the matching directory records collect in `central`,
// which is appended afterwards. Offsets count from the start of the zip, not from that of a
// program it is later attached to.
std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries) {
    std::vector<uint8_t> zip;
    std::vector<uint8_t> central;
    for (const ZipEntry& entry : entries) {
        const uint32_t crc = entry.crcSet ? entry.crc : Crc32(entry.bytes.data(), entry.bytes.size());
        const uint32_t size = entry.sizeSet ? entry.size : static_cast<uint32_t>(entry.bytes.size());
        // Taken before the local header is appended, so it is where this entry begins.
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        // These 26 bytes are the same in the local and the central record, so a false checksum or
        // size appears in both and the two agree.
        auto common = [&](std::vector<uint8_t>& out) {
            AppendLe16(out, 20);            // version needed
            AppendLe16(out, 0);             // flags
            AppendLe16(out, entry.method);
            AppendLe16(out, 0);             // time
            AppendLe16(out, 0x21);          // date
            AppendLe32(out, crc);
            AppendLe32(out, static_cast<uint32_t>(entry.bytes.size()));
            AppendLe32(out, size);
            AppendLe16(out, static_cast<uint16_t>(entry.name.size()));
            AppendLe16(out, 0);             // extra
        };
        AppendLe32(zip, 0x04034b50);
        common(zip);
        zip.insert(zip.end(), entry.name.begin(), entry.name.end());
        zip.insert(zip.end(), entry.bytes.begin(), entry.bytes.end());

        AppendLe32(central, 0x02014b50);
        AppendLe16(central, 20);            // made by
        common(central);
        AppendLe16(central, 0);             // comment
        AppendLe16(central, 0);             // disk
        AppendLe16(central, 0);             // internal attributes
        AppendLe32(central, 0);             // external attributes
        AppendLe32(central, offset);
        central.insert(central.end(), entry.name.begin(), entry.name.end());
    }
    // Noted before the directory is appended; the end record needs the directory's start as well
    // as its size.
    const uint32_t centralAt = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    // The end record: two disk numbers, the entry count for this disk and in total, the
    // directory's size and offset, and an empty comment. That makes 22 bytes, and
    // HostileStoreFiles finds fields by counting back from the end with this number.
    AppendLe32(zip, 0x06054b50);
    AppendLe16(zip, 0);
    AppendLe16(zip, 0);
    AppendLe16(zip, static_cast<uint16_t>(entries.size()));
    AppendLe16(zip, static_cast<uint16_t>(entries.size()));
    AppendLe32(zip, static_cast<uint32_t>(central.size()));
    AppendLe32(zip, centralAt);
    AppendLe16(zip, 0);
    return zip;
}

std::vector<uint8_t> Program() {
    std::vector<uint8_t> program = {0x7F, 'E', 'L', 'F'};
    // The ELF magic is followed by a constant filler, so no zip signature can turn up in the 256
    // bytes by chance.
    program.resize(256, 0x90);
    return program;
}

// The offsets in the zip are not shifted by the 256 program bytes, so a reader has to work out
// where the archive starts from the end record.
std::vector<uint8_t> WithZip(const std::vector<ZipEntry>& entries) {
    std::vector<uint8_t> bytes = Program();
    std::vector<uint8_t> zip = BuildZip(entries);
    bytes.insert(bytes.end(), zip.begin(), zip.end());
    return bytes;
}

// Leaves the flags unset, so the entry is honest until a caller changes it.
ZipEntry Entry(std::string name, std::vector<uint8_t> bytes) {
    ZipEntry entry;
    entry.name = std::move(name);
    entry.bytes = std::move(bytes);
    return entry;
}

}  // namespace

// The CRC-32 of zip and PNG, one table lookup a byte. Passing an earlier result as `crc` continues
// it over more data, because the inversion on entry cancels the one on return. The first call
// fills the shared table without a lock, so it must not overlap with another call.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            // Eight steps, each shifting one bit out and applying the polynomial if that bit was
            // 1. For n = 128 the 1 comes out in the last step, so the entry is the polynomial
            // 0xEDB88320 itself.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        ready = true;
    }
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// WithZip for a prefix of the caller's choice. File names become entry names, and checksums and
// sizes are true, so whatever is wrong lies in the files themselves.
std::vector<uint8_t> ProgramWithArchive(const std::vector<uint8_t>& prefix,
                                        const std::vector<HostileFile>& entries) {
    std::vector<ZipEntry> zipEntries;
    for (const HostileFile& file : entries) zipEntries.push_back(Entry(file.name, file.bytes));
    std::vector<uint8_t> bytes = prefix;
    std::vector<uint8_t> zip = BuildZip(zipEntries);
    bytes.insert(bytes.end(), zip.begin(), zip.end());
    return bytes;
}

// The picture data is the same 32 bytes whatever is claimed, and the chunk checksums are right, so
// a reader gets past the header before it finds the data short.
std::vector<uint8_t> ClaimingPng(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, width);
    PutBe32(header, height);
    // The header wants depth before colour type, the reverse of the parameter order. The three
    // zeros are the compression, filter and interlace methods.
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    std::vector<uint8_t> ihdr = PngChunk("IHDR", header);
    png.insert(png.end(), ihdr.begin(), ihdr.end());
    // zlib stream: one stored block of 32 zero bytes, adler32 of them.
    std::vector<uint8_t> z = {0x78, 0x01, 0x01, 32, 0, static_cast<uint8_t>(~32), 0xFF};
    z.insert(z.end(), 32, 0);
    PutBe32(z, 32u << 16 | 1u);  // adler32 of 32 zeros: a = 1, b = 32
    std::vector<uint8_t> idat = PngChunk("IDAT", z);
    png.insert(png.end(), idat.begin(), idat.end());
    std::vector<uint8_t> iend = PngChunk("IEND", {});
    png.insert(png.end(), iend.begin(), iend.end());
    return png;
}

std::vector<uint8_t> TextChunkClaimingPng() {
    std::vector<uint8_t> png = ClaimingPng(8, 8);
    std::vector<uint8_t> text;
    PutBe32(text, 0x7FFFFFFFu);
    text.insert(text.end(), {'t', 'E', 'X', 't', 'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    // 33 is the 8-byte signature plus the 25-byte header chunk. The text chunk has no checksum of
    // its own, and its claimed length swallows the chunks behind it.
    png.insert(png.begin() + 33, text.begin(), text.end());   // after the header
    return png;
}

// Screen and image sizes are separate fields in a GIF, so a caller can make either one large. The
// data holds a single pixel in any case.
std::vector<uint8_t> ClaimingGif(uint16_t screenW, uint16_t screenH, uint16_t imageW, uint16_t imageH) {
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    AppendLe16(gif, screenW);
    AppendLe16(gif, screenH);
    gif.insert(gif.end(), {0x80, 0, 0});  // global table of 2 colours
    gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});
    gif.push_back(0x2C);
    AppendLe16(gif, 0);
    AppendLe16(gif, 0);
    AppendLe16(gif, imageW);
    AppendLe16(gif, imageH);
    gif.push_back(0);
    // Codes are three bits wide, read from the low end of 0x44, 0x01: 4 clears the table, 0 is the
    // pixel, 5 ends the data. The 2 before them is the block's length and the closing 0 ends the
    // blocks.
    gif.insert(gif.end(), {2, 2, 0x44, 0x01, 0});  // code size 2, clear + a pixel
    gif.push_back(0x3B);
    return gif;
}

std::vector<uint8_t> ClaimingTiff(uint32_t width, uint32_t height, uint32_t stripBytes) {
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0};
    AppendLe32(tiff, 8);
    const uint16_t entries = 8;
    AppendLe16(tiff, entries);
    // The header, entry count, eight 12-byte entries and the closing 4-byte offset come to 8 + 2 +
    // 96 + 4 = 110, where the pixels start. The entry count must match the calls below or this
    // offset is wrong.
    const uint32_t dataAt = 8 + 2 + entries * 12 + 4;
    // Type 3 is a 16-bit value and 4 a 32-bit one. In little-endian order a 16-bit value sits in
    // the first two bytes of the field, so one 32-bit write suits both. TIFF wants the tags in
    // ascending order.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        AppendLe16(tiff, tag);
        AppendLe16(tiff, type);
        AppendLe32(tiff, 1);
        AppendLe32(tiff, value);
    };
    entry(256, 4, width);        // ImageWidth
    entry(257, 4, height);       // ImageLength
    entry(258, 3, 8);            // BitsPerSample
    entry(259, 3, 1);            // Compression: none
    entry(262, 3, 1);            // Photometric: black is zero
    entry(273, 4, dataAt);       // StripOffsets
    entry(278, 4, height);       // RowsPerStrip
    entry(279, 4, stripBytes);   // StripByteCounts
    AppendLe32(tiff, 0);
    tiff.insert(tiff.end(), 64, 0x80);
    return tiff;
}

std::vector<HostileFile> HostileJpegFiles() {
    std::vector<HostileFile> files;
    AddJpegClaims(files);
    AddJpegPaddedAndPhoto(files);
    AddJpegDamage(files);
    return files;
}

std::vector<HostileFile> HostileBmpFiles() {
    std::vector<HostileFile> files;
    AddBmpArrays(files);
    AddBmpClaims(files);
    return files;
}

// Runs the same claimed sizes through each import format, then adds cuts, a damaged checksum and
// contents that do not match the file name.
std::vector<HostileFile> HostileImportFiles() {
    std::vector<HostileFile> files;
    const std::pair<uint32_t, uint32_t> claims[] = {
        {16, 16}, {6000, 6000}, {8192, 8192}, {32768, 32768}, {65535, 65535},
        {0x7FFFFFFF, 1}, {1, 0x7FFFFFFF}, {0, 16},
    };
    for (const auto& claim : claims) {
        const std::string size = std::to_string(claim.first) + "x" + std::to_string(claim.second);
        Add(files, "claim-" + size + ".png", ClaimingPng(claim.first, claim.second));
        Add(files, "claim-rgba-" + size + ".png", ClaimingPng(claim.first, claim.second, 6));
        Add(files, "claim-" + size + ".tif", ClaimingTiff(claim.first, claim.second, 64));
        // The strip claims nearly 4 GB where 64 bytes exist. Added to the data offset of 110 in 32
        // bits, the count wraps round to 94, which lies within the file.
        Add(files, "claim-hugestrip-" + size + ".tif", ClaimingTiff(claim.first, claim.second, 0xFFFFFFF0u));
        // GIF sizes have 16 bits. A cast would turn 0x7FFFFFFF into 65535 and the file name would
        // no longer be true.
        if (claim.first <= 65535 && claim.second <= 65535) {
            const uint16_t w = static_cast<uint16_t>(claim.first), h = static_cast<uint16_t>(claim.second);
            Add(files, "screen-" + size + ".gif", ClaimingGif(w, h, 1, 1));
            Add(files, "image-" + size + ".gif", ClaimingGif(1, 1, w, h));
        }
    }
    // A text chunk claiming 2 GB behind an 8 x 8 header.
    files.push_back({"text-chunk-2g.png", TextChunkClaimingPng()});
    // Deep samples: 16-bit colour of 8192 x 8192 inflates 512 MB.
    Add(files, "claim-rgba16-8192x8192.png", ClaimingPng(8192, 8192, 6, 16));
    // One channel instead of four: 8192 x 8192 x 2 bytes, 128 MB.
    Add(files, "claim-grey16-8192x8192.png", ClaimingPng(8192, 8192, 0, 16));
    std::vector<uint8_t> png = ClaimingPng(16, 16);
    // 8 keeps the signature alone, 20 ends after the width, 33 after the complete header chunk,
    // and the last cut removes the final checksum and one letter of the closing chunk's type.
    for (size_t keep : {size_t{8}, size_t{20}, size_t{33}, png.size() - 5}) {
        Add(files, "cut-" + std::to_string(keep) + ".png",
            std::vector<uint8_t>(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(keep)));
    }
    std::vector<uint8_t> badCrc = png;
    // Byte 29 is the first of the header chunk's checksum: 8 + 4 + 4 + 13. Flipping its bits is
    // certain to change it.
    badCrc[29] ^= 0xFF;
    Add(files, "bad-crc.png", badCrc);
    Add(files, "jpeg-named.png", SmallJpeg());
    files.push_back({"empty.gif", {}});
    // Found by fuzzing: Qt reads its size as 1 x 10256 and then decodes it
    // into a canvas of 24833 x 10256 (1 GB).
    files.push_back({"canvas-larger-than-announced.gif",
                     {0x47, 0x49, 0x46, 0x00, 0x39, 0x00, 0x01, 0x61, 0x10, 0x28, 0x80, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0xff, 0xff, 0xf7, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x32,
                      0x00, 0x02, 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x02, 0x44, 0x00, 0x05, 0x00,
                      0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0x01, 0x7a, 0x2c, 0x00, 0x00, 0x00,
                      0x00, 0xff, 0xff, 0xff, 0xff, 0x00, 0x02, 0x02, 0x00, 0x3b, 0x44, 0x01, 0x00, 0x3b}});
    return files;
}

std::vector<HostileFile> HostilePrefsFiles() {
    std::vector<HostileFile> files;
    // The numbers are kept as raw IEEE 754 bits, so that NaN, infinity and denormals reach the
    // file exactly, without passing through float arithmetic.
    struct Value {
        const char* name;
        uint32_t seconds;
        uint32_t fade;
    };
    const Value values[] = {
        {"fade-1e30", 0x40A00000u, 0x7149F2CAu},      // 5.0, 1e30
        {"fade-max", 0x40A00000u, 0x7F7FFFFFu},
        {"fade-nan", 0x40A00000u, 0x7FC00000u},
        {"fade-negative", 0x40A00000u, 0xC2C80000u},  // -100
        {"fade-denormal", 0x40A00000u, 0x00000001u},
        {"seconds-1e30", 0x7149F2CAu, 0x40000000u},
        {"seconds-inf", 0x7F800000u, 0x40000000u},
        {"seconds-minus-zero", 0x80000000u, 0x40000000u},
        {"seconds-denormal", 0x00000001u, 0x00000000u},
    };
    for (const Value& value : values) {
        // A file of 148 bytes, zero except for the two numbers at 4 and 8 and the six bytes from
        // 12 to 17. Those become 236, 21, 62, 103, 144 and 185, none of them a plain 0 or 1.
        std::vector<uint8_t> bytes(148, 0);
        PutLe32(bytes, 4, value.seconds);
        PutLe32(bytes, 8, value.fade);
        for (size_t i = 12; i < 18; ++i) bytes[i] = static_cast<uint8_t>(i * 41);
        Add(files, std::string(value.name) + ".dat", bytes);
    }
    // Read as floats, the numbers at 4 and 8 are NaN here too.
    std::vector<uint8_t> ones(148, 0xFF);
    Add(files, "all-ff.dat", ones);
    Add(files, "long-4096.dat", std::vector<uint8_t>(4096, 0x41));
    return files;
}

// Files made of a program and the archive attached to it. Most are variations of `good` or hold
// one dishonest entry, so each tests a single field.
std::vector<HostileFile> HostileStoreFiles() {
    std::vector<HostileFile> files;
    const std::vector<uint8_t> jpeg = SmallJpeg();
    const std::vector<uint8_t> good = WithZip({Entry("RT_RCDATA/0", jpeg), Entry("RT_RCDATA/1", jpeg)});
    Add(files, "store-good.bin", good);
    Add(files, "store-none.bin", Program());
    // 1 and 10 damage the end record and 22 removes exactly that. 60 also takes 38 bytes of the
    // last directory record, which has 46 bytes and an 11-character name.
    for (size_t cut : {size_t{1}, size_t{10}, size_t{22}, size_t{60}, good.size() / 2}) {
        Add(files, "store-cut-" + std::to_string(cut) + ".bin",
            std::vector<uint8_t>(good.begin(), good.end() - static_cast<std::ptrdiff_t>(cut)));
    }

    ZipEntry badCrc = Entry("RT_RCDATA/0", jpeg);
    badCrc.crc = 0x12345678;
    badCrc.crcSet = true;
    Add(files, "store-bad-crc.bin", WithZip({badCrc}));
    // The entry is stored uncompressed, so its two sizes ought to be equal. Here the uncompressed
    // one claims almost 4 GB, while further down `liesSmall` claims 3 bytes for a longer picture.
    ZipEntry liesLarge = Entry("RT_RCDATA/0", jpeg);
    liesLarge.size = 0xFFFFFFF0u;
    liesLarge.sizeSet = true;
    Add(files, "store-size-4g.bin", WithZip({liesLarge}));
    ZipEntry liesSmall = Entry("RT_RCDATA/0", jpeg);
    liesSmall.size = 3;
    liesSmall.sizeSet = true;
    Add(files, "store-size-short.bin", WithZip({liesSmall}));
    // 64 bytes claiming to inflate to 1 GB would be a ratio of about 16.8 million, whereas deflate
    // reaches roughly 1032 at best.
    ZipEntry deflated = Entry("RT_RCDATA/0", std::vector<uint8_t>(64, 0xAB));
    deflated.method = 8;
    deflated.size = 1u << 30;
    deflated.sizeSet = true;
    Add(files, "store-deflate-garbage.bin", WithZip({deflated}));
    ZipEntry unknownMethod = Entry("RT_RCDATA/0", jpeg);
    unknownMethod.method = 99;
    Add(files, "store-method-99.bin", WithZip({unknownMethod}));
    // Names near the expected pattern: a leading zero, a minus sign, no number, no folder, and a
    // number too large for 32 bits. Entry 2 has no data, and 3 appears twice.
    Add(files, "store-names.bin",
        WithZip({Entry("RT_RCDATA/00", jpeg), Entry("RT_RCDATA/-1", jpeg), Entry("RT_RCDATA/", jpeg),
                 Entry("/0", jpeg), Entry("RT_RCDATA/9999999999", jpeg), Entry("RT_RCDATA/2", {}),
                 Entry("RT_RCDATA/3", jpeg), Entry("RT_RCDATA/3", SmallJpeg())}));
    std::vector<ZipEntry> many;
    for (int i = 0; i < 300; ++i) many.push_back(Entry("RT_RCDATA/" + std::to_string(i), {0xFF, 0xD8}));
    Add(files, "store-300-entries.bin", WithZip(many));

    // End record fields that lie.
    auto endEdited = [&](size_t fromEnd, uint32_t value, int bytes) {
        std::vector<uint8_t> out = good;
        size_t at = out.size() - 22 + fromEnd;
        if (bytes == 2) PutLe16(out, at, static_cast<uint16_t>(value));
        else PutLe32(out, at, value);
        return out;
    };
    Add(files, "store-end-count-65535.bin", endEdited(10, 65535, 2));
    Add(files, "store-end-central-size-huge.bin", endEdited(12, 0x7FFFFFFFu, 4));
    // In zip this value also means that the real offset is in a zip64 record, which these files do
    // not have; 65535 as the entry count works the same way.
    Add(files, "store-end-central-offset-ffffffff.bin", endEdited(16, 0xFFFFFFFFu, 4));
    Add(files, "store-end-central-offset-0.bin", endEdited(16, 0, 4));
    Add(files, "store-end-comment-long.bin", endEdited(20, 65535, 2));
    std::vector<uint8_t> commented = good;
    // The length is patched first, since size - 2 addresses that field only while the record is
    // still last. Length and comment agree, so this archive is valid, with its end record 5 bytes
    // further from the end.
    PutLe16(commented, commented.size() - 2, 5);
    commented.insert(commented.end(), {'h', 'e', 'l', 'l', 'o'});
    Add(files, "store-end-comment.bin", commented);
    // Central directory offsets that point into the program.
    std::vector<uint8_t> wrongOffset = good;
    const uint8_t* end = good.data() + good.size() - 22;
    // Reads the directory's offset from the end record, low byte first, and adds the program's
    // length because the offset counts from the start of the archive.
    size_t central = Program().size() + (static_cast<size_t>(end[16]) | static_cast<size_t>(end[17]) << 8 |
                                         static_cast<size_t>(end[18]) << 16 | static_cast<size_t>(end[19]) << 24);
    // The local header offset is at 42 in the 46-byte directory record, so the first entry now
    // points almost 4 GB away while the directory itself can still be read.
    if (central + 46 <= wrongOffset.size()) PutLe32(wrongOffset, central + 42, 0xFFFFFF00u);
    Add(files, "store-local-offset-wild.bin", wrongOffset);
    // Only an end record.
    std::vector<uint8_t> onlyEnd = Program();
    // With no entries the archive is just the 22-byte end record, for a file of 278 bytes.
    std::vector<uint8_t> empty = BuildZip({});
    onlyEnd.insert(onlyEnd.end(), empty.begin(), empty.end());
    Add(files, "store-empty-archive.bin", onlyEnd);
    return files;
}

}  // namespace testing_support
