// Invalidation and paint messages, device contexts, row drawing, bitmaps.

#include <cstdlib>

#include "platform/qt/qt_backend_impl.h"
#include "platform/qt/qt_x11.h"

namespace qtb {

// Clips the request to the client area and merges it into w->update, queueing a Paint message only
// when none is marked as queued, so a burst of calls costs one message. A null rect means the
// whole client. On a 100 x 50 client, a 20 x 20 rect at (90, 40) is cut to 10 x 10.
void QtBackend::InvalidateRect(plat::Window window, const plat::WinRect* rect, bool erase) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w->client == nullptr) {
        return;   // the desktop and dialogs keep their own pixels
    }
    const QRect area(QPoint(0, 0), w->client->size());
    QRect dirty = area;
    if (rect != nullptr) {
        dirty = QRect(rect->left, rect->top, rect->Width(), rect->Height()).intersected(area);
    }
    if (dirty.isEmpty()) {
        return;
    }
    // united() gives the bounding rectangle, not an exact region: 10 x 10 areas at (0, 0) and (90,
    // 40) make the whole 100 x 50 dirty.
    w->update = w->update.united(dirty);
    // One request to erase holds until ValidatePaint, even if later calls pass false.
    w->erase = w->erase || erase;
    if (!w->paintQueued) {
        w->paintQueued = true;
        QueuedMessage paint;
        paint.message.window = window;
        paint.message.type = plat::MsgType::Paint;
        Enqueue(paint);
    }
}

void QtBackend::ValidatePaint(QtWindow* w) {
    // The fill has to come before the reset below, since w->update is the area it covers.
    if (w->erase && !w->update.isEmpty() && w->client != nullptr) {
        w->client->FillBacking(w->update, qRgb(0, 0, 0));   // the class brush
    }
    w->update = QRect();
    w->erase = false;
}

// The handle is the object's own address, and contexts_ records which addresses are live. The
// caller owns the context until ReleaseDrawContext or EndPaint.
plat::DrawContext QtBackend::GetDrawContext(plat::Window window) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w->client == nullptr) {
        return nullptr;
    }
    auto* context = new QtDrawContext;
    context->window = w;
    contexts_.insert(context);
    return reinterpret_cast<plat::DrawContext>(context);
}

void QtBackend::ReleaseDrawContext(plat::Window, plat::DrawContext context) {
    auto* c = reinterpret_cast<QtDrawContext*>(context);
    // Erasing from the set first makes a null, unknown or already released handle a no-op, as c is
    // not dereferenced to find out.
    if (contexts_.erase(c) != 0) {
        delete c;
    }
}

plat::DrawContext QtBackend::BeginPaint(plat::Window window) {
    QtWindow* w = Resolve(window);
    if (w == nullptr || w->client == nullptr) {
        return nullptr;
    }
    // Validated before the caller draws, so the black fill lies under the new rows, and an
    // invalidation made while painting starts a new update area that EndPaint leaves alone.
    ValidatePaint(w);
    plat::DrawContext context = GetDrawContext(window);
    if (context != nullptr) {
        reinterpret_cast<QtDrawContext*>(context)->paint = true;
    }
    return context;
}

void QtBackend::EndPaint(plat::Window window, plat::DrawContext context) {
    ReleaseDrawContext(window, context);
}

int QtBackend::DrawRows(plat::DrawContext context, int32_t x, int32_t y, int32_t columns,
                        int32_t rows, const uint8_t* pixels, int32_t stride) {
    auto* c = reinterpret_cast<QtDrawContext*>(context);
    // Membership is tested first because c may be read only once it is known to be live.
    if (contexts_.count(c) == 0 || c->window == nullptr || c->window->client == nullptr ||
        pixels == nullptr || columns < 0 || rows < 0) {
        return -1;
    }
    if (columns == 0 || rows == 0) {
        return 0;
    }
    // The stride is in bytes, at four per pixel. Widening keeps the product from overflowing:
    // 600,000,000 columns need 2,400,000,000 bytes, more than an int32_t holds. A negative stride
    // is refused here too.
    if (static_cast<int64_t>(stride) < static_cast<int64_t>(columns) * 4) {
        return -1;
    }
    return c->window->client->PutRows(x, y, columns, rows, pixels, stride);
}

void QtBackend::PrepareDrawing(plat::DrawContext context) {
    auto* c = reinterpret_cast<QtDrawContext*>(context);
    if (contexts_.count(c) != 0 && c->window != nullptr && c->window->client != nullptr) {
        c->window->client->RepaintTopRow();
    }
}

void QtBackend::FlushDrawing() {
    // Every DrawRows has been painted already; make sure nothing waits in
    // the connection to the X server either.
    x11::Flush();
}

plat::Bitmap QtBackend::CreateBitmap32(int32_t width, int32_t height, uint8_t** bits) {
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    // Two positive int32_t sizes times 4 still fit in 64 unsigned bits, so the limit below sees
    // the true size. 16384 x 32768 comes to exactly 2^31 bytes and passes; one more row fails.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
    if (bytes > (uint64_t{1} << 31)) {
        return nullptr;
    }
    auto* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (pixels == nullptr) {
        return nullptr;
    }
    auto* bitmap = new QtBitmap;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bits = pixels;
    bitmaps_.insert(bitmap);
    if (bits != nullptr) {
        *bits = pixels;
    }
    return reinterpret_cast<plat::Bitmap>(bitmap);
}

void QtBackend::DeleteBitmap(plat::Bitmap bitmap) {
    auto* b = reinterpret_cast<QtBitmap*>(bitmap);
    if (bitmaps_.erase(b) == 0) {
        return;
    }
    // Pairs with the calloc in CreateBitmap32; the pointer handed out through bits dies here as
    // well.
    std::free(b->bits);
    delete b;
}

}  // namespace qtb
