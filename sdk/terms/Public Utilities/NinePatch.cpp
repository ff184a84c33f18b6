/*
 * Turns a picture into a stretchable one; the two shorter overloads only arrange their insets and
 * end in the four-inset one, which alone checks for null.
 */
#include "Public Utilities/NinePatch.h"

namespace terms::ninepatch {

std::shared_ptr<Image> ninePatchImageFromImage(const std::shared_ptr<Image>& image, double top, double left,
                                               double bottom, double right) {
    if (!image)
        return nullptr;
    return image->Resizable({top, left, bottom, right});
}

std::shared_ptr<Image> ninePatchImageFromImage(const std::shared_ptr<Image>& image, double width, double height) {
    // The order swaps here: width 31 and height 0 become top 0, left 31, bottom 0, right 31.
    return ninePatchImageFromImage(image, height, width, height, width);
}

std::shared_ptr<Image> ninePatchImageFromImage(const std::shared_ptr<Image>& image, double withInsetSize) {
    return ninePatchImageFromImage(image, withInsetSize, withInsetSize, withInsetSize, withInsetSize);
}

} // namespace terms::ninepatch
