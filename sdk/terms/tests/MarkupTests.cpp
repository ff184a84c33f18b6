#include "Utils/HTML.h"
#include "Utils/TermsAssert.h"

#include <gtest/gtest.h>

namespace terms::html {
namespace {

const std::optional<Colour> kNoColour;
const OptText kNone;

TEST(MarkupTest, AnchorLinks) {
    const std::string text = "Read the Terms. The Terms apply.";
    EXPECT_EQ(stringByMarkingUpAnchorText(text, "Terms", "https://t.example/a?x=1&y=2", Colour::Rgb(1, 0.5, 0)),
              "Read the <a href=\"https://t.example/a?x=1&amp;y=2\" style=\"color:rgb(255,127,0)\">Terms</a>. The "
              "<a href=\"https://t.example/a?x=1&amp;y=2\" style=\"color:rgb(255,127,0)\">Terms</a> apply.");
    EXPECT_EQ(stringByMarkingUpAnchorText(text, "Missing", "https://t.example", kNoColour), text);
    EXPECT_EQ(stringByMarkingUpAnchorText(text, kNone, "https://t.example", kNoColour), text);
    EXPECT_EQ(stringByMarkingUpAnchorText(text, "Terms", kNone, kNoColour), text);
    EXPECT_EQ(stringByMarkingUpAnchorText("a b", "b", "https://x.example", kNoColour),
              "a <a href=\"https://x.example\" style=\"\">b</a>");
    // An address cannot end the attribute and add mark-up.
    EXPECT_EQ(stringByMarkingUpAnchorText("go", "go", "https://x.example/\" onclick=\"evil()", kNoColour),
              "<a href=\"https://x.example/&quot; onclick=&quot;evil()\" style=\"\">go</a>");
    // An anchor inside an earlier link is replaced again, there too.
    std::string once = stringByMarkingUpAnchorText("x", "x", "https://a.example", kNoColour);
    EXPECT_EQ(stringByMarkingUpAnchorText(once, "x", "https://b.example", kNoColour),
              "<a href=\"https://a.e<a href=\"https://b.example\" style=\"\">x</a>ample\" style=\"\">"
              "<a href=\"https://b.example\" style=\"\">x</a></a>");
}

TEST(MarkupTest, StyledParagraphsAndBlocks) {
    struct Case {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {stringByApplyingStyleToText("Hi", "Hi", "block", kNone, kNoColour, 12, kNone, kNone, 0, kNoColour, kNone),
         "<p style=\"display: block; font-size: 12px\">Hi</p>"},
        {stringByApplyingStyleToText("Hi", "Hi", "inline", "Helvetica", Colour::Grey(0.5), 20, "center", "middle", 0,
                                     Colour::Rgb(1, 1, 1), "rtl"),
         "<p style=\"display: inline; font-size: 20px; color: rgb(127,127,127); font-family: Helvetica; "
         "text-align: center; vertical-align: middle; direction: rtl\">Hi</p>"},
        {stringByApplyingStyleToText("Hi", "Hi", "block", kNone, kNoColour, 12, kNone, kNone, 1, Colour::Rgb(1, 1, 1),
                                     kNone),
         "<p style=\"display: block; font-size: 12px; text-shadow: -1px 0 rgb(255,255,255), 0 1px rgb(255,255,255), "
         "1px 0 rgb(255,255,255), 0 -1px rgb(255,255,255)\">Hi</p>"},
        {stringByApplyingStyleToText("Hi", "Hi", "block", kNone, kNoColour, 12, kNone, kNone, 3, kNoColour, kNone),
         "<p style=\"display: block; font-size: 12px\">Hi</p>"},
        {stringByApplyingStyleToText("keep", kNone, "block", kNone, kNoColour, 12, kNone, kNone, 0, kNoColour, kNone),
         "keep"},
        {stringByWrappingTextInDivElement("ignored", "T", "block", 0, 0, kNone),
         "<div style=\"display: block; position: absolute; top: 0; bottom: 0; left: 0; right: 0\">T</div>"},
        {stringByWrappingTextInDivElement("ignored", "T", "table", 300, 200, "ltr"),
         "<div style=\"display: table; width: 300px; height: 200px; direction: ltr; position: absolute; top: 0; "
         "bottom: 0; left: 0; right: 0\">T</div>"},
        {stringByWrappingTextInDivElement("kept", kNone, "block", 1, 1, kNone), "kept"},
        {stringByApplyingBodyStyleWithFont("<p>x</p>", kNone, 12), "<style>body{font-size: 12px}</style><p>x</p>"},
        {stringByApplyingBodyStyleWithFont("", "DejaVu Sans", 9),
         "<style>body{font-size: 9px; font-family: 'DejaVu Sans'}</style>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(MarkupTest, ColoursWithoutCssFormAreContractFailures) {
    const Colour pattern{Colour::Space::Pattern, {}};
    EXPECT_FALSE(cssRGBString(pattern));
    EXPECT_EQ(cssRGBString(Colour::Rgb(1.2, 0.999, -0.5)), "rgb(306,254,-127)");
    for (bool outline : {false, true}) {
        try {
            stringByApplyingStyleToText("Hi", "Hi", "block", kNone, outline ? kNoColour : pattern, 12, kNone, kNone,
                                        outline ? 1 : 0, outline ? std::optional<Colour>(pattern) : kNoColour,
                                        kNone);
            FAIL() << "no failure";
        } catch (const ContractFailure& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Failed to retrieve the CSS RGB colour from a UIColor for ") +
                                                 (outline ? "text outline" : "text color"));
        }
    }
}

TEST(MarkupTest, StrippingLinks) {
    EXPECT_EQ(stringByStrippingHTTPAnchorTags("See <A HREF=\"https://x.example/p\" class=\"l\">the page</A>."),
              "See https://x.example/p.");
    EXPECT_EQ(stringByStrippingHTTPAnchorTags("<a href=\"#top\">up</a> <a href='http://q.example'>q</a>"),
              "<a href=\"#top\">up</a> <a href='http://q.example'>q</a>");
    EXPECT_EQ(stringByStrippingBookmarkAnchorTags("Go <a href=\"#terms\">to terms</a> or <a href=\"#x\">a\nb</a>"),
              "Go to terms or <a href=\"#x\">a\nb</a>");
}

} // namespace
} // namespace terms::html
