/*
 * Builds HTML strings around declaration text (links, styled paragraphs, an absolutely positioned
 * div and a body style) and can take links out again. The link and paragraph builders form one
 * replacement and hand it to ReplaceOccurrences, so the text changes wherever it occurs in the
 * receiver. Inline styles are put together part by part and escaped once, as a whole, when the tag
 * is written. Builders that take a text return the receiver unchanged when it is missing.
 */
#include "Utils/HTML.h"

#include "Utils/TermsAssert.h"

// GCC 12 reports std::regex's own state as maybe uninitialised when the
// sanitizers are on; the warning is about the library's code, not ours.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace terms::html {

// Reads the input once and writes to a separate string, so the ampersands it adds are not escaped
// again. A second call on the result would escape them.
std::string EscapeAttribute(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string ReplaceOccurrences(const std::string& receiver, const std::string& what, const std::string& with) {
    // An empty text is found at every position without moving from forward, so the loop below
    // would never end.
    if (what.empty())
        return receiver;
    std::string out;
    size_t from = 0;
    for (size_t at = receiver.find(what); at != std::string::npos; at = receiver.find(what, from)) {
        // Only the receiver is searched, not what has been written, so a replacement may contain
        // the text it replaces, as the links and paragraphs here do. For "aa" in "aaa", the match
        // at 0 moves from to 2 and the last "a" is copied as it is.
        out.append(receiver, from, at - from).append(with);
        from = at + what.size();
    }
    return out.append(receiver, from);
}

std::string stringByMarkingUpAnchorText(const std::string& receiver, const OptText& anchorText,
                                        const OptText& inlineUrl, const std::optional<Colour>& linkColour) {
    if (!anchorText || !inlineUrl)
        return receiver;
    std::string style;
    // A colour without a CSS form leaves a bare "color:" here, whereas stringByApplyingStyleToText
    // raises a ContractFailure.
    if (linkColour)
        style = "color:" + cssRGBString(*linkColour).value_or("");
    const std::string link = "<a href=\"" + EscapeAttribute(*inlineUrl) + "\" style=\"" + EscapeAttribute(style) +
                             "\">" + *anchorText + "</a>";
    return ReplaceOccurrences(receiver, *anchorText, link);
}

std::string stringByApplyingStyleToText(const std::string& receiver, const OptText& text,
                                        const std::string& displayType, const OptText& font,
                                        const std::optional<Colour>& colour, uint64_t size,
                                        const OptText& horizontalAlignment, const OptText& verticalAlignment,
                                        uint64_t outline, const std::optional<Colour>& outlineColour,
                                        const OptText& textDirection) {
    if (!text)
        return receiver;
    std::string style = "display: " + displayType + "; font-size: " + std::to_string(size) + "px";
    if (colour) {
        std::optional<std::string> css = cssRGBString(*colour);
        // Require throws when there is no value, so the dereference below is reached only with a
        // string.
        Require(css.has_value(), "stringByApplyingStyleToText:",
                "Failed to retrieve the CSS RGB colour from a UIColor for text color");
        style += "; color: " + *css;
    }
    if (font)
        style += "; font-family: " + *font;
    if (horizontalAlignment)
        style += "; text-align: " + *horizontalAlignment;
    if (verticalAlignment)
        style += "; vertical-align: " + *verticalAlignment;
    if (outline != 0 && outlineColour) {
        std::optional<std::string> css = cssRGBString(*outlineColour);
        Require(css.has_value(), "stringByApplyingStyleToText:",
                "Failed to retrieve the CSS RGB colour from a UIColor for text outline");
        const std::string px = std::to_string(static_cast<int32_t>(outline)) + "px";
        // Four shadows, left, below, right and above, form the outline: a width of 1 gives the
        // offsets -1px 0, 0 1px, 1px 0 and 0 -1px.
        style += "; text-shadow: -" + px + " 0 " + *css + ", 0 " + px + " " + *css + ", " + px + " 0 " + *css +
                 ", 0 -" + px + " " + *css;
    }
    if (textDirection)
        style += "; direction: " + *textDirection;
    const std::string paragraph = "<p style=\"" + EscapeAttribute(style) + "\">" + *text + "</p>";
    return ReplaceOccurrences(receiver, *text, paragraph);
}

std::string stringByWrappingTextInDivElement(const std::string& receiver, const OptText& text,
                                             const std::string& displayType, uint64_t width, uint64_t height,
                                             const OptText& textDirection) {
    if (!text)
        return receiver;
    std::string style = "display: " + displayType;
    // Zero leaves the size out of the style instead of writing 0px.
    if (width != 0)
        style += "; width: " + std::to_string(width) + "px";
    if (height != 0)
        style += "; height: " + std::to_string(height) + "px";
    if (textDirection)
        style += "; direction: " + *textDirection;
    style += "; position: absolute; top: 0; bottom: 0; left: 0; right: 0";
    // Once there is a text, the receiver plays no part in the result.
    return "<div style=\"" + EscapeAttribute(style) + "\">" + *text + "</div>";
}

std::string stringByApplyingBodyStyleWithFont(const std::string& receiver, const OptText& font, uint64_t size) {
    std::string style = "font-size: " + std::to_string(size) + "px";
    if (font)
        style += "; font-family: '" + EscapeAttribute(*font) + "'";
    return "<style>body{" + style + "}</style>" + receiver;
}

namespace {
// Each match is replaced by the pattern's first group, so the place of the brackets decides what
// is left of a link.
std::string StripLinks(const std::string& receiver, const char* pattern) {
    const std::regex link(pattern, std::regex::ECMAScript | std::regex::icase);
    return std::regex_replace(receiver, link, "$1");
}
} // namespace

std::string stringByStrippingHTTPAnchorTags(const std::string& receiver) {
    // The group holds the address, so the link's words are dropped.
    return StripLinks(receiver, "<a[^>]+href=\"(http.*?)\"[^>]*>.*?</a>");
}

std::string stringByStrippingBookmarkAnchorTags(const std::string& receiver) {
    // Here the group holds the words, which stay in the text.
    return StripLinks(receiver, "<a[^>]+href=\"#.*?\"[^>]*>(.*?)</a>");
}

} // namespace terms::html
