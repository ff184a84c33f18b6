/*
 * Greets the current player in a strip that acts as one button and fades as a whole.
 * SetUpPlayerImage loads the picture's group, hands the picture to its child widget and runs
 * LinkUpAssets, which fills in the texts, measures them and sizes the strip. Update moves the
 * alpha by the fade rate and tints the children, DrawAll lays that alpha over box and children,
 * and Draw paints the box behind them.
 */
#include "game/menus/MainMenuProfile.h"

#include <algorithm>
#include <string>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/menus/ProfileMenuBase.h"
#include "game/player/Profile.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3ButtonListener.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

namespace {

constexpr int kPictureCount = 30;

Label* NewLabel(Font* font, const std::wstring& text, float scale, int x, int y) {
    auto* label = new Label(font, text, 1, 1);
    label->SetScale(scale);
    label->Resize(x, y, 0, 0);
    label->SetClippingEnabled(false);
    return label;
}

} // namespace

MainMenuProfile::MainMenuProfile(int id, Qv3ButtonListener* listener) : Qv3Button(id, listener, 0, false) {
    // The strip starts invisible; FadeIn has to be called before it shows.
    mButtonAlpha = 0;
    // No picture until SetUpPlayerImage has loaded the profile's picture group.
    mPicture = new ImageWidget(-1, false);
    mPicture->SetAlignment(1);
    mPicture->Resize(MAIN_MENU_PROFILE_PIC_X, MAIN_MENU_PROFILE_PIC_Y, 1, 1);
    mGreeting = NewLabel(FONT_SUBHEADER, L"", 1.0f, MAIN_MENU_PROFILE_MESSAGE_X, MAIN_MENU_PROFILE_MESSAGE_Y);
    mName = NewLabel(FONT_HUGE, L"", MAIN_MENU_PROFILE_NAME_FONT_SCALE, MAIN_MENU_PROFILE_NAME_X, MAIN_MENU_PROFILE_NAME_Y);
    mName->SetLayerColor(0, Color(165, 59, 219));
    mTapHint = NewLabel(FONT_DIALOG, Localised(3676, L"(Tap to edit profile)"), MAIN_MENU_PROFILE_TAP_MESSAGE_SCALE,
                        MAIN_MENU_PROFILE_TAP_MESSAGE_X, MAIN_MENU_PROFILE_TAP_MESSAGE_Y);
    // A light purple with a dark outline and glow: purple letters stand out
    // from the strip's dark box only lighter than (180, 87, 204) and against
    // a dark edge (a white one blurs them into it).
    mTapHint->SetLayerColor(0, Color(232, 185, 246));
    mTapHint->SetLayerColor(1, Color::Black);
    mTapHint->SetLayerColor(2, Color::Black);
    for (Widget* child : {static_cast<Widget*>(mPicture), static_cast<Widget*>(mGreeting), static_cast<Widget*>(mName),
                          static_cast<Widget*>(mTapHint)}) {
        // Without the mouse flag the children take no touches, so a tap on the picture or a text
        // lands on the strip itself.
        child->mFlagsMod.mRemoveFlags |= WIDGET_FLAG_MOUSE;
        AddWidget(child);
    }
}

MainMenuProfile::~MainMenuProfile() { RemoveAllWidgets(true, true); }

// A missing application or profile also gives 0, so the result can pick a picture group directly:
// 29 stays 29, while 30 and -1 become 0.
int MainMenuProfile::PictureId() {
    const int id = gApp != nullptr && gApp->mProfile != nullptr ? gApp->mProfile->GetProfilePictureId() : 0;
    return id >= 0 && id < kPictureCount ? id : 0;
}

void MainMenuProfile::Resize(int, int, int width, int) {
    Widget::Resize(MAIN_MENU_PROFILE_X - width / 2, MAIN_MENU_PROFILE_Y - MAIN_MENU_PROFILE_H / 2, width,
                   MAIN_MENU_PROFILE_H);
}

