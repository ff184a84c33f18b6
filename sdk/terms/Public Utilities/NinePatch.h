#pragma once

#include "hostkit/ui/Controls.h"

#include <memory>

// Stretchable pictures with fixed borders: the border bands of the insets
// keep their size and the interior is repeated to fill the rest.
namespace terms::ninepatch {

using hostkit::ui::Image;

// None for no picture.
std::shared_ptr<Image> ninePatchImageFromImage(const std::shared_ptr<Image>& image, double top, double left,
                                               double bottom, double right);
// Top and bottom take the height, left and right the width.
std::shared_ptr<Image> ninePatchImageFromImage(const std::shared_ptr<Image>& image, double width, double height);
// All four insets alike.
std::shared_ptr<Image> ninePatchImageFromImage(const std::shared_ptr<Image>& image, double withInsetSize);

} // namespace terms::ninepatch
