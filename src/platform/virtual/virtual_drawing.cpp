/*
 * Gives windows a pixel buffer and copies draws into it, so that what was drawn can be read back.
 * A draw travels from context to window id through contexts_, then to the window and its buffer,
 * so a context that outlives its window finds nothing and the draw returns -1. Buffers are made or
 * resized on demand by EnsureFramebuffer when something is about to be written. Successful
 * BeginPaint calls and all DrawRows calls, failed ones included, leave a record. Bitmaps are
 * separate zero-filled byte buffers that take ids from the same counter as contexts.
 */
#include <algorithm>
#include <cstring>

#include "platform/virtual/virtual_desktop.h"

// Drawing on the in-memory desktop: each window's client area has a 32-bit
// framebuffer; draws land there at once, clipped to it.

namespace plat {

namespace {

// Larger client areas get no framebuffer (draws to them fail).
constexpr int64_t kMaxFramebufferPixels = 64ll * 1024 * 1024;
// The limit is inclusive: 16384 by 16384 pixels at 4 bytes each is exactly 1 << 30 and is still
// accepted.
constexpr int64_t kMaxBitmapBytes = 1ll << 30;

}  // namespace

// Brings the buffer to the current client size, keeping the top-left overlap and filling new
// pixels with 0. Growing 100x50 to 120x40 keeps 100 columns of 40 rows. A resize replaces the
// storage, so pointers from Framebuffer must not be kept across a draw or a move.
bool VirtualDesktop::EnsureFramebuffer(VWindow& w) {
    int32_t cw, ch;
    ClientSize(w, &cw, &ch);
    if (static_cast<int64_t>(cw) * ch > kMaxFramebufferPixels) {
        w.pixels.clear();
        w.fbWidth = w.fbHeight = 0;
        return false;
    }
    if (cw == w.fbWidth && ch == w.fbHeight && w.pixels.size() == static_cast<size_t>(cw) * ch) {
        return true;
    }
    std::vector<uint32_t> resized(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
    int32_t keepW = std::min(cw, w.fbWidth);
    int32_t keepH = std::min(ch, w.fbHeight);
    for (int32_t row = 0; row < keepH; ++row) {
        // Rows are copied one at a time because their offsets change with the width: row 2 starts
        // at 200 in a buffer 100 wide and at 240 in one 120 wide.
        std::copy_n(w.pixels.begin() + static_cast<size_t>(row) * w.fbWidth, keepW,
                    resized.begin() + static_cast<size_t>(row) * cw);
    }
    w.pixels.swap(resized);
    w.fbWidth = cw;
    w.fbHeight = ch;
    return true;
}

DrawContext VirtualDesktop::GetDrawContext(Window window) {
    const VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return nullptr;
    }
    uint64_t id = nextObjectId_++;
    contexts_[id] = Context{w->id, false};
    return reinterpret_cast<DrawContext>(static_cast<uintptr_t>(id));
}

void VirtualDesktop::ReleaseDrawContext(Window, DrawContext context) { contexts_.erase(Id(context)); }

DrawContext VirtualDesktop::BeginPaint(Window window) {
    VWindow* w = Find(window);
    if (w == nullptr || w->kind == Kind::Desktop) {
        return nullptr;
    }
    PaintRecord record;
    record.window = window;
    // A call with no paint pending is still recorded, with an empty rectangle and no erase.
    record.rect = w->needsPaint ? w->update : WinRect{};
    record.erase = w->needsPaint && w->eraseNeeded;
    if (record.erase && EnsureFramebuffer(*w)) {
        // The class background is black.
        for (int32_t row = std::max(0, record.rect.top); row < std::min(w->fbHeight, record.rect.bottom); ++row) {
            int32_t left = std::max(0, record.rect.left);
            int32_t right = std::min(w->fbWidth, record.rect.right);
            if (right > left) {
                std::fill_n(w->pixels.begin() + static_cast<size_t>(row) * w->fbWidth + left, right - left, 0u);
            }
        }
    }
    paints_.push_back(record);
    // Clearing the pending state here stops Fetch from offering another Paint for the same region.
    w->needsPaint = false;
    w->eraseNeeded = false;
    w->update = WinRect{};
    uint64_t id = nextObjectId_++;
    contexts_[id] = Context{w->id, true};
    return reinterpret_cast<DrawContext>(static_cast<uintptr_t>(id));
}

void VirtualDesktop::EndPaint(Window, DrawContext context) { contexts_.erase(Id(context)); }

// With a count of 2 and returnRows of 3, the next two valid 10-row draws copy and return 3 rows
// each; a negative returnRows makes them copy nothing and return -1.
void VirtualDesktop::ShortenNextDraws(int count, int returnRows) {
    shortDraws_ = std::max(0, count);
    shortDrawRows_ = returnRows;
}

// Returns the rows accepted, or -1 on failure. Clipping does not lower the result: ten rows that
// fall wholly outside the buffer still return 10.
int VirtualDesktop::DrawRows(DrawContext context, int32_t x, int32_t y, int32_t columns, int32_t rows,
                             const uint8_t* pixels, int32_t stride) {
    DrawRecord record;
    record.micros = nowUs_;
    record.x = x;
    record.y = y;
    record.columns = columns;
    record.rows = rows;
    auto found = contexts_.find(Id(context));
    VWindow* w = found != contexts_.end() ? FindId(found->second.window) : nullptr;
    // Null pixels are accepted when there is nothing to copy, that is with zero rows or zero
    // columns.
    if (w == nullptr || columns < 0 || rows < 0 || (pixels == nullptr && rows > 0 && columns > 0)) {
        record.returned = -1;
        draws_.push_back(record);
        return -1;
    }
    record.window = Handle(w->id);
    int32_t drawn = rows;
    if (shortDraws_ > 0) {
        --shortDraws_;
        drawn = shortDrawRows_ < 0 ? -1 : std::min(rows, shortDrawRows_);
    }
    if (drawn > 0 && columns > 0) {
        if (!EnsureFramebuffer(*w)) {
            drawn = -1;
        } else {
            int32_t left = std::max<int32_t>(0, x);
            // Added in 64 bits so that a large x plus columns cannot overflow. With x = -5, 20
            // columns and a buffer 10 wide, left is 0 and right is min(10, 15) = 10; each source
            // row is then entered 5 pixels, or 20 bytes, in.
            int64_t right64 = std::min<int64_t>(w->fbWidth, static_cast<int64_t>(x) + columns);
            int32_t right = static_cast<int32_t>(std::max<int64_t>(left, right64));
            for (int32_t r = 0; r < drawn && right > left; ++r) {
                int64_t dy = static_cast<int64_t>(y) + r;
                if (dy < 0 || dy >= w->fbHeight) continue;
                const uint8_t* src = pixels + static_cast<int64_t>(r) * stride +
                                     static_cast<int64_t>(left - x) * 4;
                std::memcpy(&w->pixels[static_cast<size_t>(dy) * w->fbWidth + left], src,
                            static_cast<size_t>(right - left) * 4);
            }
        }
    }
    record.returned = drawn;
    draws_.push_back(record);
    return drawn;
}

// Returns 0 outside the buffer as well as for black, so a window never drawn to reads as black.
uint32_t VirtualDesktop::Pixel(Window window, int32_t x, int32_t y) const {
    const VWindow* w = Find(window);
    if (w == nullptr || x < 0 || y < 0 || x >= w->fbWidth || y >= w->fbHeight) {
        return 0;
    }
    return w->pixels[static_cast<size_t>(y) * w->fbWidth + x];
}

const uint32_t* VirtualDesktop::Framebuffer(Window window, int32_t* width, int32_t* height) const {
    const VWindow* w = Find(window);
    if (w == nullptr || w->pixels.empty()) {
        if (width != nullptr) *width = 0;
        if (height != nullptr) *height = 0;
        return nullptr;
    }
    if (width != nullptr) *width = w->fbWidth;
    if (height != nullptr) *height = w->fbHeight;
    return w->pixels.data();
}

Bitmap VirtualDesktop::CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) {
    if (bits != nullptr) *bits = nullptr;
    // Checked before the size, so a request with a bad size also uses up one of the planned
    // failures.
    if (failBitmaps_ > 0) {
        --failBitmaps_;
        return nullptr;
    }
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height * 4 > kMaxBitmapBytes) {
        return nullptr;
    }
    uint64_t id = nextObjectId_++;
    std::vector<uint8_t>& buffer = bitmaps_[id];
    buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (bits != nullptr) *bits = buffer.data();
    return reinterpret_cast<Bitmap>(static_cast<uintptr_t>(id));
}

void VirtualDesktop::DeleteBitmap(Bitmap bitmap) { bitmaps_.erase(Id(bitmap)); }

}  // namespace plat
