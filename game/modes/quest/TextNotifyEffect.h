#pragma once

#include <memory>
#include <string>

#include "game/board/Effect.h"

namespace Vilo {

class Font;
class MemoryImage;

// A line of large text that pops onto the board, stays and shrinks away:
// the quest boards' bonus and penalty notices. A self-drawn board effect,
// finished after mLifetime updates.
class TextNotifyEffect : public Effect {
public:
    explicit TextNotifyEffect(std::wstring text);
    ~TextNotifyEffect() override;

    // Waits out the start delay, then counts; the first counting update
    // renders the text once.
    void Update() override;
    // Nothing until the text is rendered; then the text at the pop curves' scale.
    void Draw(Graphics* g) override;
    // The scale the text is drawn at on this update (0 or less: not drawn).
    float GetDrawScale();

    std::wstring mText;
    int mCount = 0;
    int mLifetime = 200;
    Font* mFont;
    std::unique_ptr<MemoryImage> mTextImage;
};

static_assert(FitsEffectBlock<TextNotifyEffect>(Effect::kBlockSize));

} // namespace Vilo
