#pragma once

#include <cstdint>
#include <vector>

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
};

class ImagePickerController : public ViewController {
public:
    void SetDelegate(ImagePickerDelegate* delegate) { mDelegate = delegate; }
    // The player chooses a photo: the delegate hears of it.
    void Pick(const Picture& picture);

private:
    ImagePickerDelegate* mDelegate = nullptr;
};

} // namespace hostkit::ui
