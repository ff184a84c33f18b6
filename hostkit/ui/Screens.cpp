#include "hostkit/ui/Screens.h"

namespace hostkit::ui {

void ImagePickerController::Pick(const Picture& picture) {
    if (mDelegate != nullptr) mDelegate->DidFinishPicking(*this, picture);
}

} // namespace hostkit::ui
