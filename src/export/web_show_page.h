#pragma once

// The page of a web show: one HTML file, its style and script inline, that
// plays the pictures of the folder beside it as the player plays a show:
// full window on black, each picture revealed row by row over the fade,
// one pass, then an end page with "Play again". It asks for nothing but
// those pictures, by relative addresses.

#include <string>
#include <vector>

struct WebShowPicture {
    std::string address;  // relative to the page, percent-encoded
    std::string name;     // what "Show file names" draws: the file's name as it is
};

struct WebShowTiming {
    float secondsPerImage = 5.0f;
    float fadeSeconds = 2.0f;
    bool showFileNames = false;
};

// The page with "{{title}}" and "{{show}}" still to fill (made at build time
// from web_show_page.html, .css and .js).
extern const char kWebShowPageTemplate[];

// Every byte but the unreserved ASCII letters, digits, "-", ".", "_" and "~"
// as %XX: one segment of an address, whatever the name holds.
std::string PercentEncoded(const std::string& bytes);

// The address of `fileName` inside the folder `folderName` beside the page.
std::string RelativeAddress(const std::string& folderName, const std::string& fileName);

// Text for HTML element content and quoted attributes: &, <, >, " and '
// as character references; bytes that are no UTF-8 become U+FFFD.
std::string HtmlEscaped(const std::string& text);

// A JSON string literal that may stand inside a script element: <, >, &,
// U+2028 and U+2029 escaped besides what JSON needs, so that no name can
// end the element or start markup; bytes that are no UTF-8 become U+FFFD.
std::string ScriptSafeJsonString(const std::string& text);

// `bytes` with each byte that does not belong to a well-formed UTF-8
// sequence replaced by U+FFFD.
std::string ValidUtf8(const std::string& bytes);

// The whole page: the title (escaped here) and the pictures in show order.
std::string WebShowPage(const std::string& title, const std::vector<WebShowPicture>& pictures,
                        const WebShowTiming& timing);
