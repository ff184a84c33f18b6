/*
 * Shows the photo picker's sheet and passes the player's choice to the delegate. ViewDidAppear
 * builds the grid, a tap on a cell runs Choose, which reads and decodes the file, and Pick reports
 * the picture. Without a delegate, picking and cancelling do nothing.
 */
#include "hostkit/ui/Screens.h"

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

#include <algorithm>
#include <cmath>

namespace hostkit::ui {

namespace {

constexpr float kBarHeight = Panel::kBarHeight;
constexpr float kGap = 16;
constexpr int kColumns = 3;

} // namespace

// An override replaces the dismissal, so it has to close the picker itself.
void ImagePickerDelegate::DidCancel(ImagePickerController& picker) { DismissFromWindow(picker); }

void ImagePickerController::Pick(const Picture& picture) {
    // The picker does not dismiss itself after a pick; that is left to the delegate.
    if (mDelegate != nullptr) mDelegate->DidFinishPicking(*this, picture);
}

std::vector<std::string> ImagePickerController::LibraryPhotos() {
    const std::string dir = fs::ContentDir() + "/host/photos";
    std::vector<std::string> paths;
    for (const std::string& name : fs::List(dir, "*.png"))
        paths.push_back(dir + "/" + name);
    return paths;
}

void ImagePickerController::ViewDidAppear() {
    const Rect bounds = Screen::Main().Bounds();
    view()->frame = bounds;
    // Each appearance makes a new sheet, so the photos are listed afresh.
    mSheet = std::make_unique<Panel>(Rect{0, 0, bounds.w, bounds.h}, look::kSheet);
    mSheet->Root().name = "PhotoPicker";
    mSheet->AddTitleBar("Photos", "Cancel", Panel::Side::Left, [this] { Cancel(); });
    const std::vector<std::string> photos = LibraryPhotos();
    if (photos.empty())
        mSheet->AddLabel({kGap, kBarHeight + kGap, bounds.w - 2 * kGap, 40}, "No Photos",
                         look::Regular(look::kBodySize), TextAlignment::Center, look::kSubtle);
    // Photos keep their 4:3 shape in equal cells, as many rows as fit.
    const float cellW = (bounds.w - kGap * (kColumns + 1)) / kColumns;
    // Bounds 1024 wide leave 1024 - 4 * 16 = 960 for three cells, each 320 by 240.
    const float cellH = cellW * 3 / 4;
    for (size_t i = 0; i < photos.size(); ++i) {
        const float x = kGap + static_cast<float>(i % kColumns) * (cellW + kGap);
        const float y = kBarHeight + kGap + static_cast<float>(i / kColumns) * (cellH + kGap);
        // The first cell that would cross the bottom edge ends the grid; the photos from there on
        // are not shown.
        if (y + cellH > bounds.h) break;
        const std::string path = photos[i];
        // The photo under a clear button of its size: a tap anywhere on it
        // chooses it.
        mSheet->AddImage({x, y, cellW, cellH}, Image::FromFile(path)).name = "Photo";
        Button& pick = mSheet->AddButton({x, y, cellW, cellH}, "", [this, path] { Choose(path); });
        pick.backgroundColor = Color::Clear();
        pick.name = "Photo " + std::to_string(i + 1);
    }
    mSheet->Show(*view());
}

void ImagePickerController::Choose(const std::string& path) {
    std::optional<fs::Bytes> bytes = fs::ReadFile(path);
    std::optional<Picture> picture = bytes ? DecodePng(*bytes) : std::nullopt;
    // A failed read and a failed decode both end here: the sheet stays up and the delegate is not
    // told.
    if (!picture) {
        log::Write(log::Stream::Err, "photo picker: cannot read " + path);
        return;
    }
    Pick(*picture);
}

void ImagePickerController::Cancel() {
    if (mDelegate != nullptr) mDelegate->DidCancel(*this);
}

} // namespace hostkit::ui
