/*
 * Draws a slide's file name into the lower left corner of the screen image. CPlayer::DrawFileName
 * checks the settings, CaptionText cuts the name from the path, and DrawCaption has FittedText
 * shorten it, darkens a band and renders the text there. Measuring comes before darkening, so a
 * caption that cannot be laid out leaves the picture untouched.
 */
#include "player/file_name_caption.h"

#include <cstring>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "imaging/navigator.h"
#include "platform/platform.h"
#include "player/player.h"

namespace {

constexpr uint32_t kCaptionColour = 0xF2F2F2;
constexpr const char* kEllipsis = "\xE2\x80\xA6";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Start offsets of the UTF-8 characters of `text` (a stray byte counts as
// one), so that shortening never splits a character.
std::vector<size_t> CharacterStarts(const std::string& text) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i) {
        // Offset 0 counts even for a stray continuation byte, so the head of a shortened text
        // loses nothing.
        if (i == 0 || !IsContinuationByte(text[i])) {
            starts.push_back(i);
        }
    }
    return starts;
}

// `text` with `drop` characters taken out of its middle and an ellipsis in
// their place.
std::string WithoutMiddle(const std::string& text, const std::vector<size_t>& starts, size_t drop) {
    const size_t keep = starts.size() - drop;
    // The head takes the odd character: 10 characters with 3 dropped keep 7, so 0 to 3 stay, 4 to
    // 6 go and 7 to 9 form the tail. With at least one dropped, starts[head] is in range.
    const size_t head = (keep + 1) / 2;
    const size_t tailStart = head + drop;
    const std::string tail = tailStart < starts.size() ? text.substr(starts[tailStart]) : std::string();
    return text.substr(0, starts[head]) + kEllipsis + tail;
}

// The longest form of `text` whose line fits `maxWidth`; empty when not even
// the ellipsis with one character each side does.
std::string FittedText(const std::string& text, int32_t pixelHeight, int32_t maxWidth, int32_t* width,
                       int32_t* height) {
    if (!plat::MeasureText(text, pixelHeight, width, height)) {
        return std::string();
    }
    if (*width <= maxWidth) {
        return text;
    }
    const std::vector<size_t> starts = CharacterStarts(text);
    // Dropping one more character each time makes the first fit the longest. Two must remain, so a
    // one- or two-character text that is too wide yields nothing. On success width and height
    // describe the returned string.
    for (size_t drop = 1; drop + 2 <= starts.size(); ++drop) {
        const std::string shorter = WithoutMiddle(text, starts, drop);
        if (plat::MeasureText(shorter, pixelHeight, width, height) && *width <= maxWidth) {
            return shorter;
        }
    }
    return std::string();
}

// Three quarters darker, so the text reads on any picture and the picture
// still shows through.
void DarkenBand(const CNavigator& band) {
    for (int32_t row = 0; row < band.rows; ++row) {
        uint32_t* pixel = reinterpret_cast<uint32_t*>(band.RowAt(row));
        for (int32_t column = 0; column < band.columns; ++column) {
            // The shift pushes each channel's low two bits into the channel below, and the mask
            // clears them: 0xFF8040 becomes 0x3FE010, then 0x3F2010.
            pixel[column] = (pixel[column] >> 2) & 0x003F3F3Fu;
        }
    }
}

}  // namespace

std::string CaptionText(const char* path) {
    if (path == nullptr) {
        return std::string();
    }
    const char* slash = std::strrchr(path, '/');
    std::string text = slash != nullptr ? slash + 1 : path;
    for (char& c : text) {
        // Where char is signed, UTF-8 bytes of 128 and up would be negative and pass for control
        // characters without the cast.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            c = '?';
        }
    }
    return text;
}

int32_t CaptionPixelHeight(int32_t screenHeight) {
    const int32_t size = screenHeight / 32;
    return size < 12 ? 12 : size > 96 ? 96 : size;
}

void DrawCaption(CImage& screen, const std::string& text) {
    if (text.empty() || !screen.valid || screen.width <= 0 || screen.height <= 0) {
        return;
    }
    const int32_t pixelHeight = CaptionPixelHeight(screen.height);
    const int32_t padX = pixelHeight / 2;
    const int32_t padY = pixelHeight / 4;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    const std::string line = FittedText(text, pixelHeight, screen.width - 2 * padX, &textWidth, &textHeight);
    if (line.empty() || textHeight <= 0) {
        return;
    }
    const int32_t bandWidth = textWidth + 2 * padX;
    // Only the height needs a limit: FittedText left room for both side paddings, so the band is
    // never wider than the screen.
    const int32_t bandHeight = textHeight + 2 * padY > screen.height ? screen.height : textHeight + 2 * padY;
    const ImRect area{screen.height - bandHeight, 0, screen.height, bandWidth};
    CImNavigator band(&screen, area);
    if (!band.IsUsable() || band.rows <= 0 || band.columns <= 0) {
        return;
    }
    DarkenBand(band);
    plat::RenderText(line, pixelHeight, kCaptionColour, band.firstPixel, band.columns, band.rows,
                     band.rowBytes, padX, padY);
}

void CPlayer::DrawFileName(const CFileSp& fileSp) {
    if (prefs.showFileNames == 0 || tempFilesListed || screenImage == nullptr) {
        return;
    }
    DrawCaption(*screenImage, CaptionText(fileSp.path));
}
