// The speed-bonus text that mode boards draw in their overlays, and the
// complement ("Good" to "Blazing Speed") in the board's centre. Localised
// texts are formats, so they go through the checked formatting.
#include <algorithm>

#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "framework/graphics/MemoryImage.h"
#include "game/app/Qv3App.h"
#include "game/board/Board.h"
#include "game/board/BoardComplements.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

void SetLayer(Font* font, int layer, const Color& color) {
    if (auto* layered = dynamic_cast<ImageFont*>(font)) Utils::SetFontLayerColor(layered, layer, color);
}

} // namespace

void Board::DrawSpeedBonus(Graphics* g) {
    const float alpha = boardapp::CurveOr(mSpeedBonusCaption, 0);
    if (!AllowSpeedBonus() || alpha == 0 || FONT_SUBHEADER == nullptr) return;
    g->PushState();
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)));
    g->SetFont(FONT_SUBHEADER);
    const int chain = mSpeedChain != 0 ? mSpeedChain : mLastSpeedChain;
    const std::wstring speed = StrFormat(LocalisedFormat(3756, L"SPEED +%d").c_str(),
                                         static_cast<int>(GetModePointMultiplier() * static_cast<float>(std::min(20 * chain + 20, 200))));
    const std::wstring chainText =
        StrFormat(LocalisedFormat(chain < 2 ? 3778 : 3777, L"%d MATCH CHAIN").c_str(), chain);
    const int speedWidth = g->StringWidth(speed);
    const int chainWidth = static_cast<int>(static_cast<float>(g->StringWidth(chainText)) * SPEEDBOARD_SPEED_BONUS_MATCH_CHAIN_SCALE);
    // The first line is centred on the scaling centre (kept local: the
    // layout constant of that place is left as laid out).
    const int speedX = SPEEDBOARD_SPEED_BONUS_SCALE_X - speedWidth / 2;
    // Both lines pulse with each new link of the chain (full size while the
    // pulse has never run).
    const float pulse = boardapp::CurveOr(mSpeedChainCurves[1], 1);
    const float speedScale = pulse * SPEEDBOARD_SPEED_BONUS_SCALE_MULT;
    const float chainScale = pulse * SPEEDBOARD_SPEED_BONUS_MATCH_CHAIN_SCALE;
    const int chainX = SPEEDBOARD_SPEED_BONUS_SCALE_X - chainWidth / 2;
    const auto centreX = static_cast<float>(SPEEDBOARD_SPEED_BONUS_SCALE_X);
    const auto centreY = static_cast<float>(SPEEDBOARD_SPEED_BONUS_SCALE_Y);
    const auto texts = [&](const Color& fill) {
        SetLayer(FONT_SUBHEADER, 0, Color(0, 0, 0, 0));
        SetLayer(FONT_SUBHEADER, 1, fill);
        // In the font's copy at the scale in software, which keeps the fill's colour.
        g->SetScale(speedScale, speedScale, centreX, centreY);
        WriteScaledString(g, speed, speedX, SPEEDBOARD_SPEED_BONUS_Y);
        g->SetScale(chainScale, chainScale, centreX, centreY);
        WriteScaledString(g, chainText, chainX, SPEEDBOARD_SPEED_BONUS_Y_2);
    };
    texts(Color::White);
    // The bonus level fills the texts in orange from the left.
    const double level = mSpeedBonusLevel;
    if (level > 0) {
        const int widest = static_cast<int>(std::max(SPEEDBOARD_SPEED_BONUS_SCALE_MULT * static_cast<float>(speedWidth),
                                                     SPEEDBOARD_SPEED_BONUS_MATCH_CHAIN_SCALE * static_cast<float>(g->StringWidth(chainText))));
        const int fill = static_cast<int>(widest * (SPEEDBOARD_SPEED_BONUS_DISPLAY_FACTOR_2 + SPEEDBOARD_SPEED_BONUS_DISPLAY_FACTOR_1 * level));
        if (fill > 0) {
            if (level < 1) {
                const float left = std::min(speedScale != 0 ? static_cast<float>(speedX) / speedScale : 0.0f,
                                            chainScale != 0 ? static_cast<float>(chainX) / chainScale : 0.0f);
                g->SetScale(1, 1, 0, 0);
                g->ClipRect(0, 0, static_cast<int>(left) + fill, mHeight);
            }
            texts(Color(224, 144, 64));
            g->ClearClipRect();
        }
    }
    g->SetScale(1, 1, 0, 0);
    g->PopState();
}

void Board::DrawComplements(Graphics* g) {
    const float alpha = boardapp::CurveOr(mComplementAlpha, 0);
    if (mAppLostFocus || mPaused || alpha == 0 || FONT_HUGE == nullptr) return;
    if (mComplementIndex < 0 || mComplementIndex > 6) return;
    const std::wstring& text = gComplementStr[mComplementIndex];
    // The text is written once into its own image, which is then faded as one.
    const int width = std::max(1, FONT_HUGE->StringWidth(text) + 2 * FONT_HUGE->GetHeight());
    const int height = std::max(1, FONT_HUGE->GetHeight());
    if (mComplementImage == nullptr || mComplementImage->GetWidth() != width || mComplementImage->GetHeight() != height) {
        auto image = std::make_shared<MemoryImage>();
        image->Create(width, height);
        mComplementImage = image;
    }
    auto* image = static_cast<MemoryImage*>(mComplementImage.get());
    std::fill(image->GetBits(), image->GetBits() + static_cast<size_t>(width) * height, 0x00FFFFFFu);
    image->BitsChanged();
    {
        Graphics ig(image);
        ig.SetFont(FONT_HUGE);
        SetLayer(FONT_HUGE, 0, Qv3Widget::COLOR_CRYSTALBALL_FONT);
        SetLayer(FONT_HUGE, 1, Color::White);
        ig.SetColor(Color::White);
        ig.WriteString(text, (width - ig.StringWidth(text)) / 2, FONT_HUGE->GetAscent());
    }
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255 * GetPieceAlpha()), 0, 255)));
    const float cx = static_cast<float>(GetBoardX() + 512) * static_cast<float>(boardapp::ScreenHeight()) / 1200.0f;
    const int cy = boardapp::ToPixels(GetBoardY() + 512);
    g->DrawImage(image, static_cast<int>(cx) - width / 2, cy - height / 2);
    g->SetColor(Color::White);
}

} // namespace Vilo
