// What the Butterflies board shows beyond the shared board: its content
// groups, the spider and the large spider over the board, the closing iris
// of the death sequence, the ice storm of a Freeze, the frames with their red
// warning glow, the boost buttons, the scene, the music and the end-level
// dialog.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/anim/KelAnim.h"
#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Piece.h"
#include "game/menus/ButterflyEndLevelDialog.h"
#include "game/modes/butterflies/ButterflyBoard.h"
#include "game/modes/icestorm/InfernoEffects.h"
#include "game/player/Qv3MusicInterface.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// The spider is drawn this far right of its placed x, in pixels.
constexpr int kSpiderDrawShiftX = 15;
// Where the ice storm of a Freeze is drawn, in pixels whatever the screen.
constexpr int kIceStormAt = 200;
// The boost buttons' corners in pixels of the 768-high screen; the
// 1536-high screen doubles them.
constexpr int kToolX = 115, kSuperToolX = 15, kBoostHintX = 215, kButtonsY = 520;

int Screen() { return boardapp::ScreenHeight(); }
int Px(double units) { return static_cast<int>(units * Screen() / 1200); }
int Scaled(int pixels768) { return boardapp::FromLayout768(pixels768); }
int OfsX(int id) { return Px(ImgXOfs(id)); }
int OfsY(int id) { return Px(ImgYOfs(id)); }

void DrawAt(Graphics* g, Image* image, int id, int shiftX = 0) {
    if (image != nullptr) g->DrawImage(image, OfsX(id) - shiftX, OfsY(id));
}

} // namespace

// ---------------------------------------------------------------------------
// Content, scene, music and buttons

void ButterflyBoard::LoadContent(bool background) {
    if (gApp != nullptr) {
        // At once either way: the board needs its images before it draws.
        gApp->LoadContent("GamePlay_UI_Normal", false);
        gApp->LoadContent("GamePlayQuest_Butterfly", false);
        if (IsTallScreen()) gApp->LoadContent("IP5_UI", false);
    }
    // The spiders are drawn of boxes: fitted, they keep their size on the
    // board at every art set.
    const auto fitted = [](KelAnim* source) {
        KelAnim* copy = source->Duplicate();
        boardapp::FitBoxAnimation(copy);
        return copy;
    };
    if (KELANIM_ANIMS_SPIDER != nullptr) mSpider.reset(fitted(KELANIM_ANIMS_SPIDER));
    if (KELANIM_ANIMS_LARGE_SPIDER != nullptr) mLargeSpider.reset(fitted(KELANIM_ANIMS_LARGE_SPIDER));
    Board::LoadContent(background);
}

void ButterflyBoard::UnloadContent() {
    if (gApp != nullptr) {
        gApp->UnloadContent("GamePlayQuest_Butterfly", false);
        gApp->UnloadContent("GamePlay_UI_Normal", false);
        if (IsTallScreen()) gApp->UnloadContent("IP5_UI", false);
    }
    mSpider.reset();
    mLargeSpider.reset();
    Board::UnloadContent();
}

void ButterflyBoard::SetupBackground(int) { SetBackground(L"images\\1536\\backgrounds\\butterflies\\butterflies.kam"); }

void ButterflyBoard::PlayMenuMusic() {
    if (gApp != nullptr && gApp->mQv3MusicInterface) gApp->mQv3MusicInterface->PlayMusic(MUSIC_BUTTERFLY, true, 0, 200);
}

int ButterflyBoard::GetBoardY() { return BOARD_Y_BUTTERFLY; }

