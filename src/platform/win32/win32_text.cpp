// Text in the program's font, drawn by GDI. GDI draws only into its own
// bitmaps, so the caller's pixels go through a DIB section and back.

#include <cstring>
#include <cwchar>

#include "platform/wide_text.h"
#include "platform/win32/win32_backend_impl.h"

namespace w32 {

namespace {

constexpr int32_t kMaxTextPixels = 1024;

// The dialogs' face ("MS Sans Serif" maps to it), smoothed, `pixelHeight`
// pixels from the top of its capitals' accents to the bottom of descenders.
HFONT MakeFont(int32_t pixelHeight) {
    LOGFONTW face{};
    // A negative height makes GDI match the character height, which is the cell height less its
    // internal leading. The tmHeight that MeasureText reports can therefore be larger than
    // pixelHeight.
    face.lfHeight = -pixelHeight;
    face.lfWeight = FW_NORMAL;
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfQuality = ANTIALIASED_QUALITY;
    // The structure starts zeroed and the copy stops one short of the array, so the name keeps its
    // terminator.
    std::wcsncpy(face.lfFaceName, L"MS Shell Dlg", LF_FACESIZE - 1);
    return CreateFontIndirectW(&face);
}

// A memory device context with the font selected; undone when it ends.
class CTextContext {
public:
    explicit CTextContext(int32_t pixelHeight)
        : dc_(CreateCompatibleDC(nullptr)), font_(MakeFont(pixelHeight)) {
        if (dc_ != nullptr && font_ != nullptr) {
            oldFont_ = SelectObject(dc_, font_);
        }
    }
    ~CTextContext() {
        // GDI does not delete a font that is still selected into a device context, so the old font
        // goes back first.
        if (dc_ != nullptr && oldFont_ != nullptr) SelectObject(dc_, oldFont_);
        if (font_ != nullptr) DeleteObject(font_);
        if (dc_ != nullptr) DeleteDC(dc_);
    }
    CTextContext(const CTextContext&) = delete;
    CTextContext& operator=(const CTextContext&) = delete;
    // oldFont_ is set just when the context and the font both exist and the selection worked, so
    // this covers all three.
    bool Ok() const { return dc_ != nullptr && oldFont_ != nullptr; }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ oldFont_ = nullptr;
};

}  // namespace

// The width comes from the text, the height from the font alone, so lines of one pixelHeight share
// a height. Both outputs stay untouched on failure.
bool Win32Backend::MeasureText(const std::string& text, int32_t pixelHeight, int32_t* width, int32_t* height) {
    if (pixelHeight < 1 || pixelHeight > kMaxTextPixels || width == nullptr || height == nullptr) {
        return false;
    }
    CTextContext context(pixelHeight);
    if (!context.Ok()) return false;
    const std::wstring line = plat::WideText(text);
    SIZE size{};
    TEXTMETRICW metrics{};
    if (!GetTextExtentPoint32W(context.Dc(), line.c_str(), static_cast<int>(line.size()), &size) ||
        !GetTextMetricsW(context.Dc(), &metrics)) {
        return false;
    }
    *width = size.cx;
    *height = metrics.tmHeight;
    return true;
}

bool Win32Backend::RenderText(const std::string& text, int32_t pixelHeight, uint32_t colour, uint8_t* pixels,
                              int32_t width, int32_t height, int32_t stride, int32_t x, int32_t y) {
    // The product is taken in 64 bits because width * 4 can overflow int32_t. Passing this test
    // also means the stride is positive.
    if (pixelHeight < 1 || pixelHeight > kMaxTextPixels || pixels == nullptr || width < 1 || height < 1 ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
        return false;
    }
    CTextContext context(pixelHeight);
    if (!context.Ok()) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(context.Dc(), &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    if (bitmap == nullptr || memory == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return false;
    }
    uint8_t* bits = static_cast<uint8_t*>(memory);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The caller's pixels go in first so that the smoothed glyph edges blend with the picture
    // already there. Rows of 32-bit pixels need no padding in a DIB, so rowBytes is its exact
    // stride.
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(bits + row * rowBytes, pixels + static_cast<intptr_t>(row) * stride, rowBytes);
    }
    HGDIOBJ oldBitmap = SelectObject(context.Dc(), bitmap);
    SetBkMode(context.Dc(), TRANSPARENT);
    // The colour is 0xRRGGBB, while RGB() puts red in the low byte: 0xFF8000 gives RGB(255, 128,
    // 0), stored as 0x0080FF.
    SetTextColor(context.Dc(), RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    const std::wstring line = plat::WideText(text);
    const bool drawn = TextOutW(context.Dc(), x, y, line.c_str(), static_cast<int>(line.size())) != 0;
    // GDI may batch its drawing, so it must be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    for (int32_t row = 0; row < height; ++row) {
        std::memcpy(pixels + static_cast<intptr_t>(row) * stride, bits + row * rowBytes, rowBytes);
    }
    // The bitmap has to leave the context before it can be deleted; the context itself ends later,
    // with its destructor.
    SelectObject(context.Dc(), oldBitmap);
    DeleteObject(bitmap);
    return drawn;
}

}  // namespace w32
