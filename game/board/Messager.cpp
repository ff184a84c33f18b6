/*
 * Counts down timed messages and draws those left as shadowed lines of text.
 */
#include "game/board/Messager.h"

#include <algorithm>

#include "framework/graphics/Graphics.h"

namespace Vilo {

void Messager::Update(float dt) {
    for (Message& message : mMessages) message.mTimeLeft -= dt;
    // Dropping times of 0 or less keeps the fade in Draw from going negative.
    std::erase_if(mMessages, [](const Message& message) { return message.mTimeLeft <= 0; });
}

void Messager::Draw(Graphics* g, int x, int y) {
    if (mFont == nullptr) return;
    g->SetFont(mFont);
    const int line = mFont->GetHeight();
    int lineY = y - line;
    for (auto it = mMessages.rbegin(); it != mMessages.rend(); ++it, lineY -= line) {
        const int left = mAlignment == 1 ? x - mFont->StringWidth(it->mText) : x;
        // At 0.25 seconds left the alpha is 127.
        const int alpha = it->mTimeLeft < 0.5f ? static_cast<int>(it->mTimeLeft * 2 * 255) : 255;
        g->SetColorizeImages(true);
        g->SetColor(Color(0, 0, 0, alpha));
        g->DrawString(it->mText, left + 1, lineY + 1);
        // The message's own alpha scales the fade, while the shadow follows the fade alone.
        g->SetColor(Color(it->mColor.mRed, it->mColor.mGreen, it->mColor.mBlue, alpha * it->mColor.mAlpha / 255));
        g->DrawString(it->mText, left, lineY);
    }
    g->SetColor(Color::White);
}

} // namespace Vilo
