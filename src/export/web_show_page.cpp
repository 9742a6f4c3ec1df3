/*
 * Builds the web page of a slide show by filling a template with an escaped title and a block of
 * JSON data. Text from outside may be in any encoding, so it is checked as UTF-8 on the way, and
 * bad bytes become the replacement character. Each place has its own escaping: HTML entities for
 * the title, script-safe JSON for the show data, and percent encoding for the addresses that
 * callers build with RelativeAddress.
 */
#include "export/web_show_page.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// U+FFFD in UTF-8; ScriptSafeJsonString writes the same character as an escape.
constexpr const char* kReplacement = "\xEF\xBF\xBD";
constexpr const char* kHex = "0123456789ABCDEF";

// The length of the well-formed UTF-8 sequence at text[i] (no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0; its code point in
// `code`.
size_t SequenceAt(const std::string& text, size_t i, uint32_t* code) {
    // Expects i to be inside the text. The bytes are made unsigned because a plain char may be
    // negative above 0x7F, which would spoil the comparisons below.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    size_t length = 0;
    uint32_t value = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, which is below 0x80, and is refused.
    uint32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    // Subtracting from the size keeps a sequence cut off by the end of the text from being read
    // past it.
    if (text.size() - i < length) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *code = value;
    return length;
}

// Writes exactly four digits, so the code must not exceed 0xFFFF; the callers pass nothing above
// 0xFFFD.
void AppendUnicodeEscape(std::string& out, uint32_t code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(code >> shift) & 0xF];
    }
}

// Seconds as JSON wants them whatever the locale: to the millisecond,
// trailing zeros dropped.
std::string SecondsText(float seconds) {
    // NaN, infinities and negative values become 0, and the upper limit keeps the milliseconds
    // well within a long long.
    const double clamped = std::isfinite(seconds) && seconds > 0 ? std::min<double>(seconds, 1e9) : 0.0;
    const long long millis = std::llround(clamped * 1000.0);
    std::string text = std::to_string(millis / 1000);
    std::string fraction = std::to_string(millis % 1000);
    // Restores the leading zeros that to_string leaves out: 2.05 seconds is 2050 ms, giving "2"
    // and "50", padded to "050" and trimmed to "05", so the result is "2.05".
    fraction.insert(0, 3 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return fraction.empty() ? text : text + "." + fraction;
}

std::string ShowData(const std::vector<WebShowPicture>& pictures, const WebShowTiming& timing) {
    std::string data = "{\"seconds\":" + SecondsText(timing.secondsPerImage) +
                       ",\"fade\":" + SecondsText(timing.fadeSeconds) +
                       ",\"names\":" + (timing.showFileNames ? "true" : "false") + ",\"pictures\":[";
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The comma goes before each entry but the first, as JSON allows none after the last.
        data += i == 0 ? "\n" : ",\n";
        data += "{\"src\":" + ScriptSafeJsonString(pictures[i].address) +
                ",\"name\":" + ScriptSafeJsonString(pictures[i].name) + "}";
    }
    data += "]}";
    return data;
}

}  // namespace

std::string ValidUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t code = 0;
        const size_t length = SequenceAt(bytes, i, &code);
        if (length == 0) {
            out += kReplacement;
            // Moves on by one byte only, so a valid character right after a bad byte is kept. A
            // three-byte sequence cut off after two bytes gives two replacement characters.
            ++i;
        } else {
            out.append(bytes, i, length);
            i += length;
        }
    }
    return out;
}

// Works on bytes, not characters: a two-byte letter C3 A9 becomes %C3%A9. A slash is encoded as
// well, which is why RelativeAddress encodes the two names separately and adds the slash itself.
std::string PercentEncoded(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                                b == '-' || b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        }
    }
    return out;
}

std::string RelativeAddress(const std::string& folderName, const std::string& fileName) {
    return PercentEncoded(folderName) + "/" + PercentEncoded(fileName);
}

// Going byte by byte is enough, because in valid UTF-8 these ASCII characters never occur inside a
// longer sequence. Both kinds of quote are escaped, so the result also fits in a quoted attribute.
std::string HtmlEscaped(const std::string& text) {
    const std::string valid = ValidUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (const char c : valid) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ScriptSafeJsonString(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        const size_t length = SequenceAt(text, i, &code);
        if (length == 0) {
            AppendUnicodeEscape(out, 0xFFFD);
            ++i;
            continue;
        }
        if (code == '"' || code == '\\') {
            out += '\\';
            // The cast loses nothing, as both characters are ASCII.
            out += static_cast<char>(code);
        } else if (code < 0x20 || code == 0x7F || code == '<' || code == '>' || code == '&' || code == 0x2028 ||
                   code == 0x2029) {
            // Escaping the angle brackets keeps a name containing "</script>" from ending the
            // script element around the data. U+2028 and U+2029 are valid in JSON but ended a line
            // inside older JavaScript string literals.
            AppendUnicodeEscape(out, code);
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

std::string WebShowPage(const std::string& title, const std::vector<WebShowPicture>& pictures,
                        const WebShowTiming& timing) {
    struct Field {
        const char* placeholder;
        std::string value;
    };
    // The show data must stay second, since the reserve below takes its size from fields[1].
    const Field fields[] = {{"{{title}}", HtmlEscaped(title)}, {"{{show}}", ShowData(pictures, timing)}};
    // One pass over the template, so that nothing a value holds is taken
    // for a placeholder.
    const std::string page = kWebShowPageTemplate;
    std::string out;
    out.reserve(page.size() + fields[1].value.size() + 64);
    size_t at = 0;
    while (at < page.size()) {
        const Field* found = nullptr;
        size_t where = std::string::npos;
        for (const Field& field : fields) {
            const size_t position = page.find(field.placeholder, at);
            // find gives npos for a missing placeholder, which is never below `where`, so only
            // real matches count and the earliest one wins.
            if (position < where) {
                where = position;
                found = &field;
            }
        }
        if (found == nullptr) {
            out.append(page, at, std::string::npos);
            break;
        }
        out.append(page, at, where - at);
        out += found->value;
        // Continues after the placeholder in the template, not in the output, so inserted text is
        // never searched. A placeholder that occurs twice is filled both times.
        at = where + std::strlen(found->placeholder);
    }
    return out;
}
