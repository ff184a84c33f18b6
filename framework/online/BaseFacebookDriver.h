#pragma once

#include <string>

namespace Vilo {

class BaseFacebookDriver;
class StructuredData;

// Hears how a login ended without a session, and the logout.
class FacebookLoginListener {
public:
    virtual void FacebookDidNotLogin(BaseFacebookDriver* driver, bool cancelled) = 0;
    virtual void FacebookDidLogout(BaseFacebookDriver* driver) = 0;

protected:
    ~FacebookLoginListener() = default;
};

// Hears how a dialog ended, with the context value the dialog was opened
// with. Documents are valid only during the call.
class FacebookDialogListener {
public:
    virtual void FacebookDialogCompleted(void* context, const StructuredData* result) = 0;
    virtual void FacebookDialogNotCompleted(void* context) = 0;
    virtual void FacebookDialogFailed(void* context, const StructuredData* error) = 0;
    // Whether the dialog's link opens in the external browser.
    virtual bool FacebookDialogShouldOpenExternally(void* context, const std::string& url) = 0;

protected:
    ~FacebookDialogListener() = default;
};

// The platform-neutral part of the social-network driver: its listeners and
// the flags of a login or dialog in progress. Main thread only.
class BaseFacebookDriver {
public:
    virtual ~BaseFacebookDriver() = default;

    // Ends the login in progress and tells the login listener, when set.
    void FireDidNotLogin(bool cancelled);
    void FireDidLogout();

    // The dialog callbacks: each reaches the dialog listener only while a
    // dialog is in progress, and ends the dialog whether it did or not.
    void FireDialogCompleted(const StructuredData* result);
    void FireDialogNotCompleted();
    void FireDialogFailed(const StructuredData* error);
    // The listener's answer while a dialog is in progress, else false; the
    // dialog goes on.
    bool FireDialogShouldOpenExternally(const std::string& url);

    bool mLoginInProgress = false;
    FacebookLoginListener* mLoginListener = nullptr;   // not owned
    FacebookDialogListener* mDialogListener = nullptr; // not owned
    void* mDialogContext = nullptr;
    bool mDialogInProgress = false;

private:
    // The listener of the dialog in progress, or null; the dialog ends.
    FacebookDialogListener* EndDialog();
};

} // namespace Vilo
