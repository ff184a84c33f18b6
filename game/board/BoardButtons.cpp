// The board's buttons: made once, laid out again after a layout change, the
// tool buttons labelled with the player's charges, and the star that shows a
// charge arriving.
#include "framework/anim/PIEffect.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

std::wstring Board::toolCount;
std::wstring Board::superCount;

namespace {

constexpr int kLightningMode = 4;

// The over image fades in and out by these steps per update.
constexpr double kHoverFadeIn = 0.2;
constexpr double kHoverFadeOut = 0.1;

// A copy of a loaded particle effect, or null when it is not loaded.
std::unique_ptr<PIEffect> Copy(PIEffect* effect) {
    return std::unique_ptr<PIEffect>(effect != nullptr ? effect->Duplicate() : nullptr);
}

// The look every image button of the board shares after a layout change.
void SetImageButtonLook(Qv3Button* button) {
    button->SetDisabled(false);
    button->mHoverFadeInStep = kHoverFadeIn;
    button->mHoverFadeOutStep = kHoverFadeOut;
    button->mFlagsMod.mAddFlags |= WIDGET_FLAG_MOUSE;
    button->SetOverlayType(0);
}

} // namespace

// Adds a button of the board with the board as its listener.
Qv3Button* Board::MakeButton(int id) {
    auto* button = new Qv3Button(id, this, 0, false);
    AddWidget(button);
    return button;
}

