#pragma once

// Text inside the program is UTF-8 on every system. On Windows the system's
// own calls take UTF-16; these convert at that edge, and give paths the
// form the system's wide calls need to reach past the classic 259-character
// limit.

#ifdef _WIN32

#include <cstddef>
#include <string>

namespace plat {

// UTF-8 to UTF-16; false (and `out` empty) when `text` is not UTF-8.
bool Utf8ToWide(const std::string& text, std::wstring& out);
// The same, with U+FFFD for bytes that are not UTF-8: for text that is only
// shown (captions, messages).
std::wstring WideText(const std::string& text);
// UTF-16 to UTF-8; false (and `out` empty) for an unpaired surrogate, which
// UTF-8 cannot carry.
bool WideToUtf8(const wchar_t* text, size_t length, std::string& out);
bool WideToUtf8(const std::wstring& text, std::string& out);

// A path of the program (UTF-8, "/" or "\" between names) as the system's
// wide path: "\" between names; a path longer than the classic limit is made
// full and given the "\\?\" prefix, under which the system takes up to 32767
// characters. Empty when `path` is empty or not UTF-8.
std::wstring SystemPath(const std::string& path);
// A path from the system as the program writes it: UTF-8 and "/" between
// names, without a "\\?\" prefix. False when it is not valid UTF-16.
bool ProgramPathOf(const wchar_t* path, size_t length, std::string& out);
bool ProgramPathOf(const std::wstring& path, std::string& out);

}  // namespace plat

#endif
