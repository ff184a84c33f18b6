/*
 * Passes login and dialog outcomes to the listeners that are set and keeps the in-progress flags
 * in step. The three dialog endings go through EndDialog, so a second ending for the same dialog
 * reaches nobody.
 */
#include "framework/online/BaseFacebookDriver.h"

namespace Vilo {

void BaseFacebookDriver::FireDidNotLogin(bool cancelled) {
    mLoginInProgress = false;
    if (mLoginListener)
        mLoginListener->FacebookDidNotLogin(this, cancelled);
}

void BaseFacebookDriver::FireDidLogout() {
    if (mLoginListener)
        mLoginListener->FacebookDidLogout(this);
}

// The listener is chosen before the flag falls, since the choice depends on it. The flag is down
// before the listener runs, so a dialog begun inside the callback stays marked as in progress.
FacebookDialogListener* BaseFacebookDriver::EndDialog() {
    FacebookDialogListener* listener = mDialogInProgress ? mDialogListener : nullptr;
    mDialogInProgress = false;
    return listener;
}

void BaseFacebookDriver::FireDialogCompleted(const StructuredData* result) {
    if (FacebookDialogListener* listener = EndDialog())
        listener->FacebookDialogCompleted(mDialogContext, result);
}

void BaseFacebookDriver::FireDialogNotCompleted() {
    if (FacebookDialogListener* listener = EndDialog())
        listener->FacebookDialogNotCompleted(mDialogContext);
}

void BaseFacebookDriver::FireDialogFailed(const StructuredData* error) {
    if (FacebookDialogListener* listener = EndDialog())
        listener->FacebookDialogFailed(mDialogContext, error);
}

bool BaseFacebookDriver::FireDialogShouldOpenExternally(const std::string& url) {
    return mDialogInProgress && mDialogListener && mDialogListener->FacebookDialogShouldOpenExternally(mDialogContext, url);
}

} // namespace Vilo
