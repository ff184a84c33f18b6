// What the Ice Storm board draws beyond the shared board: the storm and
// snow behind it, the ice columns, the skull mountains and frost crowns over
// columns at the top, the frost at their feet and after a loss, the ice
// meter, the main-mode score, its buttons and its end-level dialog.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/anim/PIEffect.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/InfernoEndLevelDialog.h"
#include "game/modes/icestorm/InfernoBoard.h"
#include "game/modes/icestorm/InfernoEffects.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

int Screen() { return boardapp::ScreenHeight(); }
bool HiRes() { return Screen() >= 1536; }
int Px(double units) { return static_cast<int>(units * Screen() / 1200); }
int OfsX(int id) { return Px(ImgXOfs(id)); }
int OfsY(int id) { return Px(ImgYOfs(id)); }

void DrawAt(Graphics* g, Image* image, int x, int y) {
    if (image != nullptr) g->DrawImage(image, x, y);
}


} // namespace

int InfernoBoard::ColumnTopY(int slot) {
    ColData& col = mCols[slot];
    const float h = col.mActive && col.mEmerged && !col.mCrushing ? std::max(col.mStrength, 0.5f)
                                                                    : std::max(col.mStrength, 0.0f);
    // The column's animation starts its ice this far above its origin, in
    // pixels of the 1024x768 art (three times that on the high-resolution
    // screen). The animation scales its positions to the art in use, so the
    // 800x600 and 1600x1200 screens scale the offset with their art: a column
    // without ice keeps its ice's top at the field's bottom, out of sight.
    const int minY = col.mSize == 2 ? INFERNOBOARD_MIN_Y_TWO_COLUMN : INFERNOBOARD_MIN_Y_ONE_COLUMN;
    return Px(GetBoardY()) + (HiRes() ? minY * 3 : minY * Screen() / 768) +
           static_cast<int>(((8 - h) * 128 + col.mLavaOffset.GetOutVal()) * Screen() / 1200);
}

void InfernoBoard::Draw(Graphics* g) {
    const float alpha = GetAlpha();
    if (alpha == 0) return;
    const bool faded = alpha < 1;
    if (faded) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
        g->SetColorizeImages(true);
        g->PushColorMult();
    }
    if (PIEFFECT_ICE_STORMY != nullptr) PIEFFECT_ICE_STORMY->Draw(g);
    const float snow = mSnowAmount.GetOutVal();
    if (snow > 0 && PIEFFECT_BLOWING_SNOW != nullptr) {
        if (snow < 1) {
            g->SetColor(Color(255, 255, 255, static_cast<int>(snow * 255)));
            g->PushColorMult();
        }
        g->Translate(-Px(160), 0);
        PIEFFECT_BLOWING_SNOW->Draw(g);
        g->Translate(Px(160), 0);
        if (snow < 1) g->PopColorMult();
    }
    QuestBoard::Draw(g);
    DrawLava(g, 0);
    DrawLava(g, 1);
    DrawTopSkullFrame(g);
    QuestBoard::DrawGameElements(g);
    Board::DrawGameElements(g);
    if (mQuestGoal != nullptr) mQuestGoal->DrawGameElements(g);

    // The mountain and crown come up over a column at the top and go away
    // when it falls back or is crushed.
    for (int i = 0; i < kCols; ++i) {
        ColData& col = mCols[i];
        if (col.mOwner != i) continue;
        if (col.mStrength >= 8 && !col.mCrushing) {
            if (col.mSkullShow.GetOutVal(col.mSkullShow.mInMax) != 1) {
                StartClockCurve(col.mSkullShow, 217, &mActiveTicks);
                StartClockCurve(col.mSkullRise, 216, &mActiveTicks);
            }
        } else if (col.mSkullShow.GetOutVal(col.mSkullShow.mInMax) != 0) {
            StartClockCurve(col.mSkullShow, 219, &mActiveTicks);
            StartClockCurve(col.mSkullRise, 218, &mActiveTicks);
        }
    }
    if (faded) {
        g->PopColorMult();
        g->SetColorizeImages(false);
    }
    DeferOverlay(3);
}

void InfernoBoard::DrawLava(Graphics* g, int pass) {
    for (int i = 0; i < kCols; ++i) {
        ColData& col = mCols[i];
        if (col.mOwner != i || col.mCrushing != (pass == 1)) continue;
        KelAnim* anim = col.ColumnAnim();
        g->PushState();
        // The ice shows inside the field's rims only, as the gems do: its cap
        // stays under the top frame when the column tops the board, and
        // nothing shows below the board's bottom.
        g->ClipRect(GetFieldInsideRims());
        g->Translate(Px(GetBoardX() + 128 * i) + (col.mSize == 2 ? INFERNOBOARD_ICEANIM_OFFSET_X_2 : INFERNOBOARD_ICEANIM_OFFSET_X_1),
                     Px(GetBoardY()));
        g->Translate(Screen() / (col.mSize == 2 ? -50 : -30), ColumnTopY(i) - Px(GetBoardY()));
        DrawDangerPulse(g, col);
        if (anim != nullptr) anim->Draw(g);
        g->PopState();
    }
}

