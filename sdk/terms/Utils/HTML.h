#pragma once

#include "Utils/CSS.h"

#include <cstdint>
#include <optional>
#include <string>

// Mark-up helpers for the web view's declaration text. Each takes the text it
// works on first and returns a new text. Values placed in attributes
// (addresses, style values) are escaped for a double-quoted attribute, so
// they cannot end it or add mark-up.
namespace terms::html {

using OptText = std::optional<std::string>;

std::string stringByMarkingUpAnchorText(const std::string& receiver, const OptText& anchorText,
                                        const OptText& inlineUrl, const std::optional<Colour>& linkColour);

std::string stringByApplyingStyleToText(const std::string& receiver, const OptText& text,
                                        const std::string& displayType, const OptText& font,
                                        const std::optional<Colour>& colour, uint64_t size,
                                        const OptText& horizontalAlignment, const OptText& verticalAlignment,
                                        uint64_t outline, const std::optional<Colour>& outlineColour,
                                        const OptText& textDirection);

std::string stringByWrappingTextInDivElement(const std::string& receiver, const OptText& text,
                                             const std::string& displayType, uint64_t width, uint64_t height,
                                             const OptText& textDirection);

std::string stringByApplyingBodyStyleWithFont(const std::string& receiver, const OptText& font, uint64_t size);

std::string stringByStrippingHTTPAnchorTags(const std::string& receiver);
std::string stringByStrippingBookmarkAnchorTags(const std::string& receiver);

// The text escaped for a double-quoted attribute value.
std::string EscapeAttribute(const std::string& value);
// Every occurrence of what, left to right without overlap, replaced by with.
std::string ReplaceOccurrences(const std::string& receiver, const std::string& what, const std::string& with);

} // namespace terms::html
