#include "hostkit/ima/Video.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace hostkit::ima::detail {
namespace {

std::string Clock(double seconds) {
    const int whole = std::isfinite(seconds) ? static_cast<int>(std::max(0.0, seconds)) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

} // namespace

VideoView::VideoView(ui::View& container, double duration, std::function<void()> onTap)
    : mDuration(duration), mPanel({0, 0, container.frame.w, container.frame.h}, ui::Color::Grey(0.0)) {
    const float w = container.frame.w, h = container.frame.h;
    mPanel.Root().name = "ImaVideo";
    // The picture itself: the whole panel answers a tap.
    ui::Button& picture = mPanel.AddButton({0, 0, w, h}, "", std::move(onTap));
    picture.backgroundColor = ui::Color::Rgb(0.10, 0.12, 0.20);
    picture.cornerRadius = 0;
    picture.name = "ImaPicture";
    mPanel.AddLabel({16, h / 2 - 20, w - 32, 40}, "Advertisement", ui::look::Bold(28), ui::TextAlignment::Center,
                    ui::look::kOnTint);
    mTime = &mPanel.AddLabel({16, h - 44, 160, 24}, "", ui::look::Regular(ui::look::kBodySize),
                             ui::TextAlignment::Left, ui::look::kOnTint);
    mTime->name = "ImaTime";
    mBarWidth = std::max(0.0f, w - 32);
    mPanel.AddBox({16, h - 14, mBarWidth, 4}, ui::Color::Grey(1.0, 0.3));
    mBar = &mPanel.AddBox({16, h - 14, 0, 4}, ui::Color::Rgb(1.0, 0.8, 0.0));
    mPanel.Show(container);
    Update(0);
}

void VideoView::Update(double mediaTime) {
    mTime->text = "Ad \u00b7 " + Clock(mediaTime) + " / " + Clock(mDuration);
    const double part = mDuration > 0 ? std::clamp(mediaTime / mDuration, 0.0, 1.0) : 0.0;
    mBar->frame.w = static_cast<float>(mBarWidth * part);
}

} // namespace hostkit::ima::detail
