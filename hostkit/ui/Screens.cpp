#include "hostkit/ui/Screens.h"

namespace hostkit::ui {

void ImagePickerController::Pick(const Picture& picture) {
    if (mDelegate != nullptr) mDelegate->DidFinishPicking(*this, picture);
}

void GameCenterViewController::Close() {
    if (mDelegate != nullptr) mDelegate->DidFinish(*this);
}

} // namespace hostkit::ui
