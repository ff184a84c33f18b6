#pragma once

// The game application with its popups recorded (and a content-file writer), over the game's widget test kit.

#include <string>
#include <vector>

#include "game/ui/tests/GameTestKit.h"

namespace gametest {

class PopupApp : public TestQv3App {
public:
    void Popup(const std::string& text) override { popups.push_back(text); }
    void Popup(const ViloString& text) override { popups.push_back(ToString(text)); }
    std::vector<std::string> popups;
};

class PopupAppTest : public widgettest::BasicWidgetAppTest<PopupApp> {
protected:
    // Writes a content file (the path as the game names it, '\\' or '/').
    void Content(std::string path, const std::string& bytes) {
        for (char& c : path)
            if (c == '\\') c = '/';
        roots.WriteContent(path, bytes);
    }
};

} // namespace gametest
