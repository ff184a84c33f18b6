/*
 * Shows the result of a finished dig: statistics, three treasure bars that grow with the count-up,
 * and tooltips and sparkles over them. The treasure figures come from the board's DigGoal, looked
 * up afresh through GetGoal; without one no bars are drawn, and depth and best treasure read as 0.
 * DrawTreasureBars records where the bars and icons lie as it paints, and Update reads those
 * rectangles back for the mouse and the sparkles, so both depend on the last draw.
 */
#include "game/menus/DigGoalEndLevelDialog.h"

#include <algorithm>
#include <cmath>

#include "framework/app/WidgetManager.h"
#include "framework/foundation/Common.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/board/Effect.h"
#include "game/board/Utils.h"
#include "game/modes/diamondmine/DigGoal.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/ui/Tooltip.h"

namespace Vilo {

namespace {

constexpr int kWaitUpdates = 50;
constexpr const char kBarCurve[] = "b-0,1,0.01,1,####        J~### V~###";

// Screen height in pixels. The layout is written for 1200, so H() * 760 / 1200 gives 380 at a
// height of 600; multiplying before dividing keeps the integer result from dropping to 0.
int H() { return boardapp::ScreenHeight(); }
const Color kTransparent(0, 0, 0, 0);

} // namespace

DigGoalEndLevelDialog::DigGoalEndLevelDialog(QuestBoard* board) : EndLevelDialog(board), mQuestBoard(board) {
    // Reaches the goal through mQuestBoard, which the initialiser list has already set.
    DoTreasureAnim();
    mEffects = new EffectsManager(nullptr, false);
    AddWidget(mEffects);
    mEffects->Resize(0, 0, H() * 1600 / 1200, H());
    mEffects->mHitTestable = false;
    mMouseLockExempt.push_back(mEffects);
}

// The effects widget leaves the exempt list and the children before it is deleted, so neither is
// left with a dangling pointer.
DigGoalEndLevelDialog::~DigGoalEndLevelDialog() {
    if (mEffects != nullptr) {
        mMouseLockExempt.remove(mEffects);
        RemoveWidget(mEffects);
        delete mEffects;
    }
}

DigGoal* DigGoalEndLevelDialog::GetGoal() const {
    return mQuestBoard != nullptr ? dynamic_cast<DigGoal*>(mQuestBoard->mQuestGoal.get()) : nullptr;
}

// Shares out a budget that grows with the total and stops at 1.2 from 1,000,000 on. Amounts of
// 460000, 40000 and 0 give 1.2 * 0.8 = 0.96. The second is under a tenth of the total and takes a
// flat 0.1; the first takes 0.92 of the remaining 0.86, about 0.79. An empty bar keeps share 0,
// which Update skips.
void DigGoalEndLevelDialog::DoTreasureAnim() {
    DigGoal* goal = GetGoal();
    if (goal == nullptr) return;
    const int* amounts = goal->mCollectedCounts;
    const double total = static_cast<double>(amounts[0]) + amounts[1] + amounts[2];
    if (total <= 0) return;
    double budget = 1.2 * std::min(1.0, 0.6 + 0.4 * total / 1000000.0);
    // The flat shares are taken first, because the next loop divides what is left of the budget.
    for (int k = 0; k < 3; ++k)
        if (amounts[k] > 0 && amounts[k] < total / 10) {
            mTreasureShares[k] = 0.1;
            budget -= 0.1;
        }
    for (int k = 0; k < 3; ++k) {
        if (mTreasureShares[k] == 0) mTreasureShares[k] = budget * amounts[k] / total;
        if (mTreasureShares[k] <= 0) continue;
        mTreasureCurves[k].SetCurve(kBarCurve, nullptr);
        // A smaller share makes a faster curve: with 0.86 left in the budget, a share of 0.1
        // multiplies the step by 8.6.
        mTreasureCurves[k].mInIncrement *= static_cast<float>(budget / mTreasureShares[k]);
    }
}

std::pair<std::wstring, int> DigGoalEndLevelDialog::GetBestTreasure() {
    const DigGoal* goal = GetGoal();
    const auto [artifact, value] =
        goal != nullptr ? goal->GetBestArtifact() : std::pair<const DigGoal::ArtifactData*, int>{nullptr, 0};
    return {artifact != nullptr ? artifact->mDisplayName : Localised(211, L"No Treasures"), value};
}

// The order is that of the rows in DrawStatsText: four values that face the labels of
// DrawStatsLabels, then the name that goes under the last value.
std::vector<std::wstring> DigGoalEndLevelDialog::GetStatsTexts() {
    DigGoal* goal = GetGoal();
    const int metres = goal != nullptr ? goal->GetDepthMetres() : 0;
    const int seconds = mGameStats[0];
    const int bestMove = mGameStats[25];
    const auto [name, value] = GetBestTreasure();
    return {StrFormat(Localised(208, L"%s m").c_str(), CommaSeperate(metres).c_str()),
            StrFormat(Localised(209, L"%d:%02d").c_str(), seconds / 60, seconds % 60),
            StrFormat(Localised(210, L"$%s").c_str(), CommaSeperate(bestMove).c_str()),
            StrFormat(Localised(212, L"$%s").c_str(), CommaSeperate(value).c_str()),
            StrFormat(Localised(213, L"(%s)").c_str(), name.c_str())};
}

// More icons on the same length get smaller. At a height of 1200 a bar of 950 has 950 - 135 = 815
// of room: 5 icons give 0.75 - 110 / 815 = 0.615, cut to 0.5; 15 give about 0.345; 20 give about
// 0.21, raised to 0.25. Without room the smallest scale is used and the division is avoided.
float DigGoalEndLevelDialog::ArtifactIconScale(int count, int full, int screenHeight) {
    const int q = screenHeight * 135 / 1200;
    const float room = static_cast<float>(full - q);
    const float scale = room > 0 ? 0.75f - static_cast<float>(count) * static_cast<float>(screenHeight * 22 / 1200) / room
                                 : 0.25f;
    return std::clamp(scale, 0.25f, 0.5f);
}

void DigGoalEndLevelDialog::Update() {
    EndLevelDialog::Update();
    // The curves run one after another: a running bar ends the loop whether it waits or advances,
    // so a later bar does not even count its delay until the earlier ones have stopped.
    for (int k = 0; k < 3; ++k) {
        if (mTreasureShares[k] <= 0 || !boardapp::IsCurveRunning(mTreasureCurves[k])) continue;
        if (mTreasureDelays[k]++ < kWaitUpdates) break;
        boardapp::AdvanceCurve(mTreasureCurves[k]);
        break;
    }
    DigGoal* goal = GetGoal();
    if (mManager != nullptr && goal != nullptr && gApp != nullptr && gApp->mTooltipManager != nullptr) {
        const int x = mManager->mLastMouseX, y = mManager->mLastMouseY;
        static const std::pair<int, const wchar_t*> kHeaders[3] = {
            {215, L"Gold Collected"}, {216, L"Diamonds Collected"}, {217, L"Artifacts Collected"}};
        // The third bar has a rectangle only while no artifacts were found; otherwise its icons
        // answer in the loop below.
        for (size_t k = 0; k < mBarRects.size() && k < 3; ++k)
            if (mBarRects[k].Contains(x, y)) {
                gApp->mTooltipManager->RequestTooltip(
                    this, Localised(kHeaders[k].first, kHeaders[k].second),
                    StrFormat(Localised(218, L"$%s").c_str(), CommaSeperate(goal->mCollectedCounts[k]).c_str()),
                    TPoint<int>(mBarRects[k].x + mBarRects[k].width / 2, mBarRects[k].y + H() / 30), H() / 3, 1, 25,
                    nullptr, nullptr, 0, -1);
                break;
            }
        const size_t icons = std::min(mArtifactRects.size(), goal->mFoundArtifacts.size());
        for (size_t i = 0; i < icons; ++i) {
            const int index = goal->mFoundArtifacts[i];
            // Rectangle i belongs to entry i of the found list, and that entry is an index into
            // mArtifacts, checked before use.
            if (!mArtifactRects[i].Contains(x, y) || index < 0 || index >= static_cast<int>(goal->mArtifacts.size())) continue;
            const DigGoal::ArtifactData& artifact = goal->mArtifacts[static_cast<size_t>(index)];
            gApp->mTooltipManager->RequestTooltip(
                this, artifact.mDisplayName,
                StrFormat(Localised(219, L"$%s").c_str(), CommaSeperate(DigGoal::PointsFor(artifact.mValue, goal->mArtifactBaseValue)).c_str()),
                TPoint<int>(mArtifactRects[i].x + mArtifactRects[i].width / 2, mArtifactRects[i].y + H() / 30), H() / 3,
                1, 25, nullptr, nullptr, 0, -1);
            break;
        }
    }
    // Sparkles over the diamond bar: the longer the bar, the more of them.
    const int r = static_cast<int>(EffectsRand() % 20000);
    // The chance in each update is the width in 20000, so a width of 465 gives about 2.3 percent.
    // The width is negative while the bar is short, and the size tests also keep the remainders
    // below from dividing by zero.
    if (mSparkleRect.width > 0 && mSparkleRect.height > 0 && r < mSparkleRect.width) {
        Effect* sparkle = mEffects->AllocEffect(Effect::TYPE_SPARKLE);
        sparkle->mDY *= 0.25f;
        sparkle->mX = static_cast<float>(mSparkleRect.x + static_cast<int>(EffectsRand() % static_cast<unsigned>(mSparkleRect.width)));
        sparkle->mY = static_cast<float>(mSparkleRect.y + static_cast<int>(EffectsRand() % static_cast<unsigned>(mSparkleRect.height)));
        sparkle->mColor = Color(255, 255, 255, 255);
        sparkle->mIsAdditive = true;
        sparkle->mScale = std::fabs(GetEffectsRandFloat()) * 0.2f + 0.3f;
        sparkle->mDScale = 0.015f;
        mEffects->AddEffect(sparkle);
    }
}

void DigGoalEndLevelDialog::Draw(Graphics* g) {
    g->SetFont(FONT_DIALOG);
    if (auto* dialog = dynamic_cast<ImageFont*>(FONT_DIALOG)) {
        Utils::SetFontLayerColor(dialog, "Main", Color(255, 255, 255, 255));
        Utils::SetFontLayerColor(dialog, "OUTLINE", Color(255, 255, 255, 255));
        Utils::SetFontLayerColor(dialog, "GLOW", kTransparent);
    }
    DrawPage(g, 85, 1430, StrFormat(Localised(220, L"Treasure Excavated:").c_str()),
             StrFormat(Localised(221, L"$%s").c_str(), CommaSeperate(CountedUpPoints()).c_str()));
    DrawTreasureBars(g);
}

void DigGoalEndLevelDialog::DrawFrames(Graphics* g) {
    g->PushState();
    if (IMAGE_GAMEOVER_SECTION_LABEL != nullptr)
        g->DrawImageBox(TRect<int>(Units(195), Units(385), Units(600), IMAGE_GAMEOVER_SECTION_LABEL->GetHeight()),
                        IMAGE_GAMEOVER_SECTION_LABEL);
    if (IMAGE_GAMEOVER_DIG_BOX != nullptr) g->DrawImage(IMAGE_GAMEOVER_DIG_BOX, Units(195), Units(720));
    g->PopState();
    g->SetColor(Color::White);
    g->SetFont(FONT_DIALOG);
    {
        LayerColours layers(FONT_DIALOG, {{"Main", Color(0x884818, 255)}, {"OUTLINE", Color(0xFFFFFF, 255)},
                                          {"GLOW", kTransparent}});
        WriteUnits(g, Localised(214, L"Treasure Found:"), 800, 766, 0);
    }
    // Each frame gets its own push and pop, so the shift, 8 pixels up at a height of 1200, is not
    // added twice.
    for (const auto draw : {&EndLevelDialog::DrawLabeledStatsFrame, &EndLevelDialog::DrawLabeledHighScores}) {
        g->PushState();
        g->Translate(0, H() / -150);
        (this->*draw)(g);
        g->PopState();
    }
}

void DigGoalEndLevelDialog::DrawStatsLabels(Graphics* g) {
    static const std::pair<int, const wchar_t*> kLabels[4] = {
        {204, L"Max Depth"}, {205, L"Total Time"}, {206, L"Best Move"}, {207, L"Best Treasure"}};
    g->PushState();
    g->SetFont(FONT_DIALOG);
    {
        LayerColours layers(FONT_DIALOG, {{"Outline", Color(0x404000, 255)}, {"Glow", kTransparent}});
        g->SetColor(Color(0xFFCB58, 255));
        g->Translate(Units(230), Units(450));
        for (int i = 0; i < 4; ++i) g->WriteString(Localised(kLabels[i].first, kLabels[i].second), 0, i * Units(48), -1, -1);
    }
    g->PopState();
}

void DigGoalEndLevelDialog::DrawStatsText(Graphics* g) {
    const std::vector<std::wstring> values = GetStatsTexts();
    g->PushState();
    g->SetFont(FONT_DIALOG);
    {
        LayerColours layers(FONT_DIALOG, {{"Outline", Color(0x404000, 255)}, {"Glow", kTransparent}});
        g->SetColor(Color(0xFFCB58, 255));
        g->Translate(Units(545), Units(450));
        for (size_t i = 0; i < values.size(); ++i) {
            const bool name = i == 4; // the best treasure's name, centred under its value
            // The values are anchored at x 545 + 220 = 765 and the name at 545 - 40 = 505, on a
            // fifth row that has no label.
            g->WriteString(values[i], Units(name ? -40 : 220), static_cast<int>(i) * Units(48), -1, name ? 0 : 1);
        }
    }
    g->PopState();
}

void DigGoalEndLevelDialog::DrawTreasureBars(Graphics* g) {
    // Emptied before the early returns, so that no old areas are left for Update to hit.
    mBarRects.clear();
    mArtifactRects.clear();
    DigGoal* goal = GetGoal();
    if (goal == nullptr) return;
    const int* amounts = goal->mCollectedCounts;
    const int most = std::max({amounts[0], amounts[1], amounts[2], 0});
    if (most < 1) return;
    LayerColours layers(g->GetFont(), {{"Outline", Color(0x404000, 255)}, {"Glow", kTransparent}});
    const float countUp = mCountUp.GetOutVal();
    const double total = static_cast<double>(amounts[0]) + amounts[1] + amounts[2];
    static constexpr int kBars[3] = {IMAGE_GAMEOVER_DIG_BAR_GOLD_ID, IMAGE_GAMEOVER_DIG_BAR_RAZE_ID,
                                     IMAGE_GAMEOVER_DIG_BAR_TREASURE_ID};
    static const Color kColors[3] = {Color(255, 255, 0), Color(176, 255, 255), Color(255, 255, 255)};
    for (int k = 0; k < 3; ++k) {
        // A base length of 190 plus up to 760 in proportion to the largest amount: at a height of
        // 1200, amounts of 300, 150 and 0 give 950, 570 and 190. The product is a long long
        // because 760 * 3000000 already exceeds a 32-bit int.
        const int full = H() * 190 / 1200 + static_cast<int>(static_cast<long long>(H() * 760 / 1200) * amounts[k] / most);
        const int shown = static_cast<int>(countUp * static_cast<float>(full));
        // Stored in virtual units, so the pixel length is divided by the screen's scale: 570
        // pixels at a height of 1200 give a width of 465.
        if (k == 1) mSparkleRect = TRect<int>(198, 882, static_cast<int>(shown / (H() / 1200.0)) - 105, 68);
        if (Image* bar = GetImageById(kBars[k])) {
            // The source is the right-hand end of the image, so the bar slides out from the left
            // with its tip in front. The cap keeps the source inside the image.
            const int width = std::min(shown, bar->GetWidth());
            g->DrawImage(bar, Units(198), Units(780) + k * Units(92),
                         TRect<int>(bar->GetWidth() - width, 0, width, bar->GetHeight()));
        }
        const int textY = Units(840) + k * Units(92);
        g->SetColor(kColors[k]);
        g->WriteString(StrFormat(Localised(223, L"$%s").c_str(), CommaSeperate(amounts[k]).c_str()), Units(1380), textY, -1, 1);
        Color share = kColors[k];
        // The percentage appears late: invisible up to a count-up of 0.45, half faded in at 0.7
        // and solid from 0.95.
        share.mAlpha = static_cast<int>(255 * std::min(1.0f, std::max(0.0f, 2 * countUp - 0.9f)));
        g->SetColor(share);
        // Adding 0.5 rounds to the nearest, so 2 of 3 reads 67%. Each share is rounded by itself:
        // three equal amounts read 33% each, 99 together.
        g->WriteString(StrFormat(Localised(222, L"%d%%").c_str(), static_cast<int>(amounts[k] * 100.0 / total + 0.5)),
                       H() * 125 / 1200 + shown, textY, -1, 0);
        const int found = static_cast<int>(goal->mFoundArtifacts.size());
        if (k < 2 || found == 0) {
            mBarRects.emplace_back(Units(198), Units(790) + k * Units(92), shown - H() / 120, Units(90));
            continue;
        }
        // Taken from the full length and not the shown one, so the icons keep their size and only
        // spread apart while the bar grows.
        const float scale = ArtifactIconScale(found, full, H());
        const int q = H() * 135 / 1200;
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(countUp * 255)));
        for (int i = 0; i < found; ++i) {
            int x = 0, y = H() * 1010 / 1200;
            // From 0.26 up the icons stand in one row, each in the middle of an equal slot: 5
            // icons over 815 pixels get 163 each. Below that, neighbours share a column, the even
            // one raised and the odd one lowered, so 20 icons need 10 columns; rounding up gives
            // an unpaired last icon its own.
            if (scale >= 0.26f) {
                x = H() * 210 / 1200 + static_cast<int>((i + 0.5) * (shown - q) / found);
            } else {
                x = H() * 210 / 1200 + static_cast<int>((i / 2 + 0.5) * (shown - q) / ((found + 1) / 2));
                y += i % 2 == 1 ? H() / 60 : -H() / 60;
            }
            const int index = goal->mFoundArtifacts[static_cast<size_t>(i)];
            if (index >= 0 && index < static_cast<int>(goal->mArtifacts.size()))
                if (Image* icon = GetImageById(goal->mArtifacts[static_cast<size_t>(index)].mImageId))
                    Utils::DrawImageCentered(g, icon, static_cast<float>(x), static_cast<float>(y), scale, scale);
            const int half = static_cast<int>(static_cast<float>(H() / 15) * scale);
            const int side = static_cast<int>(scale * static_cast<float>(H() * 160 / 1200));
            // Added even when the index is out of range or the image is missing, so that position
            // i still means found artifact i in Update. At scale 0.5 and a height of 1200 the
            // square is 80 wide and starts 40 before the centre.
            mArtifactRects.emplace_back(x - half, y - half, side, side);
        }
        g->SetColorizeImages(false);
    }
    g->SetColor(Color::White);
}

} // namespace Vilo
