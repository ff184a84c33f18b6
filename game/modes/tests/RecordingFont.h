#pragma once

// The test font of the drawing tests, keeping what it wrote and where.

#include <string>
#include <vector>

#include "game/ui/tests/GameTestKit.h"

namespace gametest {

class RecordingFont : public TestFont {
public:
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>& clip) override {
        written.push_back({text, x, y});
        TestFont::DrawString(g, x, y, text, color, clip);
    }
    Font* Duplicate() override { return new RecordingFont(*this); }
    struct Text {
        std::wstring text;
        int x, y;
    };
    std::vector<Text> written;
};

} // namespace gametest