void Board::InitUI() {
    if (mMenuButton == nullptr) {
        mMenuButton = MakeButton(1);
        mMenuButton->mTextOffsetY = static_cast<float>(BOARD_UI_MENU_BTN_TEXT_OFFSET_Y);
        mMenuButton->SetLabel(Localised(3568, L"MENU"));
    }
    if (mHintButton == nullptr) {
        mHintButton = MakeButton(0);
        mHintButton->SetupCustomButton(IMAGE_BOOSTS_HINT, BOARD_UI_BOOSTHINT_BTN_X, BOARD_UI_BOOSTHINT_BTN_Y,
                                       BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
        mHintButton->mPlaySounds = false;
    }
    for (auto [slot, id, image, x, y] :
         {std::tuple{&mToolButton, 9, IMAGE_BOOSTS_SHUFFLE, BOARD_UI_TOOL_BTN_X, BOARD_UI_TOOL_BTN_Y},
          std::tuple{&mSuperToolButton, 10, IMAGE_BOOSTS_POWERGEM, BOARD_UI_SUPERTOOL_BTN_X, BOARD_UI_SUPERTOOL_BTN_Y}}) {
        if (*slot != nullptr) continue;
        Qv3Button* button = *slot = MakeButton(id);
        button->SetupCustomButton(image, x, y, BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
        button->SetFont(FONT_SUBHEADER);
        button->mTextScale = MAIN_MENU_BUTTON_CLASSIC_FONT_SCALE;
        button->mContentOffsetX = BOOSTS_TEXT_OFFSET_X;
        button->mContentOffsetY = BOOSTS_TEXT_OFFSET_Y;
        button->mPlaySounds = false;
    }
    UpdateToolCharges();
    if (mButtonSet >= 1 && mButtonSet <= 3 && mModeButton == nullptr) mModeButton = MakeButton(2);
    if ((mButtonSet == 0 || mButtonSet == 2) && mReplayButton == nullptr) {
        // Shown, and made touchable, by a replay offer only: a board that
        // offers no replays never shows it.
        mReplayButton = MakeButton(3);
        mReplayButton->SetVisible(false);
        mReplayButton->SetDisabled(true);
        mReplayButton->mHitTestable = false;
    }
}

void Board::RefreshUI() {
    for (auto [button, x, y] : {std::tuple{mHintButton, BOARD_UI_BOOSTHINT_BTN_X, BOARD_UI_BOOSTHINT_BTN_Y},
                                std::tuple{mToolButton, BOARD_UI_TOOL_BTN_X, BOARD_UI_TOOL_BTN_Y},
                                std::tuple{mSuperToolButton, BOARD_UI_SUPERTOOL_BTN_X, BOARD_UI_SUPERTOOL_BTN_Y}}) {
        if (button == nullptr) continue;
        button->Resize(x, y, BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
        SetImageButtonLook(button);
    }
    if ((mButtonSet == 0 || mButtonSet == 2) && mReplayButton != nullptr && IMAGE_INGAMEUI_REPLAY_BUTTON != nullptr) {
        Image* image = IMAGE_INGAMEUI_REPLAY_BUTTON;
        mReplayButton->SetupCustomButton(image, boardapp::ImagePixelsX(IMAGE_INGAMEUI_REPLAY_BUTTON_ID),
                                         static_cast<int>(ImgYOfs(IMAGE_INGAMEUI_REPLAY_BUTTON_ID) +
                                                          static_cast<float>(GetBottomWidgetOffset())) *
                                             boardapp::ScreenHeight() / 1200,
                                         image->GetCelWidth(), image->GetCelHeight());
        SetImageButtonLook(mReplayButton);
        mReplayButton->SetLabel(L"");
    }
    if (mMenuButton != nullptr)
        mMenuButton->SetupCustomButton(IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC,
                                       boardapp::ImagePixelsX(IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC_ID),
                                       boardapp::ImagePixelsY(IMAGE_INGAMEUI_MENU_BUTTON_CLASSIC_ID), -1, -1);
}

void Board::UpdateToolCharges() {
    Profile* profile = boardapp::CurrentProfile();
    const std::wstring format = boardapp::AppFormat("%d", L"%d");
    for (auto [button, label, super] : {std::tuple{mToolButton, &toolCount, false},
                                        std::tuple{mSuperToolButton, &superCount, true}}) {
        if (button == nullptr) continue;
        const int64_t charges =
            profile == nullptr ? 0 : super ? profile->GetSuperToolCharges() : profile->GetToolCharges();
        *label = StrFormat(format.c_str(), static_cast<int>(charges));
        button->SetLabel(*label);
    }
}

void Board::ButtonMouseEnter(int id) {
    if (id == 0) boardapp::PlaySound(SOUND_HINT);
}

void Board::LinkUpAssets() {
    Qv3Widget::LinkUpAssets();
    const bool hadBarEffects = mLevelBarEffect != nullptr && mCountdownBarEffect != nullptr;
    if (mLevelBarEffect == nullptr && (mLevelBarEffect = Copy(PIEFFECT_LEVELBAR)) != nullptr)
        mLevelBarEffect->mClipToGraphics = true;
    if (mQuestStarEffect == nullptr && (mQuestStarEffect = Copy(PIEFFECT_QUEST_STAR_COMPLETE)) != nullptr) {
        mQuestStarEffect->mEmitAfterTimeline = true;
        const float scale = 0.1f * static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) mQuestStarEffect->mEffectTransform.m[row][col] *= scale;
        mQuestStarEffect->mClipToGraphics = false;
    }
    if (mCountdownBarEffect == nullptr &&
        (mCountdownBarEffect =
             Copy(boardapp::CurrentMode() == kLightningMode ? PIEFFECT_LEVELBAR_PURPLE : PIEFFECT_COUNTDOWNBAR)) != nullptr)
        mCountdownBarEffect->mClipToGraphics = true;
    // A new board is set up before its content is loaded, so the bar effect
    // made here is placed over its bar now rather than at the next game.
    if (!hadBarEffects) ConfigureBarEmitters();
}

void Board::AnimateBoostIncrease(Qv3Button* button, int soundId) {
    if (mQuestStarEffect != nullptr && button != nullptr) {
        mQuestStarEffect->mEffectTransform.m[0][2] =
            static_cast<float>(button->mX + BOARD_UI_TOOL_WIDTH / 4 + BOOSTS_TEXT_OFFSET_X);
        mQuestStarEffect->mEffectTransform.m[1][2] =
            static_cast<float>(button->mY + BOARD_UI_TOOL_HEIGHT / 4 + BOOSTS_TEXT_OFFSET_Y);
        mQuestStarEffect->ResetAnim();
        mQuestStarRunning = true;
    }
    boardapp::PlaySound(soundId);
}

// The buttons themselves are child widgets drawn by the widget tree; the
// board adds the star of an arriving charge.
void Board::DrawButtons(Graphics* g) {
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->SetColor(Color::White);
    if (mQuestStarRunning && mQuestStarEffect != nullptr) mQuestStarEffect->Draw(g);
    g->SetColor(Color::White);
    g->SetColorizeImages(false);
}

void Board::AnimateToolIncrease() { AnimateBoostIncrease(mToolButton, SOUND_QUEST_ORB3); }

void Board::AnimateSuperToolIncrease() { AnimateBoostIncrease(mSuperToolButton, SOUND_QUEST_ORB1); }

} // namespace Vilo
