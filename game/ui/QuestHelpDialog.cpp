/*
 * Fills a dialog with the quest's title and help, sizes it to that text and draws the time limit
 * on a clock at its right. ClockRoom ties the parts together: the preferred height and the text
 * block are both narrowed by it, so the measured height matches the wrapping. Without a board the
 * dialog falls back to a stock text and shows no clock.
 */
#include "game/ui/QuestHelpDialog.h"

#include "framework/app/DialogButton.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"

namespace Vilo {

namespace {

// The clock's centre, this far left of the dialog's right edge.
int ClockInset() { return boardapp::ArtRes() * 170 / 1200; }

// A missing board and a missing key both give an empty string, so callers need only test for that.
// Using find keeps the lookup from adding keys to the board's parameters.
std::wstring QuestParam(Board* board, const std::string& key) {
    if (board == nullptr) return L"";
    auto found = board->mParams.find(key);
    return found != board->mParams.end() ? found->second : L"";
}

} // namespace

QuestHelpDialog::QuestHelpDialog()
    : Qv3Dialog(40, true, L"", L"", L"", 3, 3, 3, 19), mQuestBoard(gApp != nullptr ? gApp->mBoard : nullptr) {
    if (gApp != nullptr) gApp->LoadContent("QuestHelp", true);
    mHeaderLabel->SetText(QuestParam(mQuestBoard, "TitleText"));
    // A quest words its help as "QuestHelp"; a main mode's entry as "HelpText",
    // whose presence also asks for the help at the mode's first game.
    std::wstring help = QuestParam(mQuestBoard, "QuestHelp");
    if (help.empty()) help = QuestParam(mQuestBoard, "HelpText");
    if (help.empty()) help = L"This Quest needs help text. Insert a HelpText parameter in the appropriate quest .XML file";
    mMessageLabel->SetText(help);
    if (!mButtons.empty())
        if (auto* ok = dynamic_cast<Qv3Button*>(mButtons.front())) ok->SetLabel(Localised(418, L"OK"));
    mScaleCurve.SetCurve("b+0,1,0.025,1,####         ~~###", nullptr);
    if (gApp != nullptr) gApp->AddDialog(this);
    const int A = boardapp::ArtRes();
    const int w = A * 1000 / 1200;
    // The height depends on the wrapped help, so the text must be set before this point. With an
    // art resolution of 768 the width is 640.
    Resize(mX, mY, w, GetPreferredHeight(w));
    if (mQuestBoard != nullptr) {
        mTargetX = A * mQuestBoard->GetBoardCenterX() / 1200 - mWidth / 2;
        // Widget::Resize only moves the dialog, as the layout for this size is already done; that
        // is why mTargetX is set by hand above. The dialog sits A / 12 above the board's middle,
        // 100 at a resolution of 1200.
        Widget::Resize(mTargetX, mQuestBoard->mHeight / 2 - mHeight / 2 - A / 12, mWidth, mHeight);
        mZoomCenterX = A * mQuestBoard->GetUICenterX() / 1200;
    }
    mZoomCenterY = A * 820 / 1200;
    mOverlayPriority = 100;
}

void QuestHelpDialog::Resize(int x, int y, int width, int height) {
    Widget::Resize(x, y, width, height);
    mTargetX = x;
    PlaceHeader(width);
    LinkUpAssets();
    if (mButtons.empty()) return;
    const int A = boardapp::ArtRes();
    const int buttonHeight = mButtonRowHeight;
    const int insets = A * 45 / 1200 + mBackgroundInsets.bottom;
    // At a resolution of 1200 and a width of 1000 the button runs from 400 to 600, centred.
    mButtons.front()->Resize(width / 2 - A / 12, height - buttonHeight - insets, A / 6, buttonHeight);
}

void QuestHelpDialog::LinkUpAssets() {
    // The base call comes first because it lays out the text block that is narrowed below.
    Qv3Dialog::LinkUpAssets();
    // The help wraps left of the clock instead of running under it.
    mMessageLabel->mTextBlock.width -= ClockRoom();
}

int QuestHelpDialog::ClockRoom() const {
    // No board, no time limit or no clock image means no room is reserved. Otherwise, at a
    // resolution of 1200 with an icon 120 wide and a padding of 50, the room is 170 + 90 - 50 =
    // 210.
    if (mQuestBoard == nullptr || mQuestBoard->GetTimeLimit() <= 0 || IMAGE_CLOCK_ICON == nullptr) return 0;
    // From the clock's left edge, a gap of a quarter of it, to the text's usual right margin.
    return ClockInset() + IMAGE_CLOCK_ICON->GetWidth() * 3 / 4 - DIALOGBOX_MESSAGE_PADDING_X;
}

void QuestHelpDialog::Draw(Graphics* g) {
    Qv3Dialog::Draw(g);
    const int t = mQuestBoard != nullptr ? mQuestBoard->GetTimeLimit() : 0;
    if (t <= 0) return;
    const int A = boardapp::ArtRes();
    const int x = mWidth - ClockInset();
    Utils::DrawImageCentered(g, IMAGE_CLOCK_ICON, static_cast<float>(x), mHeight / 2.0f, 3, 1, 1);
    if (!RES_PRESENT(FONT_DIALOG)) return;
    // The limit is in seconds: 125 reads 2:05.
    const std::wstring text = StrFormat(LocalisedFormat(419, L"%d:%02d").c_str(), t / 60, t % 60);
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color::White);
    ImageFont* font = dynamic_cast<ImageFont*>(FONT_DIALOG);
    // Only an image font has layers to recolour; another font draws the time plain. Each colour
    // pushed here is popped after the text, or later users of the shared font would inherit the
    // black.
    if (font != nullptr) {
        font->PushLayerColor("OUTLINE", Color::Black);
        font->PushLayerColor("GLOW", Color::Black);
    }
    g->WriteString(text, x, mHeight / 2 + A / 40, -1, 0);
    if (font != nullptr) {
        font->PopLayerColor("OUTLINE");
        font->PopLayerColor("GLOW");
    }
}

} // namespace Vilo