void MainMenuProfile::LinkUpAssets() {
    const Profile* profile = gApp != nullptr ? gApp->mProfile : nullptr;
    mName->SetText(profile != nullptr ? profile->mName : L"");
    mPicture->LinkUpAssets();
    // The stock pictures are larger than the strip: they are drawn to fit its inner height.
    if (Image* picture = mPicture->GetImage(); picture != nullptr && picture->GetHeight() > 0) {
        const int room = MAIN_MENU_PROFILE_H - 2 * MAIN_MENU_PROFILE_MESSAGE_Y;
        // Pictures shrink but are not enlarged: with room for 90 pixels, one 180 high gets scale
        // 0.5 and one 60 high keeps 1. The draw offset below uses this scale, so it comes second.
        mPicture->mScale = std::min(1.0f, static_cast<float>(room) / static_cast<float>(picture->GetHeight()));
        mPicture->mDrawOffset = TPoint<int>(-static_cast<int>(mPicture->mImageWidth * mPicture->mScale) / 2,
                                            -static_cast<int>(mPicture->mImageHeight * mPicture->mScale) / 2);
    }
    // The greeting is chosen before the width is measured, so the strip fits what it shows.
    const bool played = profile != nullptr && profile->GetLiveStats()[0] >= 1;
    mGreeting->SetText(played ? Localised(3584, L"Welcome Back,") : Localised(3734, L"Welcome,"));
    // The widest text decides. With the hint 200 wide, the greeting 150 and the name 260 less a
    // measure offset of 20, that is 240, and MAIN_MENU_PROFILE_W is added to it.
    const int width = std::max(mTapHint->GetTextWidth(),
                               std::max(mGreeting->GetTextWidth(),
                                        mName->GetTextWidth() - MAIN_MENU_PROFILE_NAME_MEASURE_OFFSET)) +
                      MAIN_MENU_PROFILE_W;
    Resize(0, 0, width, MAIN_MENU_PROFILE_H);
}

void MainMenuProfile::SetUpPlayerImage() {
    const int id = PictureId();
    // The -1 matches no picture, so the current one alone is spared. Its group is loaded before
    // SetImage, and LinkUpAssets runs last because it scales by the loaded picture.
    UnloadPlayerImages(-1);
    Qv3App::LoadContent(ProfileMenuBase::PictureGroup(id), false);
    mPicture->SetImage(IMAGE_PP0_ID + id);
    LinkUpAssets();
}

void MainMenuProfile::UnloadPlayerImages(int keep) {
    if (gApp == nullptr || gApp->mInterfaceState != 1 || ProfileMenuBase::PictureGridShown()) return;
    const int current = PictureId();
    for (int id = 0; id < kPictureCount; ++id)
        if (id != keep && id != current) Qv3App::UnloadContent(ProfileMenuBase::PictureGroup(id), false);
}

void MainMenuProfile::SetVisible(bool visible) {
    Qv3Button::SetVisible(visible);
    // A hidden strip drops to alpha 0, so its next FadeIn starts from nothing instead of from
    // where it was.
    if (!mVisible) mButtonAlpha = 0;
}

void MainMenuProfile::Update() {
    // At 0.02 an update a full fade takes about 50 updates. Passing either end clamps the alpha
    // and zeroes the rate, which ends this branch until the next FadeIn or FadeOut.
    if (mFadeRate != 0) {
        mButtonAlpha += mFadeRate;
        if (mButtonAlpha < 0) {
            mButtonAlpha = 0;
            mFadeRate = 0;
            Qv3Widget::DisableWidget(this, true);
        } else {
            Qv3Widget::DisableWidget(this, false);
            if (mButtonAlpha > 1) {
                mButtonAlpha = 1;
                mFadeRate = 0;
            }
        }
    }
    const Color tint = IsButtonDown() ? Color(200, 200, 200) : Color::White;
    mPicture->mFadeColor = tint;
    for (Label* label : {mGreeting, mName, mTapHint}) label->SetColor(tint);
    Qv3Button::Update();
}

void MainMenuProfile::DrawAll(ModalFlags* flags, Graphics* g) {
    g->SetColor(Color(255, 255, 255, static_cast<int>(mButtonAlpha * 255)));
    const bool multiply = mButtonAlpha != 1.0f;
    if (multiply) g->PushColorMult();
    g->SetColorizeImages(true);
    Qv3Button::DrawAll(flags, g);
    if (multiply) g->PopColorMult();
}

void MainMenuProfile::Draw(Graphics* g) {
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(10);
    // The box reaches past the strip's own bounds by its offsets, so a clip to those bounds would
    // cut its edges.
    g->ClearClipRect();
    Image* box = IMAGE_DIALOG_PROFILE_BOX;
    if (box == nullptr) return;
    // Cel 0 is the pressed look; it also serves an image with a single cel, where cel 1 does not
    // exist.
    const int cel = IsButtonDown() || box->GetCelCount() < 2 ? 0 : 1;
    g->DrawImageBox(box->GetCelRect(cel),
                    TRect<int>(-MAIN_MENU_PROFILE_BOX_OFFSET_X, -MAIN_MENU_PROFILE_BOX_OFFSET_Y,
                               mWidth + 2 * MAIN_MENU_PROFILE_BOX_OFFSET_X, mHeight + 2 * MAIN_MENU_PROFILE_BOX_OFFSET_Y),
                    box);
}

} // namespace Vilo
