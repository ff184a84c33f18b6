#pragma once

#include <string>
#include <vector>

#include "framework/foundation/Color.h"

namespace Vilo {

class Font;
class Graphics;

// A stack of fading on-screen messages, newest at the bottom.
class Messager {
public:
    struct Message {
        std::wstring mText;
        float mTimeLeft = 0; // seconds
        Color mColor;
    };

    // Lowers every remaining time by dt seconds and drops the messages whose
    // time has run out, keeping the others in order.
    void Update(float dt);
    // Draws the messages newest first, each one line above the previous,
    // starting one line above y, with a black shadow; a message fades out
    // over its last half second.
    void Draw(Graphics* g, int x, int y);

    Font* mFont = nullptr;
    std::vector<Message> mMessages;
    int mAlignment = 0; // 1: right-aligned to x
};

} // namespace Vilo
