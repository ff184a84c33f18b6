// The quest board's presentation: its content groups, the quest layout's
// help button with the quest's description in its area, the title over the
// board, the goal's drawing hooks around the board's drawing steps, and the
// floating quest texts.
#include <algorithm>

#include "framework/app/ButtonWidget.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/LayoutConstants.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/modes/quest/TextNotifyEffect.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// Multiplies before dividing because both steps are whole-number: at a screen height of 768, 755
// units give 755 * 768 / 1200 = 483, while dividing 768 by 1200 first would give 0.
int ToPixels(int boardUnits) { return boardUnits * boardapp::ScreenHeight() / 1200; }

// The quest layout's menu button width, in pixels of the 768-high art (the
// layout table has no width of its own for it).
constexpr int kMenuButtonWidth = 180;

} // namespace

void QuestBoard::LoadContent(bool background) {
    Board::LoadContent(background);
    // The background flag reaches only the board core; the quest group is requested with false
    // either way. UnloadContent must name the same group, or it would stay loaded.
    if (gApp != nullptr) gApp->LoadContent("GamePlayQuest", false);
}

void QuestBoard::UnloadContent() {
    Board::UnloadContent();
    if (gApp != nullptr) gApp->UnloadContent("GamePlayQuest", false);
}

void QuestBoard::InitUI() {
    // Another layout gets the core's controls and no help button from here, which is why RefreshUI
    // and DrawDescription both test mHelpButton for null.
    if (mUIKind != kQuestLayout) {
        Board::InitUI();
        return;
    }
    // The quest layout: hint, menu, the help area and the mode button; no tools.
    if (mHintButton == nullptr) mHintButton = MakeButton(0);
    // The null tests let InitUI run again without adding a second set of widgets; the label is set
    // only when the button is made.
    if (mMenuButton == nullptr) {
        mMenuButton = MakeButton(1);
        mMenuButton->SetLabel(Localised(3568, L"MENU"));
    }
    if (mHelpButton == nullptr) {
        mHelpButton = new ButtonWidget(kHelpButtonId, this);
        AddWidget(mHelpButton);
    }
    if (mModeButton == nullptr) mModeButton = MakeButton(2);
    mReplayButton = nullptr;
}

void QuestBoard::RefreshUI() {
    if (mMenuButton != nullptr)
        mMenuButton->Resize(BOARD_UI_MENU_BTN_X, BOARD_UI_MENU_BTN_Y,
                            kMenuButtonWidth * std::max(boardapp::ScreenHeight(), 1) / 768, 0);
    if (mHelpButton == nullptr) return;
    // The area is 250 units wide and centred on GetUICenterX(), hence the offset of 125.
    // DrawDescription wraps its text in this same rectangle, so a change here moves the text as
    // well as the touch area.
    mHelpButton->Resize(ToPixels(GetUICenterX() - 125), ToPixels(755), ToPixels(250),
                        ToPixels(GetBottomWidgetOffset() + 120));
    // A touch area only.
    mHelpButton->mSkipDraw = true;
    mHelpButton->mFlagsMod.mAddFlags |= WIDGET_FLAG_MOUSE;
    mHelpButton->mHoverFadeOutStep = 0.1;
    mHelpButton->mHoverFadeInStep = 0.2;
}

void QuestBoard::Draw(Graphics* g) {
    // The goal draws before the board core, so whatever the core paints in the same place covers
    // it. The title and description come after the core and lie over the board.
    if (mQuestGoal) mQuestGoal->Draw(g);
    Board::Draw(g);
    if (!mIsPerpetual && FONT_HUGE != nullptr) {
        g->SetFont(FONT_HUGE);
        // A font that is not an ImageFont gives null here, and the title is then written without
        // the layer colours. Each push needs its pop, in reverse order, or the outline and glow
        // colours would stay on the shared font for later text.
        auto* layered = dynamic_cast<ImageFont*>(FONT_HUGE);
        if (layered != nullptr) {
            layered->PushLayerColor("OUTLINE", Color(0, 0, 0));
            layered->PushLayerColor("GLOW", Color(0, 0, 0, 128));
        }
        g->WriteString(GetParam("TitleText"), ToPixels(GetUICenterX()), ToPixels(GetTitleY()), 0, 0);
        if (layered != nullptr) {
            layered->PopLayerColor("GLOW");
            layered->PopLayerColor("OUTLINE");
        }
    }
    DrawDescription(g);
    if (mDrawGameElements) {
        if (mQuestGoal) mQuestGoal->DrawGameElements(g);
        // This virtual call is empty in QuestBoard itself and gives derived boards their turn; the
        // qualified call after it runs the core's version whatever they override. The goal draws
        // both before and after the two.
        DrawGameElements(g);
        Board::DrawGameElements(g);
        if (mQuestGoal) mQuestGoal->DrawGameElementsPost(g);
    }
}

std::wstring QuestBoard::GetDescriptionText() {
    const bool touched = mHelpButton != nullptr && mHelpButton->IsButtonDown();
    return mDescription + (touched ? Localised(416, L"\n^FF80FF^- more -") : Localised(415, L"\n^FFD0FF^- more -"));
}

