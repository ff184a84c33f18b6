#pragma once

#include <memory>
#include <string>

#include "framework/app/ButtonListener.h"
#include "framework/app/ButtonWidget.h"
#include "framework/app/EditWidget.h"
#include "framework/app/ViloApp.h"
#include "framework/app/Widget.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SysFont.h"

namespace vilodemo {

// The drawn panel: a framed box, a picture made in code and a caption.
class Panel : public Vilo::Widget {
public:
    explicit Panel(Vilo::Font* font);
    void Draw(Vilo::Graphics* g) override;

    Vilo::MemoryImage mPicture;

private:
    Vilo::Font* mFont; // not owned
};

// A small application of the framework: the panel, a button that plays a
// click, an edit field and music that loops.
class VilodemoApp : public Vilo::ViloApp, public Vilo::EditListener {
public:
    static constexpr int kButtonId = 1;
    static constexpr int kEditId = 2;
    static constexpr unsigned kClickSound = 0;
    static constexpr int kLoopSong = 0;
    // The click plays at half volume on the right.
    static constexpr double kClickVolume = 0.5;
    static constexpr int kClickPan = 5000;

    VilodemoApp();
    ~VilodemoApp() override;

    void Init() override;
    void ButtonDepress(int id) override;

    std::unique_ptr<Vilo::SysFont> mFont;
    std::unique_ptr<Panel> mPanel;
    std::unique_ptr<Vilo::ButtonWidget> mButton;
    std::unique_ptr<Vilo::EditWidget> mEdit;
    bool mSoundLoaded = false;
    bool mMusicLoaded = false;
};

} // namespace vilodemo
