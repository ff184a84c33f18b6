#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "framework/foundation/CurvedVal.h"
#include "game/player/HighScoreMgr.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Board;
class DialogButton;
class Font;
class ImageFont;
class RankBarWidget;

// The text with "~" after every character (the high-score list's scores).
std::wstring Unkern(const std::wstring& text);

// The dialog at the end of a quest board's game (application dialog 38): a
// full-screen panel with the final score counting up over 60 updates, a
// statistics box, the top five of the named high-score table and the rank
// bar. The mode dialogs replace the statistics lines and the frame layout
// through the drawing hooks. Positions are in units of a screen 1200 high.
class EndLevelDialog : public Qv3Dialog {
public:
    static constexpr int kDialogId = 38;
    static constexpr int kShownScores = 5;
    static constexpr int kNumStats = 41;

    explicit EndLevelDialog(Board* board);
    ~EndLevelDialog() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void KeyDown(KeyCode key) override;
    void ButtonDepress(int id) override;

    virtual void DrawSpecialGemDisplay(Graphics* g);
    virtual void DrawHighScores(Graphics* g);
    virtual void DrawStatsLabels(Graphics*) {}
    virtual void DrawStatsText(Graphics*) {}
    virtual void DrawLabeledHighScores(Graphics* g);
    virtual void DrawStatsFrame(Graphics* g);
    virtual void DrawLabeledStatsFrame(Graphics* g);
    virtual void DrawFrames(Graphics* g);

    // Copies the first five entries of the named table and clears the new
    // marks of all its entries, so a new entry glows in this dialog only.
    void SetQuestName(const std::wstring& name);
    // The page: the panel over (left, 0, width, 1200) units, the stamp, the
    // heading and the score (already counted up) centred at x 800, then the
    // frames.
    void DrawPage(Graphics* g, int left, int width, const std::wstring& heading, const std::wstring& score);
    // The score as far as its count-up has come.
    int CountedUpPoints();
    // Moves every button of the dialog's own by dy pixels.
    void NudgeButtons(int dy);

    // A layout value of the 1200-unit screen in pixels (multiplied first, truncated).
    int Units(int value) const;
    // An image's declared offset plus a layout value, in pixels.
    int ImageX(int imageId, int dx) const;
    int ImageY(int imageId, int dy) const;
    // Writes the text at layout units: justification -1 from x, 0 centred, 1 ending at x.
    void WriteUnits(Graphics* g, const std::wstring& text, int x, int y, int justification);
    // The frame of a labelled box: the label plate and its text at the label's centre x.
    void DrawSectionLabel(Graphics* g, int x, int labelX, int textId, const wchar_t* text);

    Board* mBoard; // not owned
    std::wstring mQuestName;
    std::map<int, DialogButton*> mButtons; // the dialog's own buttons (children)
    std::vector<HighScoreTable::Entry> mHighScores;
    CurvedVal mCountUp;
    RankBarWidget* mRankBar = nullptr; // child
    int mPoints = 0;
    int mGameStats[kNumStats] = {};
    std::vector<std::vector<int>> mPointsBreakdown;
    int mPointMultiplier = 1;

    // Pushes layer colours on a font for one block of text and pops them
    // after it (the mode dialogs' texts use it too).
    class LayerColours {
    public:
        LayerColours(Font* font, std::initializer_list<std::pair<const char*, Color>> layers);
        ~LayerColours();
        LayerColours(const LayerColours&) = delete;
        LayerColours& operator=(const LayerColours&) = delete;

    private:
        ImageFont* mFont;
        std::vector<std::string> mNames;
    };
};

} // namespace Vilo
