// glimmerly-tool testcard: N generated demo pictures card01.jpg, card02.jpg,
// ... in DIR. Each has its own colour, its own pattern and its number in
// large figures, so screenshots of a show tell them apart at a glance.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/jpeg_writer.h"
#include "foundation/file.h"
#include "foundation/file_sp.h"
#include "imaging/creation.h"
#include "imaging/image.h"
#include "imaging/navigator.h"
#include "tool_command.h"
#include "tool_paths.h"
#include "tool_report.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kMaxCards = 99;
constexpr float kQuality = 0.9f;

// 5 x 7 figures, one row per byte, bit 4 the leftmost column.
constexpr uint8_t kFigures[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

struct Rgb {
    uint8_t r, g, b;
};

Rgb FromHue(double hue, double saturation, double value) {
    hue = std::fmod(hue, 1.0) * 6.0;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    const double p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    // Sector 0 needs no case of its own, since these are its values.
    double r = value, g = t, b = p;
    switch (sector) {
        case 1: r = q; g = value; b = p; break;
        case 2: r = p; g = value; b = t; break;
        case 3: r = p; g = q; b = value; break;
        case 4: r = t; g = p; b = value; break;
        case 5: r = value; g = p; b = q; break;
        default: break;
    }
    return Rgb{static_cast<uint8_t>(r * 255), static_cast<uint8_t>(g * 255), static_cast<uint8_t>(b * 255)};
}

// Owns the pixels and the row access to them; Valid() must hold before anything is drawn. image_
// has to stay declared ahead of rows_, because members are built in that order and rows_ is given
// its address.
class Card {
public:
    Card() : image_(CImCreation(kWidth, kHeight)), rows_(&image_) {}

    bool Valid() const { return image_.valid && rows_.IsUsable(); }
    const CImage& Image() const { return image_; }

    // Points outside the picture are dropped, so Box and Number may reach over an edge.
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        rows_.PixelRow(y)[x] = MakeImVector(0, c.r, c.g, c.b);
    }
    void Box(int left, int top, int right, int bottom, Rgb c) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Set(x, y, c);
    }
    // The number in figures `scale` pixels a cell, centred, light on a dark
    // outline.
    void Number(int number, int scale) {
        // The number must not be negative, since each character becomes an index into kFigures. 7
        // is drawn as "07", matching card07.jpg.
        const std::string text = number < 10 ? "0" + std::to_string(number) : std::to_string(number);
        const int gap = scale;
        // A figure is five cells wide, with one cell between neighbours. At scale 40 two figures
        // take 2 * 200 + 40 = 440 pixels, so left is 180 and top is 160.
        const int width = static_cast<int>(text.size()) * 5 * scale + (static_cast<int>(text.size()) - 1) * gap;
        const int left = (kWidth - width) / 2, top = (kHeight - 7 * scale) / 2;
        // The whole number goes down in black with every cell grown, then in white at true size.
        // Doing both colours cell by cell would let a later cell's outline cover its neighbour's
        // white.
        for (int pass = 0; pass < 2; ++pass) {
            const int grow = pass == 0 ? scale / 4 : 0;
            const Rgb colour = pass == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
            for (size_t i = 0; i < text.size(); ++i) {
                const uint8_t* figure = kFigures[text[i] - '0'];
                const int x0 = left + static_cast<int>(i) * (5 * scale + gap);
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (figure[row] & (0x10 >> col))
                            Box(x0 + col * scale - grow, top + row * scale - grow,
                                x0 + (col + 1) * scale + grow, top + (row + 1) * scale + grow, colour);
            }
        }
    }
private:
    CImage image_;
    CImNavigator rows_;
};

// Sets every pixel, so a card can be painted again with nothing left of the picture before. The
// hue step keeps neighbours apart: cards 1, 2 and 3 get 0.618, 0.236 and 0.854. The pattern comes
// round again after four cards.
void Paint(Card& card, int index) {
    const double hue = std::fmod(index * 0.61803398875, 1.0);
    const Rgb light = FromHue(hue, 0.55, 0.95);
    const Rgb dark = FromHue(hue + 0.08, 0.85, 0.55);
    const int kind = index % 4;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool on = false;
            switch (kind) {
                case 0: on = ((x + y) / 40) % 2 == 0; break;                 // diagonal stripes
                case 1: on = ((x / 50) + (y / 50)) % 2 == 0; break;          // checks
                case 2: on = (static_cast<int>(std::hypot(x - 400, y - 300)) / 35) % 2 == 0; break;  // rings
                default: on = (x / 25) % 2 == 0; break;                      // bars
            }
            // Runs from 0.75 in the top row to just under 1 in the last, so the products still fit
            // a byte.
            const double shade = 0.75 + 0.25 * y / kHeight;
            const Rgb base = on ? light : dark;
            card.Set(x, y, Rgb{static_cast<uint8_t>(base.r * shade), static_cast<uint8_t>(base.g * shade),
                               static_cast<uint8_t>(base.b * shade)});
        }
    }
    // Half a turn away from the card's own hue. Frame and number come last because they cover the
    // pattern.
    const Rgb frame = FromHue(hue + 0.5, 0.9, 0.9);
    card.Box(0, 0, kWidth, 12, frame);
    card.Box(0, kHeight - 12, kWidth, kHeight, frame);
    card.Box(0, 0, 12, kHeight, frame);
    card.Box(kWidth - 12, 0, kWidth, kHeight, frame);
    card.Number(index, 40);
}

// Replaces whatever file had the name; the writer only makes new files.
bool WriteJpeg(const std::string& path, const Card& card) {
    CFileSp spec;
    if (spec.Set(path.c_str()) != resOK) {
        return false;
    }
    CFile(spec).Delete();
    return WriteJpegImage(spec, card.Image(), kQuality) == resOK;
}

// Declared ahead because gTestcard needs the function and the function needs gTestcard for its
// usage error.
int RunTestcard(const std::vector<std::string>& args);

ToolCommand gTestcard("testcard", "DIR N",
                      "writes N numbered, distinctly coloured 800x600 test pictures into DIR",
                      "The pictures are JPEG files card01.jpg, card02.jpg, ... (N from 1 to 99), each\n"
                      "with its own colour, pattern and number in large figures, so that screenshots\n"
                      "of a show tell them apart. DIR must exist; files of the same names are replaced.\n",
                      RunTestcard);

int RunTestcard(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return ToolUsageError(gTestcard);
    }
    char* end = nullptr;
    const long count = std::strtol(args[1].c_str(), &end, 10);
    // Refuses text without digits, text with a tail such as "12x", and values out of range. strtol
    // clamps an overflowing number to the limits of long, so that fails the range test too.
    if (end == args[1].c_str() || *end != '\0' || count < 1 || count > kMaxCards) {
        ToolSay("glimmerly-tool testcard", "N must be 1 to " + std::to_string(kMaxCards));
        return 2;
    }
    if (!IsFolder(args[0])) {
        ToolSay("glimmerly-tool testcard", args[0] + " is not a folder");
        return 1;
    }
    Card card;
    if (!card.Valid()) {
        ToolSay("glimmerly-tool testcard", "not enough memory");
        return 1;
    }
    // The first failure ends the run; cards already written stay in the folder.
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "card%02d.jpg", i);
        const std::string path = args[0] + "/" + name;
        Paint(card, i);
        if (!WriteJpeg(path, card)) {
            ToolSay("glimmerly-tool testcard", "cannot write " + path);
            return 1;
        }
    }
    return 0;
}

}  // namespace
