/*
 * Fades, scales and paints the large text over a board's gems. A new object starts two table
 * curves, takes the field's centre and joins the board's queue. Update moves the curves on and,
 * once neither runs, reports through the board's done flags and ends the object. Draw reads the
 * same curves for opacity and size and changes no state of the announcement.
 */
#include "game/board/Announcement.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"
#include "game/board/Utils.h"
#include "game/ui/Qv3Widget.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {
constexpr int kLineStep = 140; // line spacing in board units
constexpr int kBaseline = 175;

void Advance(CurvedVal& curve) {
    if (curve.mCurveType != 0 && curve.mInIncrement != 0) curve.IncInVal(curve.mInIncrement);
}
} // namespace

Announcement::Announcement(Board* board, const std::wstring& text) : mText(text), mBoard(board), mFont(FONT_HUGE) {
    boardapp::StartTableCurve(mAlpha, 0);
    boardapp::StartTableCurve(mScale, 1);
    mStretch.SetConstant(1);
    if (board == nullptr) return;
    // Centred on the field, wherever the layout puts the field.
    mX = board->GetBoardCenterX();
    mY = board->GetBoardCenterY();
    board->mAnnouncements.push_back(this);
}

bool Announcement::IsRunning() const {
    return boardapp::IsCurveRunning(mAlpha) || boardapp::IsCurveRunning(mScale);
}

void Announcement::Update() {
    Advance(mAlpha);
    Advance(mScale);
    Advance(mStretch);
    if (IsRunning()) {
        if (mUseBoardAlpha && mBoard != nullptr) mBoard->mAnnouncementAlpha = mAlpha.GetOutVal();
        return;
    }
    // Without a board there is no queue to leave and nobody to report to: the object stays alive,
    // and whoever made it must delete it.
    if (mBoard == nullptr) return;
    // Flag 1 wins when both are set.
    if (mDoneFlag1) mBoard->mAnnouncementDone1 = true;
    else if (mDoneFlag2) mBoard->mAnnouncementDone2 = true;
    auto& queue = mBoard->mAnnouncements;
    queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
    // The object must therefore come from new. It has left the queue by now, so the board keeps no
    // pointer to freed memory.
    delete this;
}

void Announcement::Draw(Graphics* g) {
    const float scale = mScale.GetOutVal();
    if (scale == 0 || (mBoard != nullptr && mBoard->mSuspended)) return;
    g->PushState();
    g->SetFont(mFont);
    const float alpha = mAlpha.GetOutVal() * (mBoard != nullptr ? mBoard->GetPieceAlpha() : 1.0f);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)));
    if (ImageFont* font = mFont != nullptr ? mFont->AsImageFont() : nullptr; font != nullptr) {
        Utils::SetFontLayerColor(font, 0, Qv3Widget::COLOR_INGAME_ANNOUNCEMENT);
        Utils::SetFontLayerColor(font, 1, Color::White);
    }
    const int R = boardapp::ArtRes(1200);
    const float sx = static_cast<float>(mX) * static_cast<float>(R) / 1200;
    const float sy = static_cast<float>(mY) * static_cast<float>(R) / 1200;
    const int lines = 1 + static_cast<int>(std::count(mText.begin(), mText.end(), L'\n'));
    const int step = R * kLineStep / 1200;
    // The pivot moves up by half the extra lines, 70 for two lines at 1200, so a block grows
    // around its middle.
    Utils::PushScale(g, scale * mStretch.GetOutVal(), scale, sx, sy - static_cast<float>((lines - 1) * step) / 2);
    size_t start = 0;
    for (int i = 0; i < lines; ++i) {
        const size_t end = mText.find(L'\n', start);
        const std::wstring line = mText.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // At 1200 a single line has its baseline at the centre + 175 - 140 = +35. With two lines
        // the first is at -105 and the second at +35: text grows upwards.
        const int baseline = static_cast<int>(sy) + R * kBaseline / 1200 + step * (i - lines);
        if (mFont != nullptr) WriteScaledString(g, line, static_cast<int>(sx) - g->StringWidth(line) / 2, baseline);
        start = end == std::wstring::npos ? mText.size() : end + 1;
    }
    Utils::PopScale(g);
    g->PopState();
}

} // namespace Vilo
