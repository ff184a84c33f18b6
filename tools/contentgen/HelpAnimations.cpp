#include "tools/contentgen/HelpAnimations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/contentgen/BoxAnimation.h"
#include "tools/contentgen/Paint.h"

namespace contentgen {

namespace {

using Vilo::KamMove;

constexpr int kSize = 4;                // cells a side
constexpr float kCell = 30, kOrigin = 4; // pixels of the 1024x768 screen
constexpr int kFrames = 120;            // the loop, at 30 a second
// The phases of the loop, in frames: the hand comes, the two gems swap, the
// row clears (or gathers into the special gem), the gems above fall in.
constexpr int kSwapFrom = 25, kSwapTo = 40, kClearTo = 55, kFallTo = 72;
// The most boxes a mode's pieces take in a frame (Poker's hand list).
constexpr int kModeBoxes = 128;

// The gem colours in gem order: red, white, green, yellow, purple, orange, blue.
constexpr uint32_t kColours[7] = {0xE8303A, 0xEDEDF2, 0x2FC24A, 0xF5D02A, 0xB04AE0, 0xF5842A, 0x2F7BF0};

enum class Special { None, Flame, Star };

// What a mode's page shows beyond the gems: the mode's own pieces.
enum class Look {
    Basic,
    Butterfly,   // the swapped gem is a butterfly, freed by the match
    Spider,      // a butterfly climbs toward the spider over the board
    Dirt,        // the bottom row is dirt, the match beside it digs it away
    Advance,     // the same, the white line under the dirt to dig down to
    Gold,        // dirt holding gold, dug up by the match beside it
    TimeGem,     // the swapped gem carries a clock ring
    TimeBar,     // a time bar fills below the board as the match clears
    Speed,       // a flame bar runs along the board's foot
    Ice,         // an ice column rises in the last column, pushed down by the match
    IceSmash,    // a vertical match in front of an ice column breaks it
    IceMeter,    // a blue meter beside the board fills as ice clears
    Card,        // the match deals a card over the board
    Hands,       // the hand list, two of its hands under skulls
    Eliminator,  // the hand list, its skulls cleared by the filling eliminator bar
};

struct Cell {
    int mRow = -1, mCol = -1;
    bool operator==(const Cell&) const = default;
};

struct Scenario {
    int mGrid[kSize][kSize];
    Cell mFrom, mTo;            // the swap
    std::vector<Cell> mMatched; // after the swap
    Cell mMerge;                // where the special gem forms, if one does
    Special mSpecial = Special::None;
    Look mLook = Look::Basic;
};

Look LookOf(const std::string& name)
{
    static const std::pair<const char*, Look> kLooks[] = {
        {"KELANIM_HELP_BFLY_MATCH", Look::Butterfly},       {"KELANIM_HELP_BFLY_SPIDER", Look::Spider},
        {"KELANIM_HELP_DIAMOND_MATCH", Look::Dirt},         {"KELANIM_HELP_DIAMOND_ADVANCE", Look::Advance},
        {"KELANIM_HELP_DIAMOND_GOLD", Look::Gold},          {"KELANIM_HELP_LIGHTNING_MATCH", Look::TimeGem},
        {"KELANIM_HELP_LIGHTNING_TIME", Look::TimeBar},     {"KELANIM_HELP_LIGHTNING_SPEED", Look::Speed},
        {"KELANIM_HELP_ICESTORM_HORIZ", Look::Ice},         {"KELANIM_HELP_ICESTORM_VERT", Look::IceSmash},
        {"KELANIM_HELP_ICESTORM_METER", Look::IceMeter},    {"KELANIM_HELP_POKER_MATCH", Look::Card},
        {"KELANIM_HELP_POKER_SKULLHAND", Look::Hands},      {"KELANIM_HELP_POKER_SKULL_CLEAR", Look::Eliminator},
    };
    for (const auto& [key, look] : kLooks)
        if (name == key)
            return look;
    return Look::Basic;
}

Scenario BasicScenarioOf(const std::string& name)
{
    if (name == "KELANIM_HELP_MATCH4")
        return {{{2, 6, 3, 4}, {6, 3, 0, 1}, {0, 0, 6, 0}, {3, 4, 2, 6}}, {1, 2}, {2, 2},
                {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, {2, 2}, Special::Flame};
    if (name == "KELANIM_HELP_STARGEM")
        return {{{0, 6, 3, 4}, {0, 3, 1, 2}, {6, 0, 0, 5}, {0, 4, 2, 6}}, {2, 0}, {3, 0},
                {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {2, 0}, Special::Star};
    return {{{2, 6, 3, 4}, {6, 3, 0, 1}, {0, 0, 6, 3}, {3, 4, 2, 6}}, {1, 2}, {2, 2}, {{2, 0}, {2, 1}, {2, 2}}, {}, Special::None};
}

Scenario ScenarioOf(const std::string& name)
{
    Scenario s = BasicScenarioOf(name);
    s.mLook = LookOf(name);
    if (s.mLook == Look::IceSmash) // three down the last column, in front of its ice
        s = {{{2, 6, 3, 4}, {6, 3, 0, 1}, {4, 0, 1, 6}, {3, 4, 2, 1}}, {2, 2}, {2, 3}, {{1, 3}, {2, 3}, {3, 3}}, {},
             Special::None, Look::IceSmash};
    return s;
}

float Phase(int frame, int from, int to) { return Smooth(float(frame - from) / float(to - from)); }

uint32_t Scaled(uint32_t rgb, float k)
{
    auto channel = [&](int shift) { return uint32_t(std::clamp(float(rgb >> shift & 255) * k, 0.0f, 255.0f)) << shift; };
    return channel(16) | channel(8) | channel(0);
}

uint32_t Towards(uint32_t a, uint32_t b, float t)
{
    auto channel = [&](int shift) {
        const float x = float(a >> shift & 255), y = float(b >> shift & 255);
        return uint32_t(x + (y - x) * t) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// The pictures are drawn with the white square of the art set: 32 pixels
// at 768 and in proportion at the others, so they grow with the art as its
// images do (the built-in white pixel is one pixel at every art set).
constexpr float kSquare = 32;

// A box as Box gives it, w x h pixels at 768, of the white square.
KamMove SquareBox(int id, float x, float y, float w, float h, uint32_t argb, float angle = 0)
{
    KamMove move = Box(id, x, y, w, h, argb, angle);
    for (float* m : {&move.m00, &move.m01, &move.m10, &move.m11})
        *m /= kSquare;
    return move;
}

// A diamond (a square on its corner) of side a centred on (x, y).
KamMove Diamond(int id, float x, float y, float a, uint32_t argb)
{
    return SquareBox(id, x, y - a * 0.7071f, a, a, argb, kPi / 4);
}

// One gem drawn as three diamonds: a dark rim, its body and a light table.
void PlaceGem(std::vector<KamMove>& moves, float x, float y, uint32_t rgb, float scale, float alpha)
{
    const int id = int(moves.size());
    const float a = 18 * scale;
    moves.push_back(Diamond(id, x, y, a, WithAlpha(Scaled(rgb, 0.35f), alpha)));
    moves.push_back(Diamond(id + 1, x, y, a * 0.84f, WithAlpha(rgb, alpha)));
    moves.push_back(Diamond(id + 2, x - a * 0.1f, y - a * 0.12f, a * 0.4f, WithAlpha(Towards(rgb, 0xFFFFFF, 0.6f), alpha)));
}

float CentreX(float col) { return kOrigin + col * kCell + kCell / 2; }
float CentreY(float row) { return kOrigin + row * kCell + kCell / 2; }

// A gem's way through the loop.
struct Track {
    int mColour;
    float mRow0, mCol0; // before the swap
    float mRow1, mCol1; // after the swap
    float mRow2;        // after the fall
    bool mCleared = false, mGathers = false, mSpecial = false;
    float mEnterRow = 0; // a new gem's row above the board before it falls
    bool mNew = false;
};

std::vector<Track> TracksOf(const Scenario& s)
{
    int board[kSize][kSize];
    std::copy(&s.mGrid[0][0], &s.mGrid[0][0] + kSize * kSize, &board[0][0]);
    std::swap(board[s.mFrom.mRow][s.mFrom.mCol], board[s.mTo.mRow][s.mTo.mCol]);
    bool removed[kSize][kSize] = {};
    for (const Cell& cell : s.mMatched)
        removed[cell.mRow][cell.mCol] = !(cell == s.mMerge);
    std::vector<Track> tracks;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            Cell after{r, c};
            if (after == s.mFrom)
                after = s.mTo;
            else if (after == s.mTo)
                after = s.mFrom;
            Track t{s.mGrid[r][c], float(r), float(c), float(after.mRow), float(after.mCol), float(after.mRow)};
            const bool matched = std::find(s.mMatched.begin(), s.mMatched.end(), after) != s.mMatched.end();
            t.mSpecial = matched && after == s.mMerge;
            t.mCleared = matched && !t.mSpecial;
            t.mGathers = t.mCleared && s.mSpecial != Special::None;
            if (!t.mCleared)
                for (int below = after.mRow + 1; below < kSize; ++below)
                    t.mRow2 += removed[below][after.mCol] ? 1 : 0;
            tracks.push_back(t);
        }
    // New gems enter each column above the board, one for each gem it lost.
    static const int kNewColours[] = {3, 4, 6, 1, 5};
    int next = 0;
    for (int c = 0; c < kSize; ++c) {
        int lost = 0;
        for (int r = 0; r < kSize; ++r)
            lost += removed[r][c] ? 1 : 0;
        for (int k = 0; k < lost; ++k) {
            Track t{kNewColours[next++ % 5], 0, float(c), 0, float(c), float(lost - 1 - k)};
            t.mNew = true;
            t.mEnterRow = float(-1 - k);
            tracks.push_back(t);
        }
    }
    return tracks;
}

std::vector<KamMove> BoardFrame(const Scenario& s, const std::vector<Track>& tracks, int f)
{
    std::vector<KamMove> moves;
    // The cells: a light and a dark shade, checkered.
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            moves.push_back(SquareBox(int(moves.size()), kOrigin + float(c) * kCell, kOrigin + float(r) * kCell, kCell, kCell,
                                WithAlpha((r + c) % 2 == 0 ? 0x2A2350 : 0x1C1838, 0.75f)));
    const float swap = Phase(f, kSwapFrom, kSwapTo), clear = Phase(f, kSwapTo, kClearTo), fall = Phase(f, kClearTo, kFallTo);
    const float gatherX = CentreX(float(s.mMerge.mCol)), gatherY = CentreY(float(s.mMerge.mRow));
    for (const Track& t : tracks) {
        float row = t.mRow0 + (t.mRow1 - t.mRow0) * swap, col = t.mCol0 + (t.mCol1 - t.mCol0) * swap;
        float scale = 1, alpha = 1;
        uint32_t rgb = kColours[t.mColour];
        if (t.mNew) {
            row = t.mEnterRow + (t.mRow2 - t.mEnterRow) * fall;
            alpha = f >= kClearTo ? 1.0f : 0.0f;
        } else if (f >= kSwapTo) {
            row = t.mRow1 + (t.mRow2 - t.mRow1) * fall;
        }
        float x = CentreX(col), y = CentreY(row);
        if (t.mCleared) {
            // It flashes, then shrinks away (into the special gem, where one forms).
            rgb = Towards(rgb, 0xFFFFFF, std::min(1.0f, clear * 2));
            scale = 1 + 0.2f * std::sin(clear * kPi) - (t.mGathers ? 0.6f : 1.0f) * clear;
            alpha = 1 - Phase(f, kSwapTo + 8, kClearTo);
            if (t.mGathers) {
                x += (gatherX - x) * clear;
                y += (gatherY - y) * clear;
            }
        } else if (t.mSpecial && f >= kSwapTo) {
            // The special gem swells as it forms and stays a little larger and brighter.
            scale = 1 + 0.25f * clear;
            rgb = Towards(rgb, s.mSpecial == Special::Flame ? 0xFFC040 : 0xFFFFFF, 0.25f * clear);
        }
        // Gems above the board stay clipped away until they fall in.
        if (y < kOrigin)
            alpha = 0;
        PlaceGem(moves, x, y, rgb, std::max(0.0f, scale), std::max(0.0f, alpha));
    }
    return moves;
}

// The fingertip that drags the first gem of the swap onto the second.
std::vector<KamMove> HandFrame(const Scenario& s, int f)
{
    const float in = Phase(f, 8, kSwapFrom - 4), out = Phase(f, kSwapTo + 2, kClearTo);
    const float swap = Phase(f, kSwapFrom, kSwapTo), alpha = in * (1 - out);
    const float x = CentreX(float(s.mFrom.mCol) + float(s.mTo.mCol - s.mFrom.mCol) * swap) + 6;
    const float y = CentreY(float(s.mFrom.mRow) + float(s.mTo.mRow - s.mFrom.mRow) * swap) + 8;
    return {Diamond(0, x, y, 13, WithAlpha(0x201830, 0.8f * alpha)), Diamond(1, x, y, 10, WithAlpha(0xFFF6E0, 0.95f * alpha)),
            Diamond(2, x - 1.5f, y - 1.5f, 4, WithAlpha(0xFFFFFF, alpha))};
}

// The special gem's light: a flickering orange fire or turning white rays.
std::vector<KamMove> GlowFrame(const Scenario& s, int f)
{
    if (s.mSpecial == Special::None || f < kSwapTo + 6)
        return {};
    const float on = Phase(f, kSwapTo + 6, kClearTo), x = CentreX(float(s.mMerge.mCol)), y = CentreY(float(s.mMerge.mRow));
    if (s.mSpecial == Special::Flame) {
        std::vector<KamMove> moves;
        for (int i = 0; i < 3; ++i) {
            const float flicker = 1 + 0.15f * std::sin(float(f) * 0.7f + float(i) * 2.1f);
            const float a = (30 - 7 * float(i)) * flicker;
            moves.push_back(Diamond(i, x, y - 2 - 2 * float(i), a, WithAlpha(i == 2 ? 0xFFE080 : 0xFF6010, 0.45f * on)));
        }
        return moves;
    }
    const float turn = float(f) * 0.05f, len = 44 * on;
    std::vector<KamMove> moves;
    for (int i = 0; i < 2; ++i) {
        const float a = turn + float(i) * kPi / 2;
        // A thin bar through the gem's centre, turned about its own corner.
        const float bx = x - std::cos(a) * len / 2 + std::sin(a) * 1.5f, by = y - std::sin(a) * len / 2 - std::cos(a) * 1.5f;
        moves.push_back(SquareBox(i, bx, by, len, 3, WithAlpha(0xFFFFFF, 0.7f * on), a));
    }
    moves.push_back(Diamond(2, x, y, 26, WithAlpha(0xFFFFE0, 0.3f * on)));
    return moves;
}

// The gem the swap moves (from the swap's first cell): where it is drawn
// in frame f, and how far its match has cleared it (0 to 1).
struct Mover {
    float x, y, cleared;
};
Mover MoverAt(const Scenario& s, int f)
{
    const float swap = Phase(f, kSwapFrom, kSwapTo);
    const float row = float(s.mFrom.mRow) + float(s.mTo.mRow - s.mFrom.mRow) * swap;
    const float col = float(s.mFrom.mCol) + float(s.mTo.mCol - s.mFrom.mCol) * swap;
    return {CentreX(col), CentreY(row), Phase(f, kSwapTo, kClearTo)};
}

// A butterfly of the gem colour at (x, y): two wings either side of a dark
// body, beating.
void PlaceButterfly(std::vector<KamMove>& moves, float x, float y, uint32_t rgb, float alpha, int f)
{
    const float beat = 0.85f + 0.15f * std::cos(float(f) * 0.5f), a = 15 * beat;
    for (float side : {-1.0f, 1.0f}) {
        moves.push_back(Diamond(int(moves.size()), x + side * a * 0.5f, y - 4, a, WithAlpha(Scaled(rgb, 0.35f), alpha)));
        moves.push_back(Diamond(int(moves.size()), x + side * a * 0.5f, y - 4, a * 0.8f, WithAlpha(rgb, alpha)));
        moves.push_back(Diamond(int(moves.size()), x + side * a * 0.4f, y + 5, a * 0.6f, WithAlpha(Scaled(rgb, 0.35f), alpha)));
        moves.push_back(Diamond(int(moves.size()), x + side * a * 0.4f, y + 5, a * 0.45f, WithAlpha(rgb, alpha)));
        moves.push_back(Diamond(int(moves.size()), x + side * a * 0.55f, y - 5, a * 0.25f,
                                WithAlpha(Towards(rgb, 0xFFFFFF, 0.7f), alpha)));
    }
    moves.push_back(SquareBox(int(moves.size()), x - 1.5f, y - 10, 3, 19, WithAlpha(0x2A1A2E, alpha)));
}

// The spider of the Butterflies board: a violet body and head, eight legs.
void PlaceSpider(std::vector<KamMove>& moves, float x, float y)
{
    for (int leg = 0; leg < 4; ++leg)
        for (float side : {-1.0f, 1.0f}) {
            const float angle = side > 0 ? -0.6f + 0.4f * float(leg) : kPi + 0.6f - 0.4f * float(leg);
            moves.push_back(SquareBox(int(moves.size()), x, y, 18, 2.5f, WithAlpha(0x2A1A3A, 1), angle));
        }
    moves.push_back(Diamond(int(moves.size()), x, y - 3, 18, WithAlpha(0x2A1A3A, 1)));
    moves.push_back(Diamond(int(moves.size()), x, y - 3, 15, WithAlpha(0x5A2C78, 1)));
    moves.push_back(Diamond(int(moves.size()), x - 3, y - 6, 5, WithAlpha(0xC9A0E8, 0.7f)));
    for (float side : {-1.0f, 1.0f})
        moves.push_back(SquareBox(int(moves.size()), x + side * 3 - 1, y + 3, 2, 2, WithAlpha(0xE8303A, 1)));
    moves.push_back(SquareBox(int(moves.size()), x - 0.5f, kOrigin - 4, 1, y - kOrigin - 1, WithAlpha(0xD8DCE4, 0.8f)));
}

// A dirt tile of Diamond Mine over the cell: brown earth with pebbles.
void PlaceDirt(std::vector<KamMove>& moves, int col, int row, float alpha)
{
    const float x = kOrigin + float(col) * kCell, y = kOrigin + float(row) * kCell;
    moves.push_back(SquareBox(int(moves.size()), x, y, kCell, kCell, WithAlpha(0x5A3A22, alpha)));
    moves.push_back(SquareBox(int(moves.size()), x + 2, y + 2, kCell - 4, kCell - 4, WithAlpha(0x7A5232, alpha)));
    for (int k = 0; k < 2; ++k)
        moves.push_back(Diamond(int(moves.size()), x + 9 + 11 * float(k), y + 10 + 8 * float(k), 5, WithAlpha(0x3A2414, alpha)));
}

// A bar along the board's foot filling to fill (0 to 1) in the colour.
void PlaceBar(std::vector<KamMove>& moves, float fill, uint32_t rgb)
{
    const float x = kOrigin, y = kOrigin + kSize * kCell - 8, w = kSize * kCell;
    moves.push_back(SquareBox(int(moves.size()), x, y, w, 7, WithAlpha(0x141024, 0.9f)));
    moves.push_back(SquareBox(int(moves.size()), x + 1, y + 1, (w - 2) * fill, 5, WithAlpha(rgb, 1)));
}

// An ice column of Ice Storm in the column, from the board's foot up to top (pixels).
void PlaceIce(std::vector<KamMove>& moves, int col, float top, float alpha)
{
    const float x = kOrigin + float(col) * kCell, bottom = kOrigin + kSize * kCell;
    if (top >= bottom)
        return;
    moves.push_back(SquareBox(int(moves.size()), x + 1, top, kCell - 2, bottom - top, WithAlpha(0x7FD3EC, 0.6f * alpha)));
    moves.push_back(SquareBox(int(moves.size()), x + 9, top + 3, 8, bottom - top - 3, WithAlpha(0xC6F1FF, 0.5f * alpha)));
    moves.push_back(SquareBox(int(moves.size()), x + 1, top, kCell - 2, 3, WithAlpha(0xFFFFFF, 0.9f * alpha)));
}

// A card of Poker: white, with a pip of the gem colour.
void PlaceCard(std::vector<KamMove>& moves, float x, float y, uint32_t rgb, float alpha)
{
    moves.push_back(SquareBox(int(moves.size()), x - 11, y - 15, 22, 30, WithAlpha(0x302018, 0.8f * alpha)));
    moves.push_back(SquareBox(int(moves.size()), x - 10, y - 14, 20, 28, WithAlpha(0xF4F0E6, alpha)));
    moves.push_back(Diamond(int(moves.size()), x, y, 12, WithAlpha(rgb, alpha)));
}

// A skull: a pale head with two dark eyes.
void PlaceSkull(std::vector<KamMove>& moves, float x, float y, float alpha)
{
    moves.push_back(Diamond(int(moves.size()), x, y, 13, WithAlpha(0xE8E4DA, alpha)));
    moves.push_back(SquareBox(int(moves.size()), x - 4, y + 3, 8, 4, WithAlpha(0xE8E4DA, alpha)));
    for (float side : {-1.0f, 1.0f})
        moves.push_back(SquareBox(int(moves.size()), x + side * 3 - 1.5f, y - 2, 3, 3, WithAlpha(0x201818, alpha)));
}

// Poker's hand list in the picture's left third, one row of gems for each
// hand, from the pair at the foot to the flush at the top, level with the
// hand names the help page writes beside them; skulls lie over two hands.
// With the eliminator, a bar along the foot fills and clears the skulls.
std::vector<KamMove> HandListFrame(bool eliminator, int f)
{
    static const std::vector<int> kHands[7] = {{0, 0},          {0, 2, 3, 4, 6}, {2, 2, 6, 6}, {3, 3, 3},
                                               {4, 4, 4, 5, 5}, {6, 6, 6, 6},    {5, 5, 5, 5, 5}};
    std::vector<KamMove> moves;
    for (int hand = 0; hand < 7; ++hand) {
        const float y = 107 - 16.9f * float(hand);
        for (size_t k = 0; k < kHands[hand].size(); ++k)
            PlaceGem(moves, 6 + 8 * float(k), y, kColours[kHands[hand][k]], 0.4f, 1);
    }
    const float skulls = eliminator ? 1 - Phase(f, kClearTo, kFallTo) : Phase(f, kSwapFrom, kSwapTo);
    for (int hand : {2, 4})
        PlaceSkull(moves, 22, 107 - 16.9f * float(hand), skulls);
    if (eliminator) {
        moves.push_back(SquareBox(int(moves.size()), 2, 120, 44, 6, WithAlpha(0x141024, 0.9f)));
        moves.push_back(SquareBox(int(moves.size()), 3, 121, 42 * Phase(f, kSwapFrom, kClearTo), 4, WithAlpha(0xE8303A, 1)));
    }
    return moves;
}

// The mode's own pieces over the board in frame f.
std::vector<KamMove> ModeFrame(const Scenario& s, int f)
{
    std::vector<KamMove> moves;
    const Mover mover = MoverAt(s, f);
    const float fly = Phase(f, kSwapTo, kFallTo);
    switch (s.mLook) {
    case Look::Butterfly:
        // Freed by its match, it flies up and away.
        PlaceButterfly(moves, mover.x + 20 * fly, mover.y - 70 * fly, kColours[s.mGrid[s.mFrom.mRow][s.mFrom.mCol]],
                       1 - Phase(f, kClearTo, kFallTo), f);
        break;
    case Look::Spider: {
        PlaceSpider(moves, CentreX(1.5f), kOrigin + 12);
        const float climb = Phase(f, 30, 70);
        PlaceButterfly(moves, CentreX(1), CentreY(2 - climb), kColours[2], 1, f);
        break;
    }
    case Look::Dirt:
    case Look::Advance:
    case Look::Gold:
        for (int col = 0; col < kSize; ++col) {
            // The dirt beside the match is dug away as it clears.
            const bool dug = col < 3;
            PlaceDirt(moves, col, kSize - 1, dug ? 1 - mover.cleared : 1);
        }
        if (s.mLook == Look::Advance)
            moves.push_back(SquareBox(int(moves.size()), kOrigin, kOrigin + kSize * kCell - 3, kSize * kCell, 3,
                                      WithAlpha(0xFFFFFF, 0.9f)));
        if (s.mLook == Look::Gold)
            for (int k = 0; k < 3; ++k)
                moves.push_back(Diamond(int(moves.size()), CentreX(1) - 6 + 6 * float(k) + 40 * fly,
                                        CentreY(kSize - 1) + 3 * float(k % 2) - 100 * fly, 7,
                                        WithAlpha(0xF2C640, 1 - Phase(f, kClearTo + 6, kFallTo))));
        break;
    case Look::TimeGem:
        // The clock ring of the time gem, gone with its match.
        moves.push_back(Diamond(int(moves.size()), mover.x, mover.y, 27, WithAlpha(0xFFF6E0, 0.55f * (1 - mover.cleared))));
        moves.push_back(SquareBox(int(moves.size()), mover.x - 1, mover.y - 9, 2, 9, WithAlpha(0x201830, 1 - mover.cleared)));
        moves.push_back(SquareBox(int(moves.size()), mover.x - 1, mover.y - 1, 7, 2, WithAlpha(0x201830, 1 - mover.cleared)));
        break;
    case Look::TimeBar:
        PlaceBar(moves, 0.35f + 0.5f * Phase(f, kSwapTo, kFallTo), 0x5FD8F0);
        break;
    case Look::Speed:
        PlaceBar(moves, (0.3f + 0.6f * Phase(f, kSwapTo, kFallTo)) * (0.95f + 0.05f * std::sin(float(f))), 0xF5842A);
        break;
    case Look::Ice:
        PlaceIce(moves, 3, CentreY(1) - kCell / 2 + kCell * Phase(f, kSwapTo, kFallTo), 1);
        break;
    case Look::IceSmash:
        PlaceIce(moves, 3, CentreY(1) - kCell / 2, 1 - mover.cleared);
        break;
    case Look::IceMeter:
        PlaceIce(moves, 3, CentreY(1) - kCell / 2 + kCell * Phase(f, kSwapTo, kFallTo), 1);
        moves.push_back(SquareBox(int(moves.size()), 0, kOrigin, 5, kSize * kCell, WithAlpha(0x141024, 0.9f)));
        {
            const float level = (0.25f + 0.5f * Phase(f, kSwapTo, kFallTo)) * kSize * kCell;
            moves.push_back(SquareBox(int(moves.size()), 1, kOrigin + kSize * kCell - level, 3, level, WithAlpha(0x2F7BF0, 1)));
        }
        break;
    case Look::Card:
        PlaceCard(moves, CentreX(1), CentreY(2) - 40 * fly, kColours[s.mGrid[s.mFrom.mRow][s.mFrom.mCol]],
                  Phase(f, kSwapTo, kClearTo));
        break;
    case Look::Hands:
    case Look::Eliminator:
        return HandListFrame(s.mLook == Look::Eliminator, f);
    case Look::Basic:
        break;
    }
    return moves;
}

// Poker's hand-list pages show the list alone: no board, no swap.
bool ShowsBoard(const Scenario& s) { return s.mLook != Look::Hands && s.mLook != Look::Eliminator; }

} // namespace

std::string HelpAnimationBytes(const std::string& name)
{
    const Scenario scenario = ScenarioOf(name);
    const std::vector<Track> tracks = TracksOf(scenario);
    BoxAnimation board(kSize * kSize + 3 * int(tracks.size())), hand(3), glow(3, 3), mode(kModeBoxes);
    auto frameOf = [](float t) { return int(std::lround(t * (kFrames - 1))); };
    const bool shown = ShowsBoard(scenario);
    board.Section("loop", kFrames, [&](float t) {
        return shown ? BoardFrame(scenario, tracks, frameOf(t)) : std::vector<KamMove>{};
    }, false);
    hand.Section("loop", kFrames, [&](float t) { return shown ? HandFrame(scenario, frameOf(t)) : std::vector<KamMove>{}; },
                 false);
    glow.Section("loop", kFrames, [&](float t) { return GlowFrame(scenario, frameOf(t)); }, false);
    mode.Section("loop", kFrames, [&](float t) { return ModeFrame(scenario, frameOf(t)); }, false);

    Vilo::KamFile file;
    file.mRect = Vilo::TRect<int>(0, 0, 256, 256);
    Vilo::KamImageRecord square;
    square.mName = "|" + std::string(kHelpSquare); // the image resource of that id
    file.mImages.push_back(square);
    file.mSprites = {board.Sprite("board"), hand.Sprite("hand"), glow.Sprite("glow"), mode.Sprite("mode")};
    // The main sprite holds the four in place for the loop: the glow and
    // the mode's pieces over the board, the hand on top.
    Vilo::KamSpriteRecord main;
    main.mName = "main";
    main.mFrameRate = 30;
    for (int f = 0; f < kFrames; ++f) {
        Vilo::KamFrameRecord frame;
        if (f == 0) {
            frame.mLabel = "idle";
            for (int child : {0, 2, 3, 1})
                frame.mAdds.push_back(Vilo::KamAdd{child, child, true, false, 0, std::nullopt, 1.0f});
        }
        for (int child : {0, 2, 3, 1}) {
            KamMove move;
            move.mId = child;
            move.mShape = KamMove::Shape::Matrix;
            move.mColor = 0xFFFFFFFFu;
            frame.mMoves.push_back(move);
        }
        main.mFrames.push_back(std::move(frame));
    }
    file.mMainSprite = main;
    return WriteKam(file);
}

} // namespace contentgen