void InfernoBoard::DrawDangerPulse(Graphics* g, ColData& col) {
    const float pulse = col.mDangerPulse.GetOutVal();
    Image* glow = col.mSize == 2 ? IMAGE_ANIMS_COLUMN2_COLUMN2_GLOW : IMAGE_ANIMS_COLUMN1_COLUMN1_GLOW;
    if (pulse <= 0 || glow == nullptr) return;
    // Beats once a second over the pulse's rise and fade.
    const double beat = (std::sin((mQuestUpdateCount % 101) * 2 * std::numbers::pi / 100) + 1) / 2;
    const Color before = g->GetColor();
    g->SetColor(Color(255, 255, 255, static_cast<int>(std::clamp(beat * pulse, 0.0, 1.0) * 255)));
    g->SetColorizeImages(true);
    g->DrawImage(glow, col.mSize == 2 ? 0 : 18 * Screen() / 1200, 0);
    g->SetColorizeImages(false);
    g->SetColor(before);
}

void InfernoBoard::DrawTopSkullFrame(Graphics* g) {
    const int frameY = OfsY(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME_ID);
    for (int i = 0; i < kCols; ++i) {
        ColData& col = mCols[i];
        const float show = col.mSkullShow.GetOutVal();
        if (col.mOwner != i || show <= 0) continue;
        const float k = 0.5f + 0.5f * show;
        g->PushState();
        // The mountain and the crown rise from behind the top frame and
        // stand on it, never above it at the screen's top.
        g->ClipRect(0, frameY, mWidth, mHeight - frameY);
        const int centreX = Px(GetBoardX() + (i + 0.5 * col.mSize) * 128);
        g->Translate(centreX, frameY);
        if (show < 1) {
            g->SetColor(Color(255, 255, 255, static_cast<int>(show * 255)));
            g->SetColorizeImages(true);
        }
        g->PushState();
        g->ClipRect(-centreX, -frameY, mWidth, frameY + INFERNOBOARD_TOPSKULL_RISE_OFFSET_1);
        g->Translate(0, Px(col.mSkullRise.GetOutVal()));
        const float grown = std::min(1.0f, std::max(0.0f, ColDanger(col) - 0.4f) / 0.53f);
        Image* mountain = col.mSize == 1 ? IMAGE_QUEST_INFERNO_LAVA_MOUNTAINSINGLE : IMAGE_QUEST_INFERNO_LAVA_MOUNTAINDOUBLE;
        if (grown > 0 && mountain != nullptr)
            Utils::DrawImageCentered(g, mountain, 0, static_cast<float>(Screen() / 16) - grown * mountain->GetHeight());
        g->PopState();

        g->Translate(0, INFERNOBOARD_TOPSKULL_OFFSET_Y_0);
        const float crownY = static_cast<float>(static_cast<int>(
            (ImgYOfs(IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_UNDER_ID) - ImgYOfs(IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_ID)) *
            Screen() / 1200));
        Utils::DrawImageCentered(g, IMAGE_QUEST_INFERNO_LAVA_FROST_TOP_UNDER, 0, crownY, k * col.mSize, k);
        if (col.mHardTopSnow != nullptr) {
            g->PushColorMult();
            col.mHardTopSnow->Draw(g);
            g->PopColorMult();
        }
        Utils::DrawImageCentered(g, IMAGE_QUEST_INFERNO_LAVA_FROST_TOP, 0, 0, k * col.mSize, k);

        if (col.mFrostAnim != nullptr) {
            g->PushState();
            g->Translate(INFERNOBOARD_TOPSKULL_OFFSET_X_1, Px(col.mSkullRise.GetOutVal()) + INFERNOBOARD_TOPSKULL_OFFSET_Y_1);
            g->SetColor(Color(255, 255, 255, static_cast<int>(show * 255)));
            g->SetColorizeImages(true);
            g->PushColorMult();
            const float glow = static_cast<float>(col.mDangerGlow);
            col.mFrostAnim->mTransform.LoadIdentity();
            col.mFrostAnim->mTransform.Scale(glow, glow);
            col.mFrostAnim->mTransform.Translate((glow - 1) * INFERNOBOARD_TOPSKULL_OFFSET_X_2,
                                                 (glow - 1) * INFERNOBOARD_TOPSKULL_OFFSET_Y_2 + (1.5f - glow) * 40);
            col.mFrostAnim->Draw(g);
            g->PopColorMult();
            g->PopState();
        }
        g->PopState();
    }
}

