#pragma once

#include <string>

#include "framework/app/ScrollWidget.h"
#include "framework/foundation/Color.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

class Label;
class Qv3Button;

// The player's lifetime numbers from the profile, eight rows of a heading and
// a value. The statistics screen shows it in a scroll area; the profile's
// player card holds an instance of its own.
class StatsMenuContainer : public Qv3Widget, public ScrollWidgetListener {
public:
    static constexpr int kRows = 8;
    // The gem colours: name and colour per gem colour 0-6.
    static constexpr int kGemColours = 7;

    StatsMenuContainer();

    void Update() override;
    void Draw(Graphics* g) override;
    // The values keep their right edge the same distance from the list's
    // right edge at any width (the player's card is narrower than the screen's list).
    using Qv3Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    // Reads every value again from the profile.
    void LinkUpAssets() override;
    void Show() override;
    void ScrollTargetReached(ScrollWidget*) override {}
    void ScrollTargetInterrupted(ScrollWidget*) override {}

    // The name of the gem colour matched most often (slots 5-11 of the live
    // statistics; ties go to the lower colour, a colour needs a count of at
    // least 1): found and its colour set; else "N/A" with found false.
    std::wstring GetFavouriteGemColour(Color& colour, bool& found);

    Label* mHeadingLabels[kRows] = {};
    Label* mValueLabels[kRows] = {};
};

// The statistics screen (interface slot 15, state 6).
class StatsMenu : public Qv3Widget {
public:
    StatsMenu();

    void Draw(Graphics* g) override;
    void LinkUpAssets() override;
    void Show() override;
    void Hide() override;
    void HideCompleted() override;
    void ButtonMouseEnter(int) override {}
    void ButtonDepress(int id) override;

    Label* mHeadingLabel = nullptr;
    StatsMenuContainer* mContainer = nullptr; // child of the scroll view
    ScrollWidget* mScrollWidget = nullptr;
    Qv3Button* mBackButton = nullptr;
};

} // namespace Vilo
