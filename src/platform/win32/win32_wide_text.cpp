/*
 * Converts text between UTF-8 and UTF-16 and turns the program's slash-separated paths into ones
 * Windows accepts, and back. Both directions measure first, then convert into a buffer of exactly
 * that size. SystemPath builds on the strict conversion and adds the long-path prefix where
 * needed; ProgramPathOf strips that prefix again before converting back.
 */
#include "platform/wide_text.h"

#include <windows.h>

#include <climits>
#include <cwchar>

namespace plat {

namespace {

// Below this many characters every call takes a path as it is (248 leaves
// room for the 8.3 name CreateDirectory adds); from here on the prefix.
constexpr size_t kPrefixFrom = 248;

bool Convert(const std::string& text, DWORD flags, std::wstring& out) {
    out.clear();
    // The system call rejects a length of zero, so empty text is answered here as a success.
    if (text.empty()) return true;
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    out.resize(static_cast<size_t>(length));
    if (MultiByteToWideChar(CP_UTF8, flags, text.data(), size, &out[0], length) != length) {
        out.clear();
        return false;
    }
    return true;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

}  // namespace

bool Utf8ToWide(const std::string& text, std::wstring& out) {
    return Convert(text, MB_ERR_INVALID_CHARS, out);
}

// Without the strict flag malformed bytes do not fail the conversion, which suits text for
// display; Utf8ToWide refuses them.
std::wstring WideText(const std::string& text) {
    std::wstring out;
    Convert(text, 0, out);
    return out;
}

bool WideToUtf8(const wchar_t* text, size_t length, std::string& out) {
    out.clear();
    if (text == nullptr || length == 0) return true;
    if (length > static_cast<size_t>(INT_MAX)) return false;
    const int size = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    out.resize(static_cast<size_t>(bytes));
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, size, &out[0], bytes, nullptr, nullptr) != bytes) {
        out.clear();
        return false;
    }
    return true;
}

bool WideToUtf8(const std::wstring& text, std::string& out) {
    return WideToUtf8(text.data(), text.size(), out);
}

std::wstring SystemPath(const std::string& path) {
    std::wstring wide;
    if (path.empty() || !Utf8ToWide(path, wide)) return std::wstring();
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    if (wide.size() < kPrefixFrom || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) {
        return wide;
    }
    // The prefix turns off the system's own folding of "." and ".." and of
    // relative names, so the full path is made first.
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    // The measuring call counts the terminator, the second call does not. A result of `needed` or
    // more means the path no longer fits, for example after a change of the current folder.
    if (needed == 0) return wide;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
    if (written == 0 || written >= needed) return wide;
    full.resize(written);
    if (StartsWith(full, L"\\\\")) {
        // Dropping the two leading backslashes turns \\server\share into \\?\UNC\server\share.
        return L"\\\\?\\UNC\\" + full.substr(2);  // a network name
    }
    return L"\\\\?\\" + full;
}

bool ProgramPathOf(const wchar_t* path, size_t length, std::string& out) {
    std::wstring wide(path != nullptr ? path : L"", path != nullptr ? length : 0);
    // The longer prefix is tested first because the shorter one matches it too.
    if (StartsWith(wide, L"\\\\?\\UNC\\")) {
        wide = L"\\\\" + wide.substr(8);
    } else if (StartsWith(wide, L"\\\\?\\")) {
        wide = wide.substr(4);
    }
    if (!WideToUtf8(wide, out)) return false;
    // Bytes of a multi-byte UTF-8 character are 0x80 or above, so this replaces real backslashes
    // and nothing else.
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return true;
}

bool ProgramPathOf(const std::wstring& path, std::string& out) {
    return ProgramPathOf(path.data(), path.size(), out);
}

}  // namespace plat
