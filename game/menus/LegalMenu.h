#pragma once

#include "framework/app/Checkbox.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class Qv3Button;

// The legal screen (interface slot 20, state 15): back, the user agreement,
// the privacy and cookie policy and the usage-sharing choice, whose label
// follows the profile's flag on every update.
class LegalMenu : public Qv3Widget, public CheckboxListener {
public:
    LegalMenu();

    void Update() override;
    void Draw(Graphics* g) override;
    void LinkUpAssets() override;
    void Show() override;
    void ButtonDepress(int id) override;
    void CheckboxChecked(int id, bool checked) override;

    Label* mHeadingLabel = nullptr;
    Qv3Button* mBackButton = nullptr;
    Qv3Button* mEulaButton = nullptr;
    Qv3Button* mPrivacyButton = nullptr;
    Qv3Button* mUsageSharingButton = nullptr;
};

} // namespace Vilo