void InfernoBoard::DrawLavaParticles(Graphics* g, bool frost) {
    for (int i = 0; i < kCols; ++i) {
        ColData& col = mCols[i];
        if (col.mOwner != i) continue;
        g->PushState();
        g->Translate(Px(GetBoardX() + (i + 0.5 * col.mSize) * 128), Px(GetBoardY() + 1044));
        const float f = col.mFrostBottom.GetOutVal();
        if (frost && f > 0) {
            g->SetColor(Color(255, 255, 255, static_cast<int>(f * GetAlpha() * 255)));
            g->SetColorizeImages(true);
            Utils::DrawImageCentered(g, IMAGE_QUEST_INFERNO_LAVA_FROST_BOTTOM, static_cast<float>(-Screen() / 300),
                                     static_cast<float>(-Screen() / 75), (0.5f * f + 0.3f) * col.mSize, 0.5f * f + 0.5f);
            g->SetColor(Color::White);
            g->SetColorizeImages(false);
        } else if (!frost && col.mSoftSnow != nullptr) {
            col.mSoftSnow->Draw(g);
        }
        g->PopState();
    }
}

void InfernoBoard::DrawOverlay(Graphics* g, int layer) {
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * mCurve.GetOutVal())));
    g->PushColorMult();
    g->PushState();
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * GetAlpha())));
    g->SetColorizeImages(true);
    if (layer == 3) {
        DrawLavaParticles(g, false);
        // The snow darkens with the tutorial's iris around its gem, or with
        // the dim of a tutorial about no gem in particular.
        const bool iris = GetTutorialIrisPiece() != nullptr;
        const float dim = iris ? 0.0f : TutorialDimLevel();
        if (iris || dim > 0) {
            const float shade = iris ? 255 * mTutorialIrisCurve.GetOutVal() : 125 * dim;
            g->SetColor(Color(0x33, 0x33, 0x33, static_cast<int>(shade)));
            g->PushColorMult();
            DrawLavaParticles(g, false);
            g->PopColorMult();
        }
        g->PopState();
        g->PopColorMult();
        return;
    }
    if (layer == 1) DrawLavaParticles(g, true);
    if (mGameOverStamp >= 1) {
        const float u = inferno::TableAt(260, static_cast<float>(mQuestUpdateCount - mGameOverStamp) / 100);
        if (u > 0 && IMAGE_QUEST_INFERNO_LAVA_FROST_LOSE != nullptr) {
            g->SetColor(Color(255, 255, 255, static_cast<int>(255 * u)));
            g->DrawImage(IMAGE_QUEST_INFERNO_LAVA_FROST_LOSE, Px(GetBoardX() - 30), Px(GetBoardY() - 40));
        }
    }
    QuestBoard::DrawOverlay(g, layer);
    g->PopState();
    g->PopColorMult();
}

float InfernoBoard::TutorialDimLevel() {
    // The board dims the whole screen while a tutorial box about a gem that is
    // no longer on the board is open.
    const bool dimmed = boardapp::IsDialogOpen(18) && !mDeferredTutorials.empty() &&
                        GetPieceById(mDeferredTutorials.front().mPieceId) == nullptr;
    return dimmed ? 1.0f : 0.0f;
}

void InfernoBoard::DrawUI(Graphics* g) {
    const float alpha = GetAlpha();
    g->PushState();
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255)));
    g->SetColorizeImages(alpha < 1);
    // The top frame and the iceberg move with the board's HUD slide (pixels).
    DrawAt(g, IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME,
           Px(ImgXOfs(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME_ID) - 160) + mFrameOffsetX,
           OfsY(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_FRAME_ID) - mFrameSplitY);
    DrawAt(g, IMAGE_QUEST_INFERNO_LAVA_ICEBERG, Px(ImgXOfs(IMAGE_QUEST_INFERNO_LAVA_ICEBERG_ID) - 150) + mFrameOffsetX,
           OfsY(IMAGE_QUEST_INFERNO_LAVA_ICEBERG_ID) - mFrameSplitY);
    DrawMenuWidget(g);
    DrawButtons(g);
    DrawIceMeter(g);
    DrawScore(g);
    DrawPointMultiplier(g, false);
    DrawPointMultiplier(g, true);
    g->PopState();
}

