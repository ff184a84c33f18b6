#include "tools/contentgen/HelpAnimations.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/contentgen/BoxAnimation.h"

namespace contentgen {

namespace {

using Vilo::KamMove;

constexpr float kPi = 3.14159265358979f;
constexpr int kSize = 4;                // cells a side
constexpr float kCell = 30, kOrigin = 4; // pixels of the 1024x768 screen
constexpr int kFrames = 120;            // the loop, at 30 a second
// The phases of the loop, in frames: the hand comes, the two gems swap, the
// row clears (or gathers into the special gem), the gems above fall in.
constexpr int kSwapFrom = 25, kSwapTo = 40, kClearTo = 55, kFallTo = 72;

// The gem colours in gem order: red, white, green, yellow, purple, orange, blue.
constexpr uint32_t kColours[7] = {0xE8303A, 0xEDEDF2, 0x2FC24A, 0xF5D02A, 0xB04AE0, 0xF5842A, 0x2F7BF0};

enum class Special { None, Flame, Star };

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
};

Scenario ScenarioOf(const std::string& name)
{
    if (name == "KELANIM_HELP_MATCH4")
        return {{{2, 6, 3, 4}, {6, 3, 0, 1}, {0, 0, 6, 0}, {3, 4, 2, 6}}, {1, 2}, {2, 2},
                {{2, 0}, {2, 1}, {2, 2}, {2, 3}}, {2, 2}, Special::Flame};
    if (name == "KELANIM_HELP_STARGEM")
        return {{{0, 6, 3, 4}, {0, 3, 1, 2}, {6, 0, 0, 5}, {0, 4, 2, 6}}, {2, 0}, {3, 0},
                {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {2, 0}, Special::Star};
    return {{{2, 6, 3, 4}, {6, 3, 0, 1}, {0, 0, 6, 3}, {3, 4, 2, 6}}, {1, 2}, {2, 2}, {{2, 0}, {2, 1}, {2, 2}}, {}, Special::None};
}

float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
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

// A diamond (a square on its corner) of side a centred on (x, y).
KamMove Diamond(int id, float x, float y, float a, uint32_t argb)
{
    return Box(id, x, y - a * 0.7071f, a, a, argb, kPi / 4);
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
            moves.push_back(Box(int(moves.size()), kOrigin + float(c) * kCell, kOrigin + float(r) * kCell, kCell, kCell,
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
        moves.push_back(Box(i, bx, by, len, 3, WithAlpha(0xFFFFFF, 0.7f * on), a));
    }
    moves.push_back(Diamond(2, x, y, 26, WithAlpha(0xFFFFE0, 0.3f * on)));
    return moves;
}

} // namespace

std::string HelpAnimationBytes(const std::string& name)
{
    const Scenario scenario = ScenarioOf(name);
    const std::vector<Track> tracks = TracksOf(scenario);
    BoxAnimation board(kSize * kSize + 3 * int(tracks.size())), hand(3), glow(3, 3);
    auto frameOf = [](float t) { return int(std::lround(t * (kFrames - 1))); };
    board.Section("loop", kFrames, [&](float t) { return BoardFrame(scenario, tracks, frameOf(t)); }, false);
    hand.Section("loop", kFrames, [&](float t) { return HandFrame(scenario, frameOf(t)); }, false);
    glow.Section("loop", kFrames, [&](float t) { return GlowFrame(scenario, frameOf(t)); }, false);

    Vilo::KamFile file;
    file.mRect = Vilo::TRect<int>(0, 0, 256, 256);
    Vilo::KamImageRecord pixel; // "" is the built-in white pixel
    pixel.mOrigWidth = 1;
    pixel.mOrigHeight = 1;
    file.mImages.push_back(pixel);
    file.mSprites = {board.Sprite("board"), hand.Sprite("hand"), glow.Sprite("glow")};
    // The main sprite holds the three in place for the loop: the glow over
    // the board, the hand on top.
    Vilo::KamSpriteRecord main;
    main.mName = "main";
    main.mFrameRate = 30;
    for (int f = 0; f < kFrames; ++f) {
        Vilo::KamFrameRecord frame;
        if (f == 0) {
            frame.mLabel = "idle";
            for (int child : {0, 2, 1})
                frame.mAdds.push_back(Vilo::KamAdd{child, child, true, false, 0, std::nullopt, 1.0f});
        }
        for (int child : {0, 2, 1}) {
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
