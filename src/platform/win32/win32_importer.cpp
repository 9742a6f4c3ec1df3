// The image importer on the Windows Imaging Component. The decoder is made
// for the container format the extension names, so a file that claims one
// type and holds another fails instead of being handed to another decoder.
// The picture is decoded whole into a bitmap of the component's own before
// any of it reaches the caller's buffer, so a failed draw leaves that
// buffer as it was.

#include "platform/win32/win32_importer.h"

#include <windows.h>
#include <initguid.h>
#include <wincodec.h>

#include <string>

#include "platform/importer_limits.h"
#include "platform/wide_text.h"

namespace {

// Holds one reference of a COM object and releases it at the end.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;

    T** Out() {
        Reset();
        return &object_;
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset() {
        if (object_ != nullptr) {
            object_->Release();
            object_ = nullptr;
        }
    }

private:
    T* object_ = nullptr;
};

// The extension after the last dot of the file name, upper-cased.
std::string UpperExtension(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) {
        return std::string();
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return extension;
}

// The container format for an upper-cased extension; null: none.
const GUID* FormatForExtension(const std::string& upper) {
    struct Entry {
        const char* extension;
        const GUID* format;
    };
    static const Entry kFormats[] = {
        {"PNG", &GUID_ContainerFormatPng},
        {"GIF", &GUID_ContainerFormatGif},
        {"TIF", &GUID_ContainerFormatTiff},
        {"TIFF", &GUID_ContainerFormatTiff},
    };
    for (const Entry& entry : kFormats) {
        if (upper == entry.extension) {
            return entry.format;
        }
    }
    return nullptr;
}

bool IsPlainFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

class WicImporter : public plat::Importer {
public:
    ~WicImporter() override { Stop(); }

    bool Start() override {
        if (factory_) {
            return true;
        }
        // The message-loop thread is a single-threaded apartment; a thread
        // that already chose another model keeps it.
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) {
            return false;
        }
        comStarted_ = SUCCEEDED(init);
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(factory_.Out())))) {
            Stop();
            return false;
        }
        return true;
    }

    void Stop() override {
        factory_.Reset();
        if (comStarted_) {
            CoUninitialize();
            comStarted_ = false;
        }
    }

    bool NaturalSize(const std::string& path, int32_t* width, int32_t* height) override {
        if (width == nullptr || height == nullptr) {
            return false;
        }
        ComRef<IWICBitmapDecoder> decoder;
        ComRef<IWICBitmapFrameDecode> frame;
        UINT frameWidth = 0;
        UINT frameHeight = 0;
        if (!OpenFrame(path, decoder, frame, &frameWidth, &frameHeight)) {
            return false;
        }
        *width = static_cast<int32_t>(frameWidth);
        *height = static_cast<int32_t>(frameHeight);
        return true;
    }

    bool Draw(const std::string& path, uint8_t* bits, int32_t width, int32_t height,
              int32_t stride) override {
        if (bits == nullptr || !plat::ImporterSizeAcceptable(width, height) ||
            static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
            return false;
        }
        ComRef<IWICBitmapDecoder> decoder;
        ComRef<IWICBitmapFrameDecode> frame;
        UINT frameWidth = 0;
        UINT frameHeight = 0;
        if (!OpenFrame(path, decoder, frame, &frameWidth, &frameHeight)) {
            return false;
        }
        // Premultiplied: transparent parts come out over black, the
        // buffer's background.
        ComRef<IWICBitmapSource> converted;
        if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), converted.Out()))) {
            return false;
        }
        ComRef<IWICBitmap> decoded;
        if (FAILED(factory_->CreateBitmapFromSource(converted.Get(), WICBitmapCacheOnLoad, decoded.Out()))) {
            return false;
        }
        const UINT columns = frameWidth < static_cast<UINT>(width) ? frameWidth : static_cast<UINT>(width);
        const UINT rows = frameHeight < static_cast<UINT>(height) ? frameHeight : static_cast<UINT>(height);
        const WICRect area{0, 0, static_cast<INT>(columns), static_cast<INT>(rows)};
        const UINT size = static_cast<UINT>(stride) * (rows - 1) + columns * 4;
        if (FAILED(decoded->CopyPixels(&area, static_cast<UINT>(stride), size, bits))) {
            return false;
        }
        for (UINT y = 0; y < rows; ++y) {
            uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(stride);
            for (UINT x = 0; x < columns; ++x) row[x * 4 + 3] = 0xFF;
        }
        return true;
    }

private:
    // The first frame of the file, through the decoder its extension names,
    // when its size is one the program accepts.
    bool OpenFrame(const std::string& path, ComRef<IWICBitmapDecoder>& decoder,
                   ComRef<IWICBitmapFrameDecode>& frame, UINT* width, UINT* height) {
        if (!factory_ || !plat::ImporterPathAcceptable(path)) {
            return false;
        }
        const GUID* format = FormatForExtension(UpperExtension(path));
        const std::wstring wide = plat::SystemPath(path);
        if (format == nullptr || wide.empty() || !IsPlainFile(wide)) {
            return false;
        }
        ComRef<IWICStream> stream;
        if (FAILED(factory_->CreateStream(stream.Out())) ||
            FAILED(stream->InitializeFromFilename(wide.c_str(), GENERIC_READ)) ||
            FAILED(factory_->CreateDecoder(*format, nullptr, decoder.Out())) ||
            FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
            FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(frame->GetSize(width, height))) {
            return false;
        }
        return plat::ImporterSizeAcceptable(*width, *height);
    }

    ComRef<IWICImagingFactory> factory_;
    bool comStarted_ = false;
};

}  // namespace

std::unique_ptr<plat::Importer> CreateWin32Importer() { return std::make_unique<WicImporter>(); }
