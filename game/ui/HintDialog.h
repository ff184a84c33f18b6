#pragma once

#include <string>

#include "framework/app/Checkbox.h"
#include "framework/app/ScrollWidget.h"
#include "framework/app/Widget.h"
#include "game/ui/Qv3Dialog.h"

namespace Vilo {

class Board;
class Label;
class Piece;

// One word-wrapped label of a given width, sized to its text.
class TextContainer : public Widget, public ScrollWidgetListener {
public:
    TextContainer(const std::wstring& text, int width);

    Label* mTextLabel; // child
};

// The board's tutorial box (dialog 18): placed above or below the gem it
// explains, never dimming the board, answering to the board. Text taller
// than the screen scrolls.
class HintDialog : public Qv3Dialog, public CheckboxListener {
public:
    HintDialog(const std::wstring& header, const std::wstring& text, bool withReplay, bool showCheckbox, Piece* piece,
               Board* board);

    using Qv3Dialog::Resize;

    void Update() override;
    void Draw(Graphics* g) override;
    // Takes the rectangle as given: no clamping, no centring.
    void Resize(int x, int y, int width, int height) override;
    void LinkUpAssets() override { Qv3Dialog::LinkUpAssets(); }
    void AllowSlideIn(bool allow, Qv3Button* button) override;

    TextContainer* mTextContainer = nullptr; // child, or the scroller's
    ScrollWidget* mTextScroller = nullptr;   // child, or null when the text fits
    bool mShowCheckbox = false;

private:
    // The answers centred on the height y of the box as it stands now: the
    // one CONTINUE under the text, or with REPLAY in a row.
    void PlaceButtons(int y, bool withReplay);
};

} // namespace Vilo