void QuestBoard::DrawDescription(Graphics* g) {
    if (mIsPerpetual || mUIKind != kQuestLayout || mHelpButton == nullptr || FONT_DIALOG == nullptr) return;
    g->SetFont(FONT_DIALOG);
    // The clamp keeps the alpha within 0 to 255: a board alpha of 0.5 gives 127, and 1.2 gives 255
    // rather than 306.
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * std::clamp(GetAlpha(), 0.0f, 1.0f))));
    const TRect<int> area(mHelpButton->mX, mHelpButton->mY, mHelpButton->mWidth, mHelpButton->mHeight);
    g->WriteWordWrapped(area, GetDescriptionText(), -1, 0);
    // Puts the colour back to white so that the board's fade does not carry over into what is
    // drawn next.
    g->SetColor(Color::White);
}

void QuestBoard::DrawMenuWidget(Graphics* g) {
    // In the quest layout the menu is the button made by InitUI, so nothing is drawn here.
    if (mUIKind != kQuestLayout) Board::DrawMenuWidget(g);
}

void QuestBoard::DrawScoreWidget(Graphics* g) {
    // A goal that returns true has replaced the whole widget, speed bonus and level bar included;
    // false lets the standard parts follow. DrawScore and DrawFrame use the same convention.
    if (mQuestGoal && mQuestGoal->DrawScoreWidget(g)) return;
    DrawSpeedBonus(g);
    DrawLevelBar(g);
    g->SetColor(Color(255, 255, 255, static_cast<int>(255 * std::clamp(GetAlpha(), 0.0f, 1.0f))));
}

void QuestBoard::DrawScore(Graphics* g) {
    if (mQuestGoal && mQuestGoal->DrawScore(g)) return;
    Board::DrawScore(g);
}

void QuestBoard::DrawFrame(Graphics* g) {
    if (mQuestGoal && mQuestGoal->DrawFrame(g)) return;
    Board::DrawFrame(g);
}

void QuestBoard::DrawOverlayPreAnnounce(Graphics* g, int layer) {
    // The goal goes before the core here and after it in DrawOverlayPostAnnounce, so its two
    // overlays enclose those of the core.
    if (mQuestGoal) mQuestGoal->DrawOverlay(g);
    Board::DrawOverlayPreAnnounce(g, layer);
}

void QuestBoard::DrawOverlayPostAnnounce(Graphics* g, int layer) {
    Board::DrawOverlayPostAnnounce(g, layer);
    if (mQuestGoal) mQuestGoal->DrawOverlayPost(g);
}

void QuestBoard::DrawPieces(Graphics* g, bool overlayPass) {
    // The goal's hooks add to the core's drawing and cannot suppress it, as they return nothing
    // that is tested. DrawPiece does the same for a single piece.
    if (mQuestGoal) mQuestGoal->DrawPiecesPre(g, overlayPass);
    Board::DrawPieces(g, overlayPass);
    if (mQuestGoal) mQuestGoal->DrawPiecesPost(g, overlayPass);
}

void QuestBoard::DrawPiece(Graphics* g, Piece* piece, float scale) {
    if (mQuestGoal) mQuestGoal->DrawPiecePre(g, piece, scale);
    Board::DrawPiece(g, piece, scale);
    if (mQuestGoal) mQuestGoal->DrawPiecePost(g, piece, scale);
}

void QuestBoard::DrawPieceShadow(Graphics* g, Piece* piece) {
    if (mQuestGoal) mQuestGoal->DrawPieceShadow(g, piece);
    Board::DrawPieceShadow(g, piece);
}

// A goal may draw its hypercubes its own way; the boards without a goal
// (Poker, Ice Storm) draw them as the board core does.
void QuestBoard::DrawHypercube(Graphics* g, Piece* piece) {
    // Unlike the piece hooks, this one replaces the core's drawing: with a goal present, the
    // core's hypercube is not drawn from here.
    if (mQuestGoal) mQuestGoal->DrawHypercube(g, piece);
    else Board::DrawHypercube(g, piece);
}

void QuestBoard::DrawQuestPieces(Graphics* g, Piece** pieces, int count, bool overlayPass) {
    // There is no fallback to the core: without a goal nothing is drawn, and the same holds for
    // DrawCountPopups.
    if (mQuestGoal) mQuestGoal->DrawPieces(g, pieces, count, overlayPass);
}

void QuestBoard::DrawCountPopups(Graphics* g) {
    if (mQuestGoal) mQuestGoal->DrawCountPopups(g);
}

TextNotifyEffect* QuestBoard::ShowQuestText(const std::wstring& text) {
    auto* effect = new TextNotifyEffect(text);
    // Every text starts at this one position; a caller that wants another place or look changes
    // the effect through the returned pointer, which it must not delete.
    effect->mX = 1000;
    effect->mY = 620;
    mPostFXManager->AddEffect(effect);
    return effect;
}

} // namespace Vilo
