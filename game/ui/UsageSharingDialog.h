#pragma once

#include <memory>

#include "game/ui/Qv3ButtonListener.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Qv3HyperlinkWidget;

// Opens the privacy page when the usage-sharing dialog's link is touched.
class UsageSharingListener final : public Qv3ButtonListener {
public:
    void ButtonDepress(int id) override;
};

// Lets the player choose whether usage data is shared (dialog 52): a body
// whose middle part links to the privacy page, and two answers, the one
// already in force greyed out. Texts come from the "UsageSharing..." keys.
class UsageSharingDialog : public Qv3Dialog {
public:
    UsageSharingDialog();

    using Qv3Dialog::Resize;

    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    // The base's handling; every answer but 1000 reaches the application again.
    void ButtonDepress(int id) override;

    std::unique_ptr<UsageSharingListener> mLinkListener;
    Qv3HyperlinkWidget* mLink = nullptr; // child
    Label* mBodyTopLabel = nullptr;      // child
    Label* mBodyBottomLabel = nullptr;   // child
    Label* mBodyLinkLabel = nullptr;     // child
    Qv3Button* mButton1 = nullptr; // child: share
    Qv3Button* mButton2 = nullptr; // child: do not share

private:
    // The width the body wraps to in a dialog of the width.
    static int BodyWidth(int width);
};

} // namespace Vilo
