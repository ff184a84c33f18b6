#pragma once

// The game application with its popups recorded (and a content-file writer), over the game's widget test kit;
// sound files for the sound manager.

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/tests/GameTestKit.h"

namespace gametest {

// A mono 16-bit WAV file of the given length, a quiet square wave.
inline std::string Wave(int samples) {
    std::string data;
    for (int i = 0; i < samples; ++i) {
        const int16_t value = (i / 50) % 2 ? 2000 : -2000;
        data.append(reinterpret_cast<const char*>(&value), 2);
    }
    std::string file = "RIFF";
    const auto word = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    const auto half = [&](uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
    word(36 + static_cast<uint32_t>(data.size()));
    file += "WAVEfmt ";
    word(16);
    half(1);
    half(1);
    word(44100);
    word(88200);
    half(2);
    half(16);
    file += "data";
    word(static_cast<uint32_t>(data.size()));
    return file + data;
}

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
