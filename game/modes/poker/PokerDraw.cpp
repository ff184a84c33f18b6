// What the Poker board draws: the card row and the big cards of the
// fanfare, the hand name and payout, the fanfares' effects and light bulbs,
// the skull coin, the hand list with its skulls, the skull bar, the money,
// the frames around the board, and the hand info panel the player opens by
// tapping the hand list.
#include <algorithm>
#include <cmath>

#include "framework/anim/PIEffect.h"
#include "framework/app/Dialog.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/ImageFont.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "game/app/Qv3App.h"
#include "game/board/BoardApp.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/modes/poker/PokerBoard.h"
#include "game/modes/poker/PokerCurves.h"
#include "game/modes/poker/PokerLayout.h"
#include "game/player/Profile.h"
#include "game/ui/ScaledFont.h"

namespace Vilo {

namespace {

// Never below 1, because GetBoardX, GetCardPos and DrawUI divide by it.
int Height() { return std::max(boardapp::ScreenHeight(), 1); }
// Board units (a screen 1200 high) to pixels, truncating.
int S(float units) { return static_cast<int>(units * static_cast<float>(Height()) / 1200.0f); }
// As S but without truncation, which suits scale centres: on a screen 800 high, 79 units give
// 52.67 here and 52 from S.
float SF(float units) { return units * static_cast<float>(Height()) / 1200.0f; }
// Takes a fraction and clamps the result, so a curve that runs below 0 or above 1 cannot leave the
// colour range; 0.5 gives 127.
int Alpha(float fraction) { return std::clamp(static_cast<int>(fraction * 255), 0, 255); }
// A null image counts as 0 wide, so the layout sums that use it still work without the picture.
int W(Image* image) { return image != nullptr ? image->GetWidth() : 0; }
int H(Image* image) { return image != nullptr ? image->GetHeight() : 0; }

// Draws an image at its layout offset plus (dx, dy) board units.
void DrawAtOffset(Graphics* g, Image* image, int id, float dx = 0, float dy = 0) {
    // The shift is added before the conversion, so the sum is truncated once. At 600 high, 1 + 1
    // units give 1 pixel, while two separate conversions would give 0.
    if (image != nullptr) g->DrawImage(image, S(ImgXOfs(id) + dx), S(ImgYOfs(id) + dy));
}

// Text in a layered font: the two counted layers take their colours for the
// text and give them back after it. Justification as Graphics::WriteString
// (0 centred on x, 1 ending at x, -1 from x).
// A text wider than maxWidth board units (when above 0) is scaled down to
// that width about the point it is justified on, so that it keeps clear of
// what stands beside it.
void WriteLayered(Graphics* g, Font* font, const std::wstring& text, float x, float y, int justification,
                  const Color& layer0, const Color& layer1, float maxWidth = 0) {
    if (font == nullptr) return;
    // The cast gives null for a font of another kind. Such a font is drawn without the layer
    // colours, and the same test at the end keeps pushes and pops in balance.
    auto* layered = dynamic_cast<ImageFont*>(font);
    if (layered != nullptr) {
        layered->PushLayerColor(0, layer0);
        layered->PushLayerColor(1, layer1);
    }
    // The font has to be set before the text is measured with it.
    g->SetFont(font);
    const int width = g->StringWidth(text);
    int px = S(x);
    // From here px is the left edge in pixels: a text 200 wide centred on pixel 500 starts at 400.
    if (justification == 0) px -= width / 2;
    else if (justification == 1) px -= width;
    const bool fitted = maxWidth > 0 && width > S(maxWidth);
    if (fitted) {
        // For example, a limit of 181 units on a 1200 high screen and a text 362 pixels wide give
        // a scale of 0.5.
        const float scale = SF(maxWidth) / static_cast<float>(width);
        // With justification -1 px has not been moved and still equals S(x), so the anchor is the
        // justification point in all three cases. Vertically the text shrinks about half its
        // ascent above the baseline.
        const int anchor = justification == -1 ? px : S(x);
        g->SetScale(scale, scale, static_cast<float>(anchor), static_cast<float>(S(y) - font->GetAscent() / 2));
    }
    WriteScaledString(g, text, px, S(y));
    // This resets the scale and does not bring back one the caller had set, so callers that draw
    // under their own scale leave maxWidth at 0.
    if (fitted) g->SetScale(1, 1, 0, 0);
    if (layered != nullptr) {
        // Popped in the reverse order of the pushes.
        layered->PopLayerColor(1);
        layered->PopLayerColor(0);
    }
}

// The pay table's picture: the depth of its rim and the lit line inside it,
// in board units, that the hint keeps inside.
constexpr float kPayTableRim = 20;
// The space between the hint and its arrow, in board units.
constexpr float kHintArrowGap = 6;

const Color kBlack(0, 0, 0);
const Color kWhite(255, 255, 255);

// The skull coin's image and cel for each of its 20 frames.
struct CoinFrame {
    // The address of the global image pointer, not its value: the static table in CoinFrameAt is
    // built once, and the picture is looked up at each draw. The pointer found there can be null,
    // so DrawOverlay tests it.
    Image** image;
    int cel;
};
// Pairs the two tables by frame number: frame 0 is cel 0 of the first set, frame 10 is cel 3 of
// the same set, and frames 5 and 15 both show the coin's side.
CoinFrame CoinFrameAt(int frame) {
    static const int kSet[20] = {1, 1, 2, 3, 4, 0, 4, 3, 2, 1, 1, 1, 2, 3, 4, 0, 4, 3, 2, 1};
    static const int kCel[20] = {0, 1, 0, 0, 0, 0, 1, 1, 1, 2, 3, 4, 2, 2, 2, 0, 3, 3, 3, 5};
    static Image** const kImages[5] = {&IMAGE_SKULL_COIN_SIDE, &IMAGE_SKULL_COIN_SET1, &IMAGE_SKULL_COIN_SET2,
                                       &IMAGE_SKULL_COIN_SET3, &IMAGE_SKULL_COIN_SET4};
    // A frame outside 0 to 19 stays at the nearer end and does not wrap round.
    frame = std::clamp(frame, 0, 19);
    return {kImages[kSet[frame]], kCel[frame]};
}

// Indexed by hand from 0, in the order HandPictureId repeats; the two must change together, since
// the panel takes the picture from one and its offset from the other. The array is filled on each
// call, so it holds the current image pointers, which may be null.
Image* HandPicture(int hand) {
    Image* const pictures[PokerBoard::kHands] = {
        IMAGE_INGAMEUI_POKER_PAIR,        IMAGE_INGAMEUI_POKER_SPECTRUM,    IMAGE_INGAMEUI_POKER_2_PAIR,
        IMAGE_INGAMEUI_POKER_3_OF_A_KIND, IMAGE_INGAMEUI_POKER_FULL_HOUSE, IMAGE_INGAMEUI_POKER_4_OF_A_KIND,
        IMAGE_INGAMEUI_POKER_FLUSH};
    return pictures[std::clamp(hand, 0, PokerBoard::kHands - 1)];
}

int HandPictureId(int hand) {
    // Same order as in HandPicture.
    const int ids[PokerBoard::kHands] = {
        IMAGE_INGAMEUI_POKER_PAIR_ID,        IMAGE_INGAMEUI_POKER_SPECTRUM_ID,    IMAGE_INGAMEUI_POKER_2_PAIR_ID,
        IMAGE_INGAMEUI_POKER_3_OF_A_KIND_ID, IMAGE_INGAMEUI_POKER_FULL_HOUSE_ID, IMAGE_INGAMEUI_POKER_4_OF_A_KIND_ID,
        IMAGE_INGAMEUI_POKER_FLUSH_ID};
    return ids[std::clamp(hand, 0, PokerBoard::kHands - 1)];
}

} // namespace

// ---------------------------------------------------------------------------
// Placement

int PokerBoard::GetBoardX() { return Board::GetBoardX() + POKER_BOARD_X_OFFS * 1200 / Height(); }

int PokerBoard::GetBoardY() { return POKER_BOARD_Y; }

TRect<int> PokerBoard::GetLevelBarRect() {
    Image* back = IMAGE_POKER_SCORE_BKG;
    // Without the picture the result is an empty rectangle.
    if (back == nullptr) return {};
    TRect<int> rect = back->GetCelRect(0);
    // The cel's own position is kept as an offset. A bar 300 pixels wide around a centre at pixel
    // 200 has its left edge at 50 plus that offset.
    rect.x += S(static_cast<float>(GetUICenterX())) - rect.width / 2;
    rect.y += S(ImgYOfs(IMAGE_POKER_SCORE_BKG_ID) + 80);
    return rect;
}

// Returns the card's place in board units, not pixels. While the deal curve runs the card travels
// from the deck to its place in the row; otherwise it stands between the row and its fanfare
// place, as far along as curve 326 says for the hand curve's input. The slot is not checked and
// must be a valid index into mCards.
TPoint<float> PokerBoard::GetCardPos(int slot) {
    const TPoint<float> row{static_cast<float>(POKER_CARDS_X + kPokerCardStep * slot),
                            static_cast<float>(POKER_CARDS_Y + POKER_CARDS_Y_SHIFT)};
    PokerCard& card = mCards[slot];
    if (CurveRunning(card.mDealCurve)) {
        // The quest variant's deck shrinks as the hands run out.
        const float k = IsMainVariant() || mStartingHands <= 0
                            ? 0.0f
                            : 1.0f - static_cast<float>(mHandsLeft) / static_cast<float>(mStartingHands);
        // The picture's width is in pixels and is turned into board units here. With 5 of 20 hands
        // left k is 0.75, which moves the start of the deal by 9 units across and 15.75 down.
        const float bkgWidth = IMAGE_POKER_BKG != nullptr ? static_cast<float>(W(IMAGE_POKER_BKG)) * 1200 / Height() : 0;
        const TPoint<float> deck{ImgXOfs(IMAGE_POKER_DECK_ID) + static_cast<float>(GetUICenterX()) - bkgWidth / 2 +
                                     12 * k,
                                 (IsMainVariant() ? 140.0f : 80.0f) + ImgYOfs(IMAGE_POKER_DECK_ID) + 21 * k};
        // At 0 the card lies on the deck, at 1 in the row.
        const float t = card.mDealCurve.GetOutVal();
        return {deck.x + (row.x - deck.x) * t, deck.y + (row.y - deck.y) * t};
    }
    // The deal curve takes precedence, so the fanfare moves a card only once it has been dealt.
    // Fanfare places are 140 units apart, slot 0 being 320 left of the board's centre.
    const float t = TableCurveAt(326, mHandCurve.GetInVal());
    const TPoint<float> fanfare{static_cast<float>(GetBoardCenterX() - 320 + 140 * slot),
                                static_cast<float>(GetBoardCenterY() - 90)};
    return {row.x + (fanfare.x - row.x) * t, row.y + (fanfare.y - row.y) * t};
}

int PokerBoard::HintTextX(const std::string& language) {
    // Only the first two letters count, so "fr" and "fr-CA" both give 80. The comparison is case
    // sensitive, and a code not listed gives 130.
    const std::string code = language.substr(0, 2);
    if (code == "fr") return 80;
    if (code == "it") return 110;
    if (code == "de") return 75;
    if (code == "es") return 60;
    return 130;
}

// ---------------------------------------------------------------------------
// The frame, the hand list, the skull bar and the money

void PokerBoard::DrawUI(Graphics* g) {
    // The checkerboard is already drawn by the board's Draw; the buttons (and
    // an arriving charge's star) are drawn here only.
    DrawTopFrame(g);
    // Drawn from back to front: the buttons, the card table and the hand list come after the
    // frames and cover them where they overlap.
    DrawBottomFrame(g);
    DrawButtons(g);
    DrawAtOffset(g, IMAGE_INGAMEUI_POKER_CARD_TABLE, IMAGE_INGAMEUI_POKER_CARD_TABLE_ID);
    if (Image* list = IMAGE_INGAMEUI_POKER_HAND_LIST)
        g->DrawImage(list, S(ImgXOfs(IMAGE_INGAMEUI_POKER_HAND_LIST_ID)) + Height() / 600,
                     S(ImgYOfs(IMAGE_INGAMEUI_POKER_HAND_LIST_ID)));

    // The hint starts where its language needs it and its arrow follows the
    // text as wide as it is drawn; both keep inside the pay table's rim, a
    // text too long for the room left beside the arrow drawn narrower.
    const float textX = static_cast<float>(HintTextX(GetPreferredOSLang()));
    const std::wstring hint = Localised(5044, L"Tap for more info");
    const Color cream(255, 255, 172);
    Image* arrow = IMAGE_INGAMEUI_POKER_MORE_INFO_ARROW;
    int textWidth = 0;
    if (FONT_SUBHEADER != nullptr) {
        g->SetFont(FONT_SUBHEADER);
        textWidth = g->StringWidth(hint);
    }
    // Stays 0 when there is no list picture, which WriteLayered takes as no limit.
    float maxTextWidth = 0;
    if (Image* list = IMAGE_INGAMEUI_POKER_HAND_LIST) {
        // The right end of the room, in pixels: the list's left edge plus its width, less the rim.
        const int insideRight =
            S(ImgXOfs(IMAGE_INGAMEUI_POKER_HAND_LIST_ID)) + Height() / 600 + W(list) - S(kPayTableRim);
        // At least 1, because a room of 0 would reach WriteLayered as no limit at all. On a 1200
        // high screen with the inside ending at 442, text from 130 and an arrow 30 wide, the room
        // is 442 - 130 - 6 - 30 = 276.
        const int room = std::max(insideRight - S(textX) - S(kHintArrowGap) - W(arrow), 1);
        textWidth = std::min(textWidth, room);
        // Back into board units, since WriteLayered converts its limit to pixels itself.
        maxTextWidth = static_cast<float>(room) * 1200 / static_cast<float>(Height());
    }
    // Uses the width already cut down to the room, so the arrow stands next to the text as drawn
    // and not as first measured.
    const int arrowLeft = S(textX) + textWidth + S(kHintArrowGap);
    const int arrowTop = S(ImgYOfs(IMAGE_INGAMEUI_POKER_MORE_INFO_ARROW_ID)) + Height() / 240;
    // Shared by the steady pass and the pulsing one, so that both put the text and the arrow in
    // exactly the same place.
    const auto drawHint = [&](const Color& textColor, const Color& arrowColor) {
        WriteLayered(g, FONT_SUBHEADER, hint, textX, 640, -1, textColor, cream, maxTextWidth);
        if (arrow != nullptr) {
            g->SetColor(arrowColor);
            g->DrawImage(arrow, arrowLeft, arrowTop);
            g->SetColor(kWhite);
        }
    };
    // The text's first layer is fully transparent here, so the steady pass shows its cream second
    // layer and the cream arrow.
    drawHint(Color(255, 255, 255, 0), cream);
    // A value below 0 leaves the second pass out; DrawCurrentTooltip sets the curve to -1 for
    // that. At 1 the text's first layer reaches an alpha of about 172 while the arrow reaches 255.
    if (const float pulse = mHintCurve.GetOutVal(); pulse >= 0)
        drawHint(Color(255, 255, 255, Alpha(172.0f / 255 * pulse)), Color(255, 255, 255, Alpha(pulse)));

    // The frame goes over what the widget has drawn, and the money comes last so that the frame
    // does not cover it.
    DrawScoreWidget(g);
    DrawAtOffset(g, IMAGE_INGAMEUI_POKER_SCORE_FRAME, IMAGE_INGAMEUI_POKER_SCORE_FRAME_ID);
    DrawScore(g);
}

void PokerBoard::DrawScore(Graphics* g) {
    WriteLayered(g, FONT_SUBHEADER, CommaSeperate(mDispPoints), static_cast<float>(POKER_SCORE_X),
                 static_cast<float>(POKER_SCORE_Y), -1, kBlack, kWhite);
}

// Hangs the frame above the board: its height is taken off the board's top, so its lower edge
// meets the first row.
void PokerBoard::DrawTopFrame(Graphics* g) {
    if (Image* top = IMAGE_INGAMEUI_POKER_BOARD_SEPERATOR_FRAME_COPY)
        g->DrawImage(top, S(static_cast<float>(GetBoardX())), S(static_cast<float>(GetBoardY())) - H(top),
                     W(top) - 1, H(top));
}

// Starts 1024 units below the board's top, the counterpart of the top frame, which ends at that
// top.
void PokerBoard::DrawBottomFrame(Graphics* g) {
    if (Image* bottom = IMAGE_INGAMEUI_POKER_BOARD_SEPERATOR_FRAME)
        g->DrawImage(bottom, S(static_cast<float>(GetBoardX())), S(static_cast<float>(GetBoardY() + 1024)),
                     W(bottom) - 1, H(bottom));
}

void PokerBoard::DrawGameElements(Graphics* g) {
    QuestBoard::DrawGameElements(g);
    // No message without a skull level, nor once the current hand beats it. At level 1 a hand of 1
    // still shows the message and a hand of 2 does not.
    if (mSkullLevel < 0 || mSkullLevel < mCurHand) return;
    // The first hand above the level: level 1 asks for hand 2. The cap keeps the top level from
    // reading past the last name.
    const int need = std::min(mSkullLevel + 1, kHands - 1);
    // The localised text serves as the format, so a translation may hold no more than the one
    // string placeholder.
    const std::wstring text =
        StrFormat(Localised(5036, L"Need %s or better").c_str(), PokerHandNames[need].c_str());
    WriteLayered(g, FONT_SUBHEADER, text, static_cast<float>(POKER_NEED_MESSAGE_X),
                 static_cast<float>(POKER_NEED_MESSAGE_Y), 0, kBlack, kWhite, static_cast<float>(POKER_NEED_MESSAGE_MAX_WIDTH));
}

// Sets the board's alpha for what follows and ends on white, so that pictures drawn later are not
// tinted.
void PokerBoard::DrawScoreWidget(Graphics* g) {
    g->SetColor(Color(255, 255, 255, Alpha(GetBoardAlpha())));
    g->SetFont(FONT_DIALOG);
    DrawCurrentHand(g);
    if (IsMainVariant()) DrawSkullBar(g);
    g->SetColor(kWhite);
}

// The list is built from the bottom up: hand 0 has its text at y 595 and each further hand stands
// 48 units higher, so hand 6 is at 307. HandInfoRowAt counts its rows from the top instead.
void PokerBoard::DrawCurrentHand(Graphics* g) {
    for (int i = 0; i < kHands; ++i) {
        const float y = static_cast<float>(595 - 48 * i);
        // Hands above the skull level show their pay, the others a skull. At level 1 hands 0 and 1
        // have skulls; at -1 none has.
        if (i > mSkullLevel) {
            WriteLayered(g, FONT_SUBHEADER, StrFormat(L"%d", HandListAt(mHandValues, i)), 388, y, -1, kBlack, kWhite);
        } else if (i == mSkullLevel && CurveRunning(mSkullAppearCurve) && IMAGE_POKER_LARGE_SKULL != nullptr) {
            // The arriving skull is scaled and faded by one value. At 0 it is 0.2 times its size
            // and opaque, up to 0.8 it stays opaque, and at 1 it is 2.2 times its size and
            // invisible.
            const float c = mSkullAppearCurve.GetOutVal();
            const float scale = 2 * c + 0.2f;
            g->SetColor(Color(255, 255, 255, Alpha(std::min(1.0f, 1 - (5 * c - 4)))));
            g->SetScale(scale, scale, SF(390), SF(static_cast<float>(585 - 48 * i)));
            Utils::DrawImageCentered(g, IMAGE_POKER_LARGE_SKULL, SF(390), SF(static_cast<float>(585 - 48 * i)));
            // Reset before the hand's name is drawn, which would otherwise be scaled along with
            // the skull.
            g->SetScale(1, 1, 0, 0);
            g->SetColor(kWhite);
        } else if (Image* skull = IMAGE_INGAMEUI_POKER_BAR_SKULL) {
            g->DrawImage(skull, S(79), S(static_cast<float>(560 - 47 * i)));
        }
        // The name ends a little before the money column.
        WriteLayered(g, FONT_SUBHEADER, PokerHandNames[i], 195, y, -1, kBlack, kWhite, 388 - 195 - 12);
    }
    // Added over the finished row, so it brightens the name and the pay without hiding them. A
    // negative mCurHand means no hand to mark.
    if (mCurHand >= 0 && IMAGE_INGAMEUI_POKER_HAND_HIGHLIGHTED != nullptr) {
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->DrawImage(IMAGE_INGAMEUI_POKER_HAND_HIGHLIGHTED, S(68), S(static_cast<float>(550 - 48 * mCurHand)));
        g->SetDrawMode(DRAW_MODE_NORMAL);
    }
}

// Stacks the bar from back to front: background, fill, skull, slash, shutter and glow. The middle
// three need a skull level or a running bust, the shutter follows the show curve (at 0.25 it
// covers three quarters of its height), and the glow belongs to the bust alone.
void PokerBoard::DrawSkullBar(Graphics* g) {
    const int barId = IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND_ID;
    Image* bar = IMAGE_INGAMEUI_POKER_SKULL_BAR_BACKGROUND;
    // The bar's position is the shift its layout gives the whole bar; each
    // of its pictures (the back, the skull, the shutter, the glow) stands at
    // its own layout offset moved by it.
    const float barX = static_cast<float>(POKER_CRUSHER_BAR_X);
    const float barY = static_cast<float>(POKER_CRUSHER_BAR_Y + POKER_SKULL_BAR_Y_SHIFT);
    DrawAtOffset(g, bar, barId, barX, barY);
    // A running bust keeps the contents visible even when the level is already below 0.
    const bool busting = CurveRunning(mBustCurve);
    if ((mSkullLevel >= 0 || busting) && bar != nullptr) {
        // The fill runs from the bar's left end as far as the bar is full,
        // in the trough inside the rim that the bar's picture carries: the
        // rim is a tenth of the bar's height deep, and a sixth keeps the
        // fill's square corners clear of its lit inner edge too, where that
        // edge rounds the trough's corners.
        g->PushState();
        const TRect<int> filled(S(ImgXOfs(barId)), S(ImgYOfs(barId) + static_cast<float>(POKER_SKULL_BAR_Y_SHIFT)),
                                static_cast<int>(mSkullBarShown * static_cast<float>(W(bar))), H(bar));
        const int rim = H(bar) / 6;
        // For a bar 400 by 60 pixels the rim is 10 and the trough 380 by 40. A quarter full, the
        // filled part is 100 wide and 90 of that lies inside the trough.
        const TRect<int> trough(filled.x + rim, filled.y + rim, W(bar) - 2 * rim, H(bar) - 2 * rim);
        const TRect<int> clip = filled.Intersection(trough);
        // Limits the effect as well as the colour, so its particles cannot spill past the fill.
        // PopState has to lift the clip before the skull is drawn, which reaches beyond it.
        g->ClipRect(clip);
        g->SetColor(Color(8, 32, 96));
        g->FillRect(clip);
        if (mSkullBarEffect != nullptr) mSkullBarEffect->Draw(g);
        g->PopState();
        // The skull, shrunk a little about its own middle.
        if (Image* skull = IMAGE_POKER_BAR_SKULL) {
            const int x = S(ImgXOfs(IMAGE_POKER_BAR_SKULL_ID) + barX + static_cast<float>(POKER_SKULL_SLASH_OFFS_X));
            const int y = S(ImgYOfs(IMAGE_POKER_BAR_SKULL_ID) + barY + static_cast<float>(POKER_SKULL_SLASH_OFFS_Y));
            g->SetScale(POKER_BAR_SKULL_SCALE, POKER_BAR_SKULL_SCALE, static_cast<float>(x + W(skull) / 2),
                        static_cast<float>(y + H(skull) / 2));
            g->DrawImage(skull, x, y);
            g->SetScale(1, 1, 0, 0);
        }
        // The slash and its shadow: moved, scaled and faded by the bust,
        // else at rest; both scale about the middle of the moved slash, so
        // that it grows where it flies.
        const float in = mBustCurve.GetInVal();
        // At rest the slash has no movement, its fixed scale and full opacity; the three curves
        // are read at the bust's input and count only while it runs.
        const float move = busting ? TableCurveAt(330, in) : 0;
        const float scale = busting ? TableCurveAt(331, in) : POKER_BAR_SKULL_SLASH_SCALE;
        // Curve 332 is used as an alpha from 0 to 255, not as a fraction, so it does not go
        // through Alpha().
        const int alpha = busting ? std::clamp(static_cast<int>(TableCurveAt(332, in)), 0, 255) : 255;
        const float dx = busting ? static_cast<float>(POKER_SKULL_SLASH_CURVE_OFFS_X) : 0;
        // Each skull level takes one step off the distance, so the flight depends on the level.
        // The sideways shift dx, by contrast, applies in full from the start of the bust.
        const float dy = move * static_cast<float>(POKER_SKULL_SLASH_CURVE_OFFS_Y -
                                                   POKER_SKULL_SLASH_CURVE_OFFS_Y_STEP * mSkullLevel);
        const float slashX = dx - static_cast<float>(POKER_SKULL_SLASH_OFFSET_X);
        const float slashY = dy - static_cast<float>(POKER_SKULL_SLASH_OFFSET_Y);
        Image* slash = IMAGE_POKER_SKULL_SLASH;
        g->SetColor(Color(255, 255, 255, alpha));
        // The slash's middle is found from its moved position in unrounded pixels; the shadow is
        // drawn under the same scale and so grows from the same point.
        g->SetScale(scale, scale, SF(ImgXOfs(IMAGE_POKER_SKULL_SLASH_ID) + slashX) + static_cast<float>(W(slash)) / 2,
                    SF(ImgYOfs(IMAGE_POKER_SKULL_SLASH_ID) + slashY) + static_cast<float>(H(slash)) / 2);
        DrawAtOffset(g, IMAGE_POKER_SLASH_SHADOW, IMAGE_POKER_SLASH_SHADOW_ID, dx, dy);
        DrawAtOffset(g, slash, IMAGE_POKER_SKULL_SLASH_ID, slashX, slashY);
        g->SetScale(1, 1, 0, 0);
        g->SetColor(kWhite);
    }
    // The shutter closes over an empty bar.
    if (const float shown = mSkullBarShowCurve.GetOutVal(); shown < 1)
        if (Image* shutter = IMAGE_INGAMEUI_POKER_SKULL_SHUTTER)
            g->DrawImage(shutter, S(ImgXOfs(IMAGE_INGAMEUI_POKER_SKULL_SHUTTER_ID) + barX),
                         S(ImgYOfs(IMAGE_INGAMEUI_POKER_SKULL_SHUTTER_ID) + barY), W(shutter),
                         static_cast<int>(static_cast<float>(H(shutter)) * (1 - shown)));
    if (busting && IMAGE_INGAMEUI_POKER_SKULL_BAR_GLOW != nullptr) {
        // With additive drawing the grey level is the strength of the glow: 0 adds nothing and 255
        // adds the whole picture.
        const int grey = Alpha(TableCurveAt(333, mBustCurve.GetInVal()));
        g->SetDrawMode(DRAW_MODE_ADDITIVE);
        g->SetColor(Color(grey, grey, grey));
        DrawAtOffset(g, IMAGE_INGAMEUI_POKER_SKULL_BAR_GLOW, IMAGE_INGAMEUI_POKER_SKULL_BAR_GLOW_ID, barX, barY);
        g->SetDrawMode(DRAW_MODE_NORMAL);
        g->SetColor(kWhite);
    }
}

// ---------------------------------------------------------------------------
// The cards, the fanfare and the coin

void PokerBoard::DrawCards(Graphics* g) {
    // Cleared first, so that both early returns leave it false. DrawOverlay reads it afterwards to
    // decide whether the hand's name and payout appear.
    mCardsShown = false;
    Image* front = IMAGE_CARDS_FRONT;
    if (front == nullptr) return;
    const float fanfareIn = mHandCurve.GetInVal();
    CurvedVal show("b+0,1,0,1,~###       ~~### ~####", nullptr);
    // The curve is read at the fanfare's input, so the cards are left out during the parts of the
    // fanfare where it is below 0.65.
    if (show.GetOutVal(fanfareIn) < 0.65f) return;
    mCardsShown = true;
    const float alpha = GetBoardAlpha();
    for (int slot = 0; slot < kCards; ++slot) {
        PokerCard& card = mCards[slot];
        if (card.mKind == PokerCard::kNone) continue;
        const TPoint<float> pos = GetCardPos(slot);
        const int x = S(pos.x), y = S(pos.y);
        // Runs from 0 to 2: up to 1 the back narrows to nothing, from 1 to 2 the front widens, and
        // at 2 the face appears. At 0.5 the back has half its width, at 1.5 the front has.
        const float flip = card.mFlipCurve.GetOutVal();
        const int w = front->GetCelWidth(), h = front->GetCelHeight();
        if (Image* shadow = IMAGE_CARDS_SHADOW) {
            // The shadow fades in with the first half of the flip and is at full strength from 1
            // on.
            g->SetColor(Color(255, 255, 255, Alpha(alpha * std::min(1.0f, flip))));
            g->DrawImage(shadow, S(ImgXOfs(IMAGE_CARDS_SHADOW_ID) + pos.x - 10), S(ImgYOfs(IMAGE_CARDS_SHADOW_ID)) + y);
        }
        g->SetColor(Color(255, 255, 255, Alpha(alpha)));
        if (flip < 1) {
            if (Image* back = IMAGE_CARDS_BACK) {
                const int squeezed = static_cast<int>(static_cast<float>(back->GetWidth()) * (1 - flip));
                // Half of the lost width goes on the left, which keeps the card's middle still:
                // 100 pixels squeezed to 50 start 25 further in.
                g->DrawImage(back, x + (back->GetWidth() - squeezed) / 2, y, squeezed, back->GetHeight());
            }
            // The scale has not been touched yet for this card, so skipping the reset below is
            // harmless.
            continue;
        }
        const int squeezed = static_cast<int>(static_cast<float>(w) * (flip - 1));
        // The bonus card swells by up to a quarter for a curve value of 1. DrawOverlay uses the
        // same formula for the payout, so the two pulse together.
        const bool popping = slot == mBonusIndex && CurveRunning(mBonusCurve);
        const float pop = popping ? 1 + 0.25f * mBonusCurve.GetOutVal() : 1.0f;
        g->SetScale(pop, pop, static_cast<float>(x + w / 2), static_cast<float>(y + h / 2));
        g->DrawImageCel(front, TRect<int>(x + (w - squeezed) / 2, y, squeezed, h), 0);
        // The face is drawn at full size and not squeezed, so it has to wait until the card is
        // fully open.
        if (flip >= 2 && IMAGE_CARDS_FACE != nullptr) {
            if (card.mKind == PokerCard::kWild) {
                // Wild cards share cel 0 and differ by tint; the coloured faces follow it, so
                // colour 0 is cel 1. A negative colour on another card draws no face.
                g->SetColor(WildTint(card.mColor));
                g->DrawImageCel(IMAGE_CARDS_FACE, x, y, 0);
            } else if (card.mColor >= 0) {
                g->DrawImageCel(IMAGE_CARDS_FACE, x + 4, y + 4, card.mColor + 1);
            }
            // Takes the wild card's tint off again before the small face is drawn.
            g->SetColor(Color(255, 255, 255, Alpha(alpha)));
            if (card.mAltColor >= 0 && IMAGE_CARDS_SMALL_FACE != nullptr)
                g->DrawImageCel(IMAGE_CARDS_SMALL_FACE, x - Height() / 48, y + Height() / 30, card.mAltColor);
            // A card may carry two effects, and either can be null.
            for (PIEffect* effect : {card.mEffect.get(), card.mEffect2.get()})
                if (effect != nullptr) {
                    effect->mColor = Color(255, 255, 255, Alpha(alpha));
                    // Built anew for each draw, because the card moves and a translation added to
                    // the last one would build up. The third column then puts the effect on the
                    // card's middle, in pixels.
                    effect->mEffectTransform = IdentityMatrix3();
                    effect->mEffectTransform.m[0][2] = static_cast<float>(x + w / 2);
                    effect->mEffectTransform.m[1][2] = static_cast<float>(y + h / 2);
                    effect->Draw(g);
                }
        }
        g->SetScale(1, 1, 0, 0);
    }
    g->SetColor(kWhite);
}

// Draws in layers: the cards, the quest board's overlay, the info panel, the hand's fanfare, then
// the payout or the rising coin with the cards once more above it, and last the flipping coin. The
// first DrawCards call also sets mCardsShown, which the name and payout rely on.
void PokerBoard::DrawOverlay(Graphics* g, int layer) {
    const float fanfareIn = mHandCurve.GetInVal();
    // During a fanfare without points the cards are not drawn, and mCardsShown keeps the value of
    // the last DrawCards call.
    if (mHandCurve.GetOutVal() == 0 || mLastHandPoints > 0) DrawCards(g);
    QuestBoard::DrawOverlay(g, layer);
    if (mHandInfoOpen) DrawCurrentTooltip(g);
    // The skull tutorial's spotlight falls on the skull bar's skull.
    if (gApp != nullptr)
        if (const Dialog* tutorial = gApp->GetDialog(18);
            tutorial != nullptr && tutorial->mHeader == Localised(3230, L"Poker skull"))
            DrawIris(g, S(ImgXOfs(IMAGE_POKER_BAR_SKULL_ID) + 80), S(ImgYOfs(IMAGE_POKER_BAR_SKULL_ID) + 160));

    // mCurHand counts from 0 and the hand constants lie one higher, hence the - 1 in the tests
    // below.
    if (CurveRunning(mHandCurve)) {
        // The fanfare of the hand type.
        if (mCurHand == kFlush - 1 && PIEFFECT_DISCOBALL != nullptr && GetBoardAlpha() == 1) {
            PIEFFECT_DISCOBALL->mColor = Color(255, 255, 255, Alpha(TableCurveAt(338, fanfareIn)));
            PIEFFECT_DISCOBALL->Draw(g);
        } else if (mCurHand == kFourOfAKind - 1 && PIEFFECT_STARBURST != nullptr) {
            PIEFFECT_STARBURST->mColor = Color(255, 255, 255, Alpha(TableCurveAt(339, fanfareIn)));
            PIEFFECT_STARBURST->Draw(g);
        } else if (mCurHand == kFullHouse - 1) {
            const int fade = Alpha(TableCurveAt(337, fanfareIn));
            // The pattern moves on by one bulb every 10 updates. At step 0 bulbs 0, 3, 6 and so on
            // are lit, at step 1 bulbs 2, 5, 8.
            const int step = static_cast<int>(mUpdateCount / 10);
            int bulb = 0;
            for (int side = 0; side < 4; ++side)
                for (int along : {-450, -270, -90, 90, 270}) {
                    // Counted before the null test, so a missing picture does not shift the
                    // pattern of the bulbs after it.
                    const bool lit = (bulb++ + step) % 3 == 0;
                    Image* image = lit ? IMAGE_POKER_LIGHT_LIT : IMAGE_POKER_LIGHT_UNLIT;
                    if (image == nullptr) continue;
                    // Sides 0 and 1 are the left and right columns, sides 2 and 3 the top and
                    // bottom rows; for the rows the two coordinates swap their roles.
                    const float across = side % 2 == 0 ? -450.0f : 450.0f;
                    const bool vertical = side < 2;
                    const float bx = static_cast<float>(GetBoardCenterX()) + (vertical ? across : static_cast<float>(along));
                    const float by = static_cast<float>(GetBoardCenterY() + POKER_BOARD_LIGHT_BULBS_OFFSET_Y) +
                                     (vertical ? static_cast<float>(along) : across);
                    // Set for each bulb, since lit and unlit ones alternate: the lit ones add
                    // light, the unlit ones are plain pictures.
                    g->SetDrawMode(lit ? DRAW_MODE_ADDITIVE : DRAW_MODE_NORMAL);
                    g->SetColor(Color(255, 255, 255, fade));
                    Utils::DrawImageCentered(g, image, SF(bx), SF(by));
                }
            g->SetDrawMode(DRAW_MODE_NORMAL);
            g->SetColor(kWhite);
        }
        if (mCardsShown && FONT_HUGE != nullptr) {
            // Taken off the name's y and added to the payout's, so the two move apart as the curve
            // grows.
            const float drift = TableCurveAt(321, fanfareIn);
            const float scale = TableCurveAt(320, fanfareIn);
            g->SetColor(Color(255, 255, 255, Alpha(TableCurveAt(319, fanfareIn))));
            g->SetScale(scale, scale, static_cast<float>(Height()) / 16, static_cast<float>(Height()) / 120);
            WriteLayered(g, FONT_HUGE, mLastHandName, static_cast<float>(GetBoardCenterX()),
                         static_cast<float>(POKER_SCORENAME_ONBOARD_Y + POKER_BOARD_Y_SHIFT) - drift, 0, kWhite, kBlack);
            g->SetScale(1, 1, 0, 0);
            g->SetColor(kWhite);
        }
    }

    // Both outcomes need points above 0: a winning hand shows its payout, a losing one the coin.
    if (mLastHandPoints > 0) {
        const float drift = TableCurveAt(321, fanfareIn);
        const float y = static_cast<float>(POKER_SCORE_ONBOARD_Y + POKER_SKULL_BAR_Y_SHIFT) + drift;
        const float cx = static_cast<float>(GetBoardCenterX());
        if (!IsLosingHand()) {
            const std::wstring money = CommaSeperate(mLastHandPoints);
            // While the bonus pulses the payout is drawn whether or not the cards are shown;
            // otherwise it appears and scales with the fanfare.
            if (CurveRunning(mBonusCurve)) {
                const float pop = 1 + 0.25f * mBonusCurve.GetOutVal();
                g->SetScale(pop, pop, SF(cx), SF(785));
                WriteLayered(g, FONT_HUGE, StrFormat(Localised(378, L"+%s").c_str(), money.c_str()), cx, y, 0, kWhite,
                             kBlack);
            } else if (mCardsShown) {
                const float scale = TableCurveAt(320, fanfareIn);
                g->SetScale(scale, scale, static_cast<float>(Height() * 167 / 1200), static_cast<float>(Height()) / 120);
                WriteLayered(g, FONT_HUGE, StrFormat(Localised(379, L"+%s").c_str(), money.c_str()), cx, y, 0, kWhite,
                             kBlack);
            }
            g->SetScale(1, 1, 0, 0);
        } else if (mCoinFlipCurve.GetOutVal() == 0) {
            // The coin rises out of the skull bar.
            const float path = TableCurveAt(322, fanfareIn);
            const float scale = TableCurveAt(323, fanfareIn);
            // The coin starts at x 400 beside the list, near the row of the skull level. At level
            // 2 it starts at 450 and ends at 450 + 290 + 100 = 840; the level cancels out, so the
            // end is 840 for any level.
            const float fromY = static_cast<float>(550 - 50 * mSkullLevel);
            const TPoint<float> at{400 + (cx - 400) * path, fromY + (290 + 50.0f * mSkullLevel) * path};
            // The fraction of the light phase is dropped, and the whole part picks the frame, so
            // the coin turns as the phase moves.
            const CoinFrame frame = CoinFrameAt(static_cast<int>(mLightPhase));
            if (*frame.image != nullptr) {
                g->SetScale(scale, scale, SF(at.x), SF(at.y));
                // Half the cel is taken off in both directions, which centres the coin on the
                // point it is scaled about.
                g->DrawImageCel(*frame.image, S(at.x) - (*frame.image)->GetCelWidth() / 2,
                                S(at.y) - (*frame.image)->GetCelHeight() / 2, frame.cel);
                g->SetScale(1, 1, 0, 0);
            }
            // Drawing changes the app's state here, and the call is repeated on each draw while
            // the coin rises.
            if (gApp != nullptr) gApp->DisableOptionsButtons(true);
        }
        // Drawn a second time so that the cards lie above the payout and the rising coin.
        DrawCards(g);
    }

    // The flip and its result.
    if (mCoinFlipCurve.GetOutVal() > 0 || mCoinResultCurve.GetOutVal() > 0) {
        const bool flipping = CurveRunning(mCoinFlipCurve);
        // A turning coin follows the light phase. At rest it shows frame 10 for the skull and
        // frame 0 for the other side.
        const int frameIndex = flipping ? static_cast<int>(mLightPhase) : mCoinIsSkull ? 10 : 0;
        // Fully opaque until the result curve runs, which then fades the coin.
        const float fade = CurveRunning(mCoinResultCurve) ? TableCurveAt(325, mCoinResultCurve.GetInVal()) : 1.0f;
        // Read from the flip curve's input, so after the flip the coin stays where the curve left
        // it. At a curve value of 1 it is 650 units above its base, as y grows downwards.
        const float rise = 650 * TableCurveAt(324, mCoinFlipCurve.GetInVal());
        const CoinFrame frame = CoinFrameAt(frameIndex);
        if (Image* coin = *frame.image) {
            g->SetColor(Color(255, 255, 255, Alpha(fade)));
            g->DrawImageCel(coin, S(static_cast<float>(GetBoardCenterX())) - coin->GetCelWidth() / 2,
                            S(static_cast<float>(POKER_SKULLCOIN_Y) - rise) - coin->GetCelHeight() / 2, frame.cel);
            g->SetColor(kWhite);
        }
        // A hidden board cuts the result short.
        if (mCurve.GetOutVal() == 0) mCoinResultCurve.SetConstant(1);
    }
}

// ---------------------------------------------------------------------------
// The hand info panel

int PokerBoard::HandInfoRowAt(int x, int y) const {
    // Takes pixels and returns the row counted from the top, or -1 outside the list; the limits
    // themselves are outside. On a 1200 high screen the list spans x 81 to 469 and y 271 to 599 in
    // rows of 48, so y 400 gives 130 / 48 = 2.
    const int h = Height();
    if (x <= h / 15 || x >= h * 470 / 1200 || y <= h * 270 / 1200 || y >= h / 2) return -1;
    // Rounding can yield one row too many, which the minimum catches: at 640 high, y 319 gives
    // (319 - 144) / 25 = 7, capped to the last row, 6. The row height is kept at 1 or more to
    // avoid a division by zero.
    return std::min((y - h * 270 / 1200) / std::max(h / 25, 1), kHands - 1);
}

void PokerBoard::MouseDown(int x, int y, int buttonNum, int clickCount) {
    // A press on a moving or unplayable board closes the panel and is not passed on.
    if (!IsBoardStill() || !CanPlay()) {
        mHandInfoOpen = false;
        return;
    }
    const int row = HandInfoRowAt(x, y);
    if (mHandInfoOpen) {
        // With the panel open, a press beside the list just closes it; returning here keeps the
        // same press from also acting on the board.
        if (row < 0) {
            mHandInfoOpen = false;
            return;
        }
        // Another row switches the panel without closing it.
        mHandInfoRow = row;
    } else if (row >= 0) {
        mHandInfoOpen = true;
        mHandInfoRow = row;
    }
    // Reached when the panel is open on a row or when the press missed the list with the panel
    // closed.
    QuestBoard::MouseDown(x, y, buttonNum, clickCount);
}

void PokerBoard::MouseDrag(int x, int y) {
    // A drag follows the rows of an open panel but does not open or close it; off the list the
    // last row stays.
    if (mHandInfoOpen)
        if (const int row = HandInfoRowAt(x, y); row >= 0) mHandInfoRow = row;
    QuestBoard::MouseDrag(x, y);
}

void PokerBoard::DrawCurrentTooltip(Graphics* g) {
    const int r = std::clamp(mHandInfoRow, 0, kHands - 1);
    // Rows count from the top and hands from the bottom of the list, so row 0 is the highest hand,
    // 6.
    const int k = kHands - 1 - r;
    // One list row in board units, matching the screen height / 25 that HandInfoRowAt uses, so the
    // panel moves down with the chosen row.
    const float dy = static_cast<float>(48 * r);
    if (Image* hover = IMAGE_INGAMEUI_POKER_HAND_INFO_HOVER)
        g->DrawImage(hover, S(ImgXOfs(IMAGE_INGAMEUI_POKER_HAND_INFO_HOVER_ID)), S(120 + dy));
    const Color red(100, 0, 0);
    WriteLayered(g, FONT_SUBHEADER, PokerHandNames[k], 738, 170 + dy, -1, kWhite, red);
    // Each hand has two consecutive description lines: hand 2 uses entries 4 and 5.
    WriteLayered(g, FONT_DIALOG, HandDescriptions[2 * k], 738, 220 + dy, -1, red, kWhite);
    WriteLayered(g, FONT_DIALOG, HandDescriptions[2 * k + 1], 738, 250 + dy, -1, red, kWhite);
    g->SetScale(0.8f, 0.8f, SF(743), SF(425 + dy));
    WriteLayered(g, FONT_DIALOG, Localised(5045, L"( Tap to dismiss )"), 740, 432 + dy, -1, red, kWhite);
    g->SetScale(1, 1, 0, 0);
    if (Image* picture = HandPicture(k)) g->DrawImage(picture, S(ImgXOfs(HandPictureId(k))), S(285 + dy));

    // The hint stops for good once the player has seen the panel.
    if (mFirstPlayHint) {
        // Without a profile nothing is recorded, but the hint still ends for this board. Clearing
        // mFirstPlayHint makes this block run once, although it sits in a draw method.
        if (Profile* profile = boardapp::CurrentProfile()) profile->GetLiveStats()[40] = 1;
        mFirstPlayHint = mHintBlink = false;
        // Below 0, so DrawUI leaves out the pulsing pass; the steady hint and its arrow stay.
        mHintCurve.SetConstant(-1);
        mHintBlinkCount = 0;
    }
}

} // namespace Vilo
