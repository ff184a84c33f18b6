#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/ui/Panel.h"
#include "hostkit/ui/Png.h"
#include "hostkit/ui/Ui.h"

// Stand-ins for the platform's system screens an application presents: the
// photo picker (the Game Center screens are hostkit/gamecenter's). The
// player's actions on them are the sim calls below. Main thread only.
namespace hostkit::ui {

class ImagePickerController;
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void DidFinishPicking(ImagePickerController& picker, const Picture& picture) = 0;
    // The player left the picker without a photo; by default the picker is
    // dismissed from the window's presentation chain.
    virtual void DidCancel(ImagePickerController& picker);
};

// The photo library shows as a full-screen sheet: a title bar with Cancel
// over a grid of the photos in the content folder's "host/photos" (PNG
// files, in name order). Tapping a photo hands it over, decoded.
class ImagePickerController : public ViewController {
public:
    void SetDelegate(ImagePickerDelegate* delegate) { mDelegate = delegate; }
    // The player chooses a photo: the delegate hears of it.
    void Pick(const Picture& picture);
    // The photo files the grid shows.
    static std::vector<std::string> LibraryPhotos();

protected:
    void ViewDidAppear() override;

private:
    void Choose(const std::string& path);
    void Cancel();

    ImagePickerDelegate* mDelegate = nullptr;
    std::unique_ptr<Panel> mSheet;
};

} // namespace hostkit::ui
