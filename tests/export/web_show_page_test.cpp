/*
 * Checks the text functions behind a web show page, then the page itself: names are
 * percent-encoded for addresses, escaped for HTML text and turned into JSON for the script. The
 * tests of those functions compare whole results, while the page tests search WebShowPage's output
 * for pieces that must or must not be there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/web_show_page.h"

namespace {

TEST(WebShowPageTest, AddressesKeepOnlyUnreservedBytes) {
    struct Case {
        const char* name;
        const char* encoded;
    } cases[] = {
        {"beach.jpg", "beach.jpg"},
        {"Trip files", "Trip%20files"},
        {"a#b?c%d&e+f;g=h.jpg", "a%23b%3Fc%25d%26e%2Bf%3Bg%3Dh.jpg"},
        {"<script>'\".jpg", "%3Cscript%3E%27%22.jpg"},
        {"\xC3\xA9t\xC3\xA9~_-.jpg", "%C3%A9t%C3%A9~_-.jpg"},
        {"\xFF\x01", "%FF%01"},
        {"a\\b:c", "a%5Cb%3Ac"},
    };
    // Encoding goes byte by byte, so the two UTF-8 bytes of an e-acute become %C3%A9.
    for (const Case& c : cases) {
        EXPECT_EQ(PercentEncoded(c.name), c.encoded) << c.name;
    }
    EXPECT_EQ(RelativeAddress("My Trip files", "x y.jpg"), "My%20Trip%20files/x%20y.jpg");
}

TEST(WebShowPageTest, TextIsEscapedForHtml) {
    EXPECT_EQ(HtmlEscaped("Tom & \"Jerry\" <b>'s</b>"), "Tom &amp; &quot;Jerry&quot; &lt;b&gt;&#39;s&lt;/b&gt;");
    EXPECT_EQ(HtmlEscaped("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(HtmlEscaped("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(WebShowPageTest, NamesBecomeJsonThatCannotLeaveTheScriptElement) {
    struct Case {
        // A std::string, because one case has a null in the middle: its 15 bytes would end after
        // 11 as a C string.
        std::string text;
        std::string json;
    } cases[] = {
        {"plain.jpg", "\"plain.jpg\""},
        {"</script><!--<script>", "\"\\u003C/script\\u003E\\u003C!--\\u003Cscript\\u003E\""},
        {"a&b", "\"a\\u0026b\""},
        {"quote\" back\\slash", "\"quote\\\" back\\\\slash\""},
        {std::string("tab\tnew\nnul\0end", 15), "\"tab\\u0009new\\u000Anul\\u0000end\""},
        {"\xE2\x80\xA8line\xE2\x80\xA9", "\"\\u2028line\\u2029\""},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8C\x85", "\"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8C\x85\""},
        // Bytes that are no UTF-8: lone continuation, overlong '/', a
        // surrogate, a cut sequence.
        {"a\x80" "b\xC0\xAF" "c\xED\xA0\x80" "d\xE2\x82", "\"a\\uFFFDb\\uFFFD\\uFFFDc\\uFFFD\\uFFFD\\uFFFDd\\uFFFD\\uFFFD\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScriptSafeJsonString(c.text), c.json) << c.text;
    }
    // F4 90 80 80 would be U+110000, just past the last code point U+10FFFF, so its four bytes are
    // replaced one by one.
    EXPECT_EQ(ValidUtf8("ok\xF4\x90\x80\x80!"), "ok\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD!");
}

TEST(WebShowPageTest, PageCarriesTheShowAndNothingFromOutside) {
    WebShowTiming timing;
    timing.secondsPerImage = 7.5f;
    timing.fadeSeconds = 0.25f;
    timing.showFileNames = true;
    // A title that looks like a placeholder stays text.
    const std::string page =
        WebShowPage("Trip {{show}} <i>", {{"Trip%20files/a.jpg", "a.png"}, {"Trip%20files/b.jpg", "b<.jpg"}}, timing);
    EXPECT_NE(page.find("<title>Trip {{show}} &lt;i&gt;</title>"), std::string::npos);
    EXPECT_NE(page.find("{\"seconds\":7.5,\"fade\":0.25,\"names\":true,\"pictures\":[\n"
                        "{\"src\":\"Trip%20files/a.jpg\",\"name\":\"a.png\"},\n"
                        "{\"src\":\"Trip%20files/b.jpg\",\"name\":\"b\\u003C.jpg\"}]}</script>"),
              std::string::npos);
    EXPECT_EQ(page.find("{{title}}"), std::string::npos);
    EXPECT_EQ(page.find("@STYLE"), std::string::npos);
    EXPECT_EQ(page.find("@SCRIPT"), std::string::npos);
    // A policy with a hash lets the browser run only the script text it was computed from.
    EXPECT_NE(page.find("script-src 'sha256-"), std::string::npos);
    // No address of anywhere else: no scheme, no protocol-relative link.
    EXPECT_EQ(page.find("http:"), std::string::npos);
    EXPECT_EQ(page.find("https:"), std::string::npos);
    EXPECT_EQ(page.find("src=\"//"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
}

TEST(WebShowPageTest, SecondsAreWrittenToTheMillisecondWhateverTheFloat) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{5.0f, "5"}, {0.0f, "0"}, {2.5f, "2.5"}, {0.001f, "0.001"}, {3600.0f, "3600"}, {-1.0f, "0"}};
    for (const Case& c : cases) {
        WebShowTiming timing;
        timing.secondsPerImage = c.seconds;
        const std::string page = WebShowPage("t", {}, timing);
        // The fade is left at its default of 2. Searching on past the comma fixes the end of the
        // number, so 5.000 would not pass for 5. A negative time is written as 0.
        EXPECT_NE(page.find(std::string("{\"seconds\":") + c.text + ",\"fade\":2,"), std::string::npos) << c.text;
    }
}

}  // namespace
