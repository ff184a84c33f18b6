/*
 * Builds the end-of-game screen from a snapshot of the board taken in the constructor, so drawing
 * uses the copied points and stats, not the live board. Update advances the count-up curve; Draw
 * turns the curve's value into the shown score and hands it to DrawPage, which paints the panel
 * and texts and then calls the virtual frame hooks. High-score rows appear once SetQuestName has
 * copied them from the score manager. ButtonDepress closes the dialog and gives control back to
 * the application's current board.
 */
#include "game/menus/EndLevelDialog.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Common.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/Touch.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/Board.h"
#include "game/board/Utils.h"
#include "game/modes/quest/QuestBoard.h"
#include "game/player/HighScoreMgr.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/RankBarWidget.h"

namespace Vilo {

namespace {

// While a dialog with this id is open, Update returns at once and the score's count-up stands
// still.
constexpr int kWaitForDialog = 39;

int ScreenHeight() { return gApp != nullptr ? gApp->mHeight : 768; }

// Gives null for a null font as well as for a font of another kind; callers then skip the layer
// work.
ImageFont* AsImageFont(Font* font) { return dynamic_cast<ImageFont*>(font); }

const Color kTransparent(0, 0, 0, 0);

// The dialog's own buttons: id, label, whether only a quest board offers it, x in units.
struct OwnButton {
    int mId;
    int mTextId;
    const wchar_t* mText;
    bool mQuestOnly;
    int mX;
};
// The ids are the cases of ButtonDepress and the keys of mButtons. A text id of -1 means the label
// is looked up by its text instead of by number.
constexpr OwnButton kOwnButtons[] = {
    {0, 3293, L"MAIN MENU", false, 500},
    {1, -1, L"QUESTS", true, 800},
    {2, 3292, L"PLAY AGAIN", false, 1100},
};
constexpr int kButtonY = 1075;

} // namespace

// Remembers the names in push order for the destructor. With no image font nothing is pushed, and
// the destructor pops nothing.
EndLevelDialog::LayerColours::LayerColours(Font* font, std::initializer_list<std::pair<const char*, Color>> layers)
    : mFont(AsImageFont(font)) {
    if (mFont == nullptr) return;
    for (const auto& [name, colour] : layers) {
        mFont->PushLayerColor(name, colour);
        mNames.push_back(name);
    }
}

EndLevelDialog::LayerColours::~LayerColours() {
    if (mFont == nullptr) return;
    // Popped in reverse order of pushing, so the font's layers unwind like a stack.
    for (auto it = mNames.rbegin(); it != mNames.rend(); ++it) mFont->PopLayerColor(*it);
}

std::wstring Unkern(const std::wstring& text) {
    std::wstring out;
    // Two characters come out for each one read: "1,200" grows from 5 to 10.
    out.reserve(text.size() * 2);
    for (wchar_t c : text) {
        out += c;
        out += L'~';
    }
    return out;
}

EndLevelDialog::EndLevelDialog(Board* board)
    : Qv3Dialog(kDialogId, true, L"", L"", L"", 0, 3, 3, 19), mBoard(board) {
    if (board != nullptr) {
        mPointsBreakdown = board->mPointBreakdown;
        // Copies the board's whole array, so kNumStats must be at least as large as that array.
        std::copy(std::begin(board->mGameStats), std::end(board->mGameStats), mGameStats);
        mPoints = board->mPoints;
        mPointMultiplier = board->mPointMultiplier;
    }
    mCountUp.SetCurve("b+0,1,0.016667,1,####  M#1^;       S~TEC", nullptr);
    const int h = ScreenHeight();
    // Keeps a 4:3 page whatever the screen's width: a height of 768 gives a width of 1024.
    Resize(0, 0, h * 1600 / 1200, h);
    mTextInsets.bottom = h / 20;
    mOverlayPriority = 100;
    mRankBar = new RankBarWidget(1195, board, nullptr, nullptr, true, true);
    mRankBar->Resize(h / 6, h / 5, 1195, 0);
    AddWidget(mRankBar);

    // The cast of a null board is null too, so a dialog without a board gets no quest button.
    const bool quest = dynamic_cast<QuestBoard*>(board) != nullptr;
    for (const OwnButton& own : kOwnButtons) {
        if (own.mQuestOnly && !quest) continue;
        auto* button = new Qv3Button(own.mId, this, 4, false);
        // Without an application the built-in text serves as the label for an entry that has no
        // text id.
        button->SetLabel(own.mTextId >= 0 ? Localised(own.mTextId, own.mText)
                         : gApp != nullptr ? gApp->GetString("EndLevelQuestMenu", own.mText)
                                           : std::wstring(own.mText));
        button->Resize(0, 0, Units(260), 0);
        Qv3Widget::CenterWidgetAt(Units(own.mX), Units(kButtonY), button, true, true);
        AddWidget(button);
        mButtons[own.mId] = button;
    }
}

EndLevelDialog::~EndLevelDialog() = default;

// Widened to 64 bits so the product cannot overflow before the division. On a screen 768 high,
// 1075 units become 688 pixels and 260 become 166.
int EndLevelDialog::Units(int value) const { return static_cast<int>(static_cast<int64_t>(value) * ScreenHeight() / 1200); }

int EndLevelDialog::ImageX(int imageId, int dx) const {
    // Offset and dx are added before scaling, so truncation happens once: an offset of 500 with dx
    // -160 at height 768 gives 217.
    return static_cast<int>((ImgXOfs(imageId) + dx) * ScreenHeight() / 1200.0);
}

int EndLevelDialog::ImageY(int imageId, int dy) const {
    return static_cast<int>((ImgYOfs(imageId) + dy) * ScreenHeight() / 1200.0);
}

void EndLevelDialog::WriteUnits(Graphics* g, const std::wstring& text, int x, int y, int justification) {
    g->WriteString(text, Units(x), Units(y), -1, justification);
}

void EndLevelDialog::SetQuestName(const std::wstring& name) {
    mQuestName = name;
    if (gApp == nullptr || gApp->mHighScoreMgr == nullptr) return;
    HighScoreTable* table = gApp->mHighScoreMgr->GetOrCreateTable(name);
    if (table == nullptr) return;
    // Copied before the marks are cleared below, so these copies keep mNew for the glow. The table
    // must hold at least kShownScores entries.
    for (int i = 0; i < kShownScores; ++i) mHighScores.push_back(table->mEntries[i]);
    for (HighScoreTable::Entry& entry : table->mEntries) entry.mNew = false;
}

void EndLevelDialog::NudgeButtons(int dy) {
    for (auto& [id, button] : mButtons) button->Move(button->mX, button->mY + dy);
}

void EndLevelDialog::Update() {
    if (gApp != nullptr && gApp->GetDialog(kWaitForDialog) != nullptr) return;
    Qv3Dialog::Update();
    // The curve moves by its own increment; an increment of 0 leaves it where it is.
    if (mCountUp.mInIncrement != 0) mCountUp.IncInVal(mCountUp.mInIncrement);
}

void EndLevelDialog::Draw(Graphics* g) {
    g->SetFont(FONT_DIALOG);
    if (ImageFont* dialog = AsImageFont(FONT_DIALOG))
        for (const char* layer : {"Main", "OUTLINE", "GLOW"}) Utils::SetFontLayerColor(dialog, layer, Color(255, 255, 255, 255));
    // Left 110 and width 1380 put the panel's middle at 800, the x at which DrawPage centres its
    // texts.
    DrawPage(g, 110, 1380, StrFormat(Localised(236, L"Final Score:").c_str()),
             CommaSeperate(CountedUpPoints()));
}

int EndLevelDialog::CountedUpPoints() {
    // In double: a float product of a score near the largest int rounds past it.
    return static_cast<int>(std::clamp(static_cast<double>(mCountUp.GetOutVal()), 0.0, 1.0) * mPoints);
}

void EndLevelDialog::DrawPage(Graphics* g, int left, int width, const std::wstring& heading, const std::wstring& score) {
    if (IMAGE_GAMEOVER_DIALOG != nullptr)
        g->DrawImageBox(TRect<int>(Units(left), 0, Units(width), Units(1200)), IMAGE_GAMEOVER_DIALOG);
    if (IMAGE_GAMEOVER_STAMP != nullptr)
        g->DrawImage(IMAGE_GAMEOVER_STAMP, ImageX(IMAGE_GAMEOVER_STAMP_ID, -160), ImageY(IMAGE_GAMEOVER_STAMP_ID, 0));

    g->SetColor(Color::White);
    g->SetFont(FONT_HUGE);
    {
        // The block ends this object's life, so its colours are popped before the score pushes its
        // own on the same font.
        LayerColours layers(FONT_HUGE, {{"Main", Color(0x884818, 255)}, {"LAYER_2", Color(0xE8C090, 255)},
                                        {"LAYER_3", kTransparent}});
        WriteUnits(g, heading, 800, 140, 0);
    }
    {
        LayerColours layers(FONT_HUGE, {{"Main", Color(0xFFFFFF, 255)}, {"LAYER_2", Color(0xB06030, 255)},
                                        {"LAYER_3", kTransparent}});
        WriteUnits(g, score, 800, 220, 0);
    }
    g->SetColor(Color::White);
    DrawFrames(g);
}

void EndLevelDialog::DrawFrames(Graphics* g) {
    DrawStatsFrame(g);
    DrawHighScores(g);
}

void EndLevelDialog::DrawStatsFrame(Graphics* g) {
    if (IMAGE_GAMEOVER_LIGHT_BOX != nullptr)
        g->DrawImageBox(TRect<int>(Units(195), Units(385), Units(602), Units(282)), IMAGE_GAMEOVER_LIGHT_BOX);
    g->SetFont(FONT_DIALOG);
    // Stays in force while both hooks below run, so overriding classes write with these layers and
    // need to set neither font nor colour.
    LayerColours layers(FONT_DIALOG, {{"Main", Color(255, 255, 255, 255)}, {"OUTLINE", Color(0x404000, 255)},
                                      {"GLOW", kTransparent}});
    g->SetColor(Color(0xF4F4D0, 255));
    DrawStatsLabels(g);
    g->SetColor(Color(0xFFFF60, 255));
    DrawStatsText(g);
}

void EndLevelDialog::DrawSectionLabel(Graphics* g, int x, int labelX, int textId, const wchar_t* text) {
    if (IMAGE_GAMEOVER_SECTION_LABEL != nullptr)
        g->DrawImageBox(TRect<int>(Units(x), Units(385), Units(600), IMAGE_GAMEOVER_SECTION_LABEL->GetHeight()),
                        IMAGE_GAMEOVER_SECTION_LABEL);
    g->SetColor(Color::White);
    g->SetFont(FONT_DIALOG);
    LayerColours layers(FONT_DIALOG, {{"Main", Color(0x884818, 255)}, {"OUTLINE", Color(0xFFFFFF, 255)},
                                      {"GLOW", kTransparent}});
    WriteUnits(g, Localised(textId, text), labelX, 435, 0);
}

void EndLevelDialog::DrawLabeledStatsFrame(Graphics* g) {
    DrawSectionLabel(g, 195, 485, 235, L"Statistics");
    g->PushState();
    // Shifts the box down by 60 units, 38 pixels at height 768, to make room for the label plate.
    // PopState undoes the shift.
    g->Translate(0, ScreenHeight() / 20);
    DrawStatsFrame(g);
    g->PopState();
}

void EndLevelDialog::DrawLabeledHighScores(Graphics* g) {
    DrawSectionLabel(g, 800, 1085, 234, L"Top Scores:");
    g->PushState();
    g->Translate(0, ScreenHeight() / 20);
    DrawHighScores(g);
    g->PopState();
}

void EndLevelDialog::DrawHighScores(Graphics* g) {
    if (IMAGE_GAMEOVER_LIGHT_BOX != nullptr)
        g->DrawImageBox(TRect<int>(Units(800), Units(385), Units(600), Units(280)), IMAGE_GAMEOVER_LIGHT_BOX);
    g->SetFont(FONT_DIALOG);
    for (size_t i = 0; i < mHighScores.size(); ++i) {
        const HighScoreTable::Entry& entry = mHighScores[i];
        const int y = 455 + 45 * static_cast<int>(i);
        // Pulses with the update count between 175 and 255, so it stays a valid alpha.
        const int glow = static_cast<int>(std::sin(mUpdateCount * 0.07) * 40) + 215;
        g->SetColor(entry.mNew ? Color::White : Color(0xFFCB58, 255));
        // Pushed per row because the glow depends on the entry; it is popped at the end of each
        // pass.
        LayerColours layers(FONT_DIALOG, {{"OUTLINE", Color(0x404000, 255)},
                                          {"GLOW", entry.mNew ? Color(255, 255, 0, glow) : kTransparent}});
        const std::wstring score = Unkern(CommaSeperate(std::max(entry.mScore, 0)));
        WriteUnits(g, StrFormat(LocalisedFormat(233, L"%d.").c_str(), static_cast<int>(i) + 1), 830, y, -1);
        // The name starts at 880 and the score ends at 1370, so 455 units less the score's width
        // leaves a gap of 35 between them. A very wide score would make this negative, hence the
        // clamp to 0 below. StringWidth needs the font set before the loop.
        const int nameWidth = Units(455) - g->StringWidth(score);
        WriteUnits(g, Utils::GetEllipsisString(g, entry.mName, std::max(nameWidth, 0)), 880, y, -1);
        WriteUnits(g, score, 1370, y, 1);
        g->SetColor(Color::White);
    }
}

void EndLevelDialog::DrawSpecialGemDisplay(Graphics* g) {
    // The section background comes first so that the icons are drawn over it.
    const struct {
        Image* image;
        int id, dx, dy;
    } images[] = {
        {IMAGE_GAMEOVER_SECTION_SMALL, IMAGE_GAMEOVER_SECTION_SMALL_ID, -195, 280},
        {IMAGE_GAMEOVER_ICON_FLAME_LRG, IMAGE_GAMEOVER_ICON_FLAME_LRG_ID, -130, 175},
        {IMAGE_GAMEOVER_ICON_STAR_LRG, IMAGE_GAMEOVER_ICON_STAR_LRG_ID, 60, 175},
        {IMAGE_GAMEOVER_ICON_HYPERCUBE_LRG, IMAGE_GAMEOVER_ICON_HYPERCUBE_LRG_ID, 250, 170},
    };
    for (const auto& image : images)
        if (image.image != nullptr) g->DrawImage(image.image, ImageX(image.id, image.dx), ImageY(image.id, image.dy));
    g->SetFont(FONT_DIALOG);
    LayerColours layers(FONT_DIALOG, {{"GLOW", kTransparent}, {"OUTLINE", kTransparent}});
    g->SetColor(Color::White);
    // Stats 17, 18 and 19 are the counts beside the flame, star and hypercube icons, in that
    // order.
    WriteUnits(g, StrFormat(LocalisedFormat(230, L"x %d").c_str(), mGameStats[17]), 400, 900, -1);
    WriteUnits(g, StrFormat(LocalisedFormat(231, L"x %d").c_str(), mGameStats[18]), 780, 900, -1);
    WriteUnits(g, StrFormat(LocalisedFormat(232, L"x %d").c_str(), mGameStats[19]), 1150, 900, -1);
}

void EndLevelDialog::ButtonDepress(int id) {
    Qv3Dialog::ButtonDepress(id);
    // Acts on the application's current board, not on mBoard; without one, the press goes no
    // further than the base class.
    Board* board = gApp != nullptr ? gApp->mBoard : nullptr;
    if (board == nullptr) return;
    switch (id) {
    case 0:
        Kill();
        board->BackToMenu();
        break;
    case 1:
        if (auto* quest = dynamic_cast<QuestBoard*>(board)) {
            Kill();
            quest->BackToQuestMenu();
        }
        break;
    case 2:
        // After Kill the cases use just the local board pointer and gApp, no members of the
        // dialog.
        Kill();
        gApp->SendMusicEvents(StringToWString(board->GetMusicName()));
        board->Init();
        board->NewGame(false);
        // Gives the keyboard focus back to the board for the new game.
        if (gApp->mWidgetManager != nullptr) gApp->mWidgetManager->SetFocus(board);
        break;
    default: break;
    }
}

void EndLevelDialog::KeyDown(KeyCode key) {
    // Space (32) and Escape (27) both act as the main menu button.
    if (key == 32 || key == 27) ButtonDepress(0);
}

} // namespace Vilo
