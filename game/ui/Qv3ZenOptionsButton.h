#pragma once

#include <array>
#include <string>

#include "game/ui/Qv3Button.h"

namespace Vilo {

// Where a Zen options tile puts its label.
enum TextPosition { TEXT_POSITION_CENTER = 0, TEXT_POSITION_BELOW = 1 };

// The toggle tile of the Zen options screen: its component image drawn in
// colour when highlighted (on) and through the grey-scale effect when not,
// with an optional inset picture and a word-wrapped label on or below it.
class Qv3ZenOptionsButton : public Qv3Button {
public:
    Qv3ZenOptionsButton(int id, Qv3ButtonListener* listener, Qv3ButtonType type, const std::wstring& label,
                        bool highlighted, bool showInset, TextPosition position, bool autoScale);

    using Qv3Button::Resize;

    void LinkUpAssets() override;
    void Resize(int x, int y, int width, int height) override;
    void SetHighlighted(bool highlighted);
    void Draw(Graphics* g) override;

    // The grey-scale effect's "Params": luminance weights and a strength that
    // follows the drawing alpha.
    static std::array<float, 4> GrayscaleParams(int alpha);

    bool mShowInset;
    TextPosition mTextPosition;
    Image* mInsetImageOn = nullptr;
    Image* mInsetImageOff = nullptr;

private:
    void DrawTile(Graphics* g);
    void DrawText(Graphics* g);
};

} // namespace Vilo