void InfernoBoard::DrawIceMeter(Graphics* g) {
    g->PushState();
    g->Translate(static_cast<int>(mShakeX), static_cast<int>(mShakeY));
    for (auto [image, id] : {std::pair{IMAGE_QUEST_INFERNO_LAVA_UI_TOP, IMAGE_QUEST_INFERNO_LAVA_UI_TOP_ID},
                             {IMAGE_QUEST_INFERNO_LAVA_UI_THERMO, IMAGE_QUEST_INFERNO_LAVA_UI_THERMO_ID},
                             {IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL2, IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL2_ID}})
        DrawAt(g, image, Px(ImgXOfs(id) - 150), OfsY(id));
    const float fraction = std::clamp(mLevelBarPct, 0.0f, 1.0f);
    const int id = IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL_ID;
    // The fill rises from the bottom of its own picture, which stands in its
    // tube inside the panel at every art set.
    const int scale = IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL != nullptr ? IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL->GetHeight() : 0;
    const int fill = static_cast<int>(static_cast<float>(scale) * fraction);
    g->ClipRect(OfsX(id) - 250, OfsY(id) + scale - fill + Screen() / 1200, mWidth, fill);
    const int x = Px(ImgXOfs(id) - 150), y = OfsY(id);
    DrawAt(g, IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL, x, y);
    if (mMeterPulse > 0) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColor(Color(255, 255, 255, static_cast<int>(std::min(1.0, mMeterPulse) * 255)));
        g->SetColorizeImages(true);
        DrawAt(g, IMAGE_QUEST_INFERNO_LAVA_UI_THERMOFILL, x, y);
    }
    g->PopState();
}

void InfernoBoard::DrawScore(Graphics* g) {
    if (!mIsPerpetual) {
        QuestBoard::DrawScore(g);
        return;
    }
    if (FONT_DIALOG == nullptr) return;
    g->PushState();
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * GetAlpha())));
    const int x = Px(ImgXOfs(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_ID) + 40);
    const int y = Px(ImgXOfs(IMAGE_QUEST_INFERNO_LAVA_UI_TOP_ID) - 35);
    // Scaled about the middle of its letters, in the font's copy at the scale
    // in software, so that its glow keeps its dark colour.
    const int baseline = ScaleLineAbout(g, FONT_DIALOG, BOARD_LEVEL_SCORE_SCALE, static_cast<float>(x),
                                        static_cast<float>(y - FONT_DIALOG->GetAscent() / 2), y);
    // The layers by index first: setting a layer's colour by its index drops
    // the colours pushed over the font's layers, the glow's too. The outline
    // is black, whatever colour another screen left it in.
    auto* font = dynamic_cast<ImageFont*>(g->GetFont());
    Utils::SetFontLayerColor(font, 0, Color::White);
    Utils::SetFontLayerColor(font, 1, Color::Black);
    Utils::SetFontLayerColor(font, "GLOW", Color(0, 0, 0, 0x9F));
    g->WriteString(CommaSeperate(mDispPoints), x, baseline, -1, 0);
    g->PopState();
}

void InfernoBoard::DrawScoreWidget(Graphics* g) {
    if (!mIsPerpetual) QuestBoard::DrawScoreWidget(g);
}

void InfernoBoard::DrawMenuWidget(Graphics* g) {
    DrawAt(g, IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME, OfsX(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_ID) - mMenuWidgetOffsetX,
           OfsY(IMAGE_INGAMEUI_LIGHTNING_HINT_FRAME_ID));
}

void InfernoBoard::InitUI() {
    QuestBoard::InitUI();
    if (mSuperToolButton != nullptr)
        mSuperToolButton->SetupCustomButton(IMAGE_BOOSTS_TIMEFREEZE, BOARD_UI_SUPERTOOL_BTN_X, ICESTORM_BOARD_UI_HINT_BTN_Y,
                                            BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

void InfernoBoard::RefreshUI() {
    QuestBoard::RefreshUI();
    if (mMenuButton != nullptr && IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON != nullptr)
        mMenuButton->SetupCustomButton(IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON,
                                       OfsX(IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON_ID),
                                       OfsY(IMAGE_INGAMEUI_LIGHTNING_MENU_BUTTON_ID), -1, -1);
    for (auto [button, x] : {std::pair{mHintButton, BOARD_UI_BOOSTHINT_BTN_X}, {mToolButton, BOARD_UI_TOOL_BTN_X},
                             {mSuperToolButton, BOARD_UI_SUPERTOOL_BTN_X}})
        if (button != nullptr) button->Resize(x, ICESTORM_BOARD_UI_HINT_BTN_Y, BOARD_UI_TOOL_WIDTH, BOARD_UI_TOOL_HEIGHT);
}

void InfernoBoard::DoEndLevelDialog() {
    if (gApp == nullptr) return;
    auto* dialog = new InfernoEndLevelDialog(this);
    mEndLevelDialog = dialog;
    dialog->SetQuestName(GetQuestName());
    gApp->AddDialog(EndLevelDialog::kDialogId, dialog);
    if (gApp->mWidgetManager != nullptr) gApp->mWidgetManager->BringToFront(dialog);
}

} // namespace Vilo
