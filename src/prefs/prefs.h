#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "foundation/base_object.h"
#include "foundation/file.h"
#include "foundation/result_codes.h"

// Size of prefs.dat and of the record's file image.
constexpr uint32_t kPrefsFileSize = 148;
// Byte of the image that says whether it counts at all.
constexpr uint32_t kPrefsRememberOffset = 17;

// The 148 bytes of prefs.dat, byte for byte: no header, little-endian IEEE
// single floats. Reserved and padding bytes are carried unchanged from a
// loaded file to the next save.
struct PrefsFileImage {
    uint8_t reserved0[4];
    float secondsPerImage;    // "Show Images for"
    float fadeSeconds;        // length of the row-by-row reveal
    uint8_t fadeOn;
    uint8_t showFileNames;
    uint8_t upScaleSmall;
    uint8_t downScaleLarge;
    uint8_t moviesDoubleSized;
    uint8_t rememberSettings;  // the image counts only when this is not 0
    uint8_t padding[2];
    uint8_t reserved[128];
};

// The image is copied to and from the file as raw bytes, which is only the
// file format on a little-endian machine with IEEE floats.
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "IEEE floats needed");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "prefs.dat is little-endian");
static_assert(sizeof(PrefsFileImage) == kPrefsFileSize, "prefs.dat is 148 bytes");
static_assert(offsetof(PrefsFileImage, secondsPerImage) == 4, "layout");
static_assert(offsetof(PrefsFileImage, fadeSeconds) == 8, "layout");
static_assert(offsetof(PrefsFileImage, fadeOn) == 12, "layout");
static_assert(offsetof(PrefsFileImage, showFileNames) == 13, "layout");
static_assert(offsetof(PrefsFileImage, upScaleSmall) == 14, "layout");
static_assert(offsetof(PrefsFileImage, downScaleLarge) == 15, "layout");
static_assert(offsetof(PrefsFileImage, moviesDoubleSized) == 16, "layout");
static_assert(offsetof(PrefsFileImage, rememberSettings) == kPrefsRememberOffset, "layout");
static_assert(offsetof(PrefsFileImage, padding) == 18, "layout");
static_assert(offsetof(PrefsFileImage, reserved) == 20, "layout");

// The settings record. Its file image is a base, so the settings read as the
// record's own fields (prefs.secondsPerImage). A new record is all zeros
// with ok set.
class CPrefs : public CBaseObject, public PrefsFileImage {
public:
    CPrefs();

    // Reads the first 148 bytes of prefs.dat beside the program into
    // `scratch`; the record is not changed. 1 when the program's folder
    // cannot be named, the open's result (-43 when missing), -36 when the
    // file is shorter than 148 bytes. Changes the working directory to the
    // program's folder.
    ResultCode ReadFromFile(uint8_t (&scratch)[kPrefsFileSize]);
    // Replaces prefs.dat with exactly the record's 148-byte image
    // (WritePrefsFile). 1 when the program's folder cannot be named, else
    // the first failing step's result.
    ResultCode WriteToFile();
    // Replaces the settings file at `path` with `size` bytes (a file image,
    // or whatever glimmerly-tool carries back from a show) in one step:
    // written beside it under a name of its own ("prefs.dat.new-XXXXXX"),
    // synced and renamed over it, so the file always holds the old bytes or
    // the new ones and a failure leaves no new file. What saves cut off
    // earlier left beside it goes first.
    static ResultCode WritePrefsFile(const char* path, const void* bytes, size_t size);
    // Removes what saves of prefs.dat beside the program that were cut off
    // (killed, a crash) left there; a save in progress stays.
    static void ClearStaleSaves();

    // Copies a whole file image into the record, reserved bytes included.
    void LoadImage(const uint8_t (&image)[kPrefsFileSize]);
    // The record's file image as it would be written.
    void StoreImage(uint8_t (&image)[kPrefsFileSize]) const;
    // True when a file image counts (its rememberSettings byte is not 0).
    static bool ImageRemembers(const uint8_t (&image)[kPrefsFileSize]) {
        return image[kPrefsRememberOffset] != 0;
    }

    // The player's defaults: 5.0 s per image, 2.0 s fade, fadeOn and
    // downScaleLarge set, the other flags 0. Reserved bytes are not touched.
    void ApplyDefaults();

    PrefsFileImage& Image() { return *this; }
    const PrefsFileImage& Image() const { return *this; }

    bool ok = false;
};