void ButterflyBoard::InitUI() {
    QuestBoard::InitUI();
    if (mSuperToolButton != nullptr)
        mSuperToolButton->SetupCustomButton(IMAGE_BOOSTS_RESET, Scaled(kSuperToolX), Scaled(kButtonsY),
                                            BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
    if (mToolButton != nullptr)
        mToolButton->SetupCustomButton(IMAGE_BOOSTS_FREEZE, Scaled(kToolX), Scaled(kButtonsY), BOARD_UI_TOOL_WIDTH,
                                       BOARD_UI_TOOL_HEIGHT);
}

// The butterfly board keeps the shared board's layout (its menu button below
// the tools), not the quest boards' menu place, and moves its three tools.
void ButterflyBoard::RefreshUI() {
    Board::RefreshUI();
    for (auto [button, x] :
         {std::pair{mHintButton, kBoostHintX}, {mToolButton, kToolX}, {mSuperToolButton, kSuperToolX}})
        if (button != nullptr) button->Resize(Scaled(x), Scaled(kButtonsY), BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

void ButterflyBoard::DoEndLevelDialog() {
    if (gApp == nullptr) return;
    auto* dialog = new ButterflyEndLevelDialog(this);
    mEndLevelDialog = dialog;
    dialog->SetQuestName(GetQuestName());
    gApp->AddDialog(EndLevelDialog::kDialogId, dialog);
    if (gApp->mWidgetManager != nullptr) gApp->mWidgetManager->BringToFront(dialog);
}

// ---------------------------------------------------------------------------
// The spiders and the ice storm

void ButterflyBoard::Update() {
    QuestBoard::Update();
    if (mSpider != nullptr) mSpider->mColor = Color::FAlpha(GetAlpha());
    inferno::Advance(PIEFFECT_ICE_STORMY);
    UpdateFinished(true);
}

void ButterflyBoard::PlaceSpiders() {
    const int h = Screen();
    const int animWidth = mSpider != nullptr ? mSpider->mAnimRect.width : 0;
    const int animHeight = mSpider != nullptr ? mSpider->mAnimRect.height : 0;
    const int width = animWidth * h / 1200, height = animHeight * h / 1200;
    const int x = (GetBoardX() + BUTTERFLY_SPIDER_X_OFFSET + static_cast<int>(std::floor(mSpiderCol * 128))) * h / 1200;
    const int y = static_cast<int>(std::floor((mSpiderDropOffset - 450) * static_cast<float>(h) / 1200.0f +
                                              static_cast<float>(kSpiderYOffset)));
    mSpiderRect = {x, y, width, height};
    if (mSpider != nullptr) {
        mSpider->Resize(mSpiderRect);
        if (mGameTicks >= kSpiderAnimStartTick) mSpider->Update();
    }
    if (mSpiderDropOffset < kLargeSpiderOffset) {
        mLargeSpiderRect = {(BUTTERFLY_BIGSPIDER_X_OFFSET + GetBoardX()) * h / 1200, BUTTERFLY_BIGSPIDER_Y_OFFSET * h / 1200,
                            width, height};
        if (mLargeSpider != nullptr) {
            mLargeSpider->Resize(mLargeSpiderRect);
            if (mGameOverState != 2) mLargeSpider->Update();
        }
    }
}

void ButterflyBoard::RestartIceStorm() {
    PIEffect* storm = PIEFFECT_ICE_STORMY;
    if (storm == nullptr) return;
    storm->ResetAnim();
    storm->mEmitAfterTimeline = true;
    const float scale = static_cast<float>(static_cast<double>(Screen()) / 1200.0);
    storm->mEffectTransform = IdentityMatrix3();
    storm->mEffectTransform.m[0][0] = storm->mEffectTransform.m[1][1] = scale;
    // Full emission: the effect is shared with Ice Storm, which leaves its
    // emitters silenced, and a storm emitting nothing would show no Freeze.
    inferno::SetEmission(storm, 1);
}

void ButterflyBoard::DrawOverlay(Graphics* g, int layer) {
    if (!mSpiderNotYetDropped && mSpider != nullptr) {
        g->PushState();
        g->Translate(mSpiderRect.x + kSpiderDrawShiftX, mSpiderRect.y + kBoardShift);
        mSpider->Draw(g);
        g->PopState();
    }
    DrawOverlayPreAnnounce(g, layer);
    if (mQuestGoal) mQuestGoal->DrawScore(g);
    // The board dims round the spider, which stays in its light: the shared
    // board's iris.
    if (mIrisShown)
        DrawIris(g, mSpiderRect.x + Screen() * 145 / 1200,
                 static_cast<int>(std::floor((mSpiderDropOffset + 60) * static_cast<float>(Screen()) / 1200.0f +
                                             static_cast<float>(kBoardShift))));
    DrawOverlayPostAnnounce(g, layer);
    if (mSpiderDropOffset < kLargeSpiderOffset && mLargeSpider != nullptr) {
        g->PushState();
        g->Translate(mLargeSpiderRect.x, mLargeSpiderRect.y);
        mLargeSpider->Draw(g);
        g->PopState();
    }
    PIEffect* storm = PIEFFECT_ICE_STORMY;
    if (mButterflyFreeze >= 1 && storm != nullptr && storm->IsActive()) {
        g->PushState();
        g->Translate(kIceStormAt, kIceStormAt);
        const float scale = static_cast<float>(Screen()) / 1200.0f;
        storm->mEffectTransform = IdentityMatrix3();
        storm->mEffectTransform.m[0][0] = storm->mEffectTransform.m[1][1] = scale;
        storm->Draw(g);
        g->PopState();
    }
}

// ---------------------------------------------------------------------------
// Frames, the warning glow and the dying butterfly

void ButterflyBoard::DrawUI(Graphics* g) {
    DrawTopFrame(g);
    DrawBottomFrame(g);
    DrawButtons(g);
}

void ButterflyBoard::DrawTopFrame(Graphics* g) {
    DrawAt(g, IMAGE_INGAMEUI_BUTTERFLIES_WEB, IMAGE_INGAMEUI_BUTTERFLIES_WEB_ID);
    DrawAt(g, IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME, IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_ID);
    if (!WantWarningGlow(false)) return;
    g->PushState();
    g->SetColor(GetWarningGlowColor());
    g->SetColorizeImages(true);
    DrawAt(g, IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME, IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_ID);
    g->SetDrawMode(DRAW_MODE_NORMAL);
    g->PopState();
}

void ButterflyBoard::DrawBottomFrame(Graphics* g) {
    const auto sunflower = [&] {
        DrawAt(g, IMAGE_INGAMEUI_BUTTERFLIES_SUNFLOWER, IMAGE_INGAMEUI_BUTTERFLIES_SUNFLOWER_ID);
    };
    const auto bottom = [&] {
        DrawAt(g, IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_BOTTOM,
               IMAGE_INGAMEUI_BUTTERFLIES_BOARD_SEPERATOR_FRAME_BOTTOM_ID);
    };
    const auto hint = [&] {
        DrawAt(g, IMAGE_INGAMEUI_HINT_FRAME_CLASSIC, IMAGE_INGAMEUI_HINT_FRAME_CLASSIC_ID, mMenuWidgetOffsetX);
    };
    const auto score = [&] {
        DrawAt(g, IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC, IMAGE_INGAMEUI_BUTTERFLIES_SCORE_WIDGET_CLASSIC_ID);
    };
    sunflower();
    bottom();
    hint();
    score();
    if (!WantWarningGlow(false)) return;
    g->PushState();
    g->SetColor(GetWarningGlowColor());
    g->SetColorizeImages(true);
    sunflower();
    score();
    bottom();
    hint();
    g->PopState();
}

bool ButterflyBoard::WantWarningGlow(bool) {
    if (mGameOver || mGameOverState != 0 || mDeathSequence) return false;
    for (Piece* piece : mGrid[0])
        if (piece != nullptr && piece->IsFlagSet(Piece::BUTTERFLY)) return true;
    return false;
}

Color ButterflyBoard::GetWarningGlowColor() {
    const int ticks = GetTicksLeft();
    if (ticks == 0) return Color(255, 0, 0, 127);
    const float d = GetTimeLimit() > 60 ? 1500.0f : 1000.0f;
    const float f = (d - static_cast<float>(ticks)) / d;
    const float s = static_cast<float>(std::sin(mQuestUpdateCount * 0.15) * 127 + 127) * f;
    const int alpha = static_cast<int>(GetPieceAlpha() * s) / 2;
    return Color(255, 0, 0, std::clamp(alpha, 0, 255));
}

void ButterflyBoard::DrawPiece(Graphics* g, Piece* piece, float scale) {
    if (piece == nullptr || piece->mId != mDyingPieceId) {
        QuestBoard::DrawPiece(g, piece, scale);
        return;
    }
    // The butterfly in the spider's grip is drawn where the spider carries it.
    const float y = piece->mY;
    piece->mY = mDyingY;
    QuestBoard::DrawPiece(g, piece, scale);
    piece->mY = y;
}

} // namespace Vilo
