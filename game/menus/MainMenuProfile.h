#pragma once

#include "game/ui/Qv3Button.h"

namespace Vilo {

class ImageWidget;
class Label;
class Qv3ButtonListener;

// The strip at the bottom of the main menu that greets the current player:
// picture, greeting, name and "(Tap to edit profile)". The whole strip is one
// button. Its alpha (the button's mButtonAlpha) fades by 0.02 an update; a
// strip faded out completely is disabled and hidden.
class MainMenuProfile : public Qv3Button {
public:
    MainMenuProfile(int id, Qv3ButtonListener* listener);
    ~MainMenuProfile() override;

    using Qv3Button::Resize;
    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void SetVisible(bool visible) override;
    // Only the width is taken: the strip centres itself on its place.
    void Resize(int x, int y, int width, int height) override;
    void LinkUpAssets() override;
    void FadeIn() { mFadeRate = 0.02f; }
    void FadeOut() { mFadeRate = -0.02f; }

    // Loads the profile picture's group (unloading the others) and shows it.
    void SetUpPlayerImage();
    // On the main menu: unloads every picture group but keep's and the current one's.
    void UnloadPlayerImages(int keep);

    // The profile's picture id, read as 0 outside 0-29.
    static int PictureId();

    ImageWidget* mPicture = nullptr;
    Label* mGreeting = nullptr;
    Label* mName = nullptr;
    Label* mTapHint = nullptr;
    float mFadeRate = 0;
};

} // namespace Vilo
