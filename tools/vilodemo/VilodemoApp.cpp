/*
 * Puts a panel, a button and an edit field on the framework's widget manager and plays two sounds.
 * Init builds the widgets and loads the audio, recording in flags what loaded; ButtonDepress
 * relies on the sound flag. The application owns the widgets while the manager holds plain
 * pointers to them, so the destructor has to detach them.
 */
#include "tools/vilodemo/VilodemoApp.h"

#include "framework/app/MusicInterface.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "framework/platform/ios/audio/SoundInstance.h"
#include "framework/platform/ios/audio/SoundManager.h"

namespace vilodemo {

namespace {

constexpr int kPictureSize = 96;

} // namespace

Panel::Panel(Vilo::Font* font) : mFont(font) {
    // A picture made in code: a diagonal colour ramp.
    std::vector<uint32_t> bits(kPictureSize * kPictureSize);
    // Red grows with x and green with y over a constant blue, with alpha opaque. Integer division
    // keeps each ramp below 255: at x = 95 red is 95 * 255 / 96 = 252.
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x)
            bits[y * kPictureSize + x] = 0xFF000000u | uint32_t(x * 255 / kPictureSize) << 16 |
                                         uint32_t(y * 255 / kPictureSize) << 8 | 0x80u;
    mPicture.SetBits(bits.data(), kPictureSize, kPictureSize, true);
}

void Panel::Draw(Vilo::Graphics* g) {
    g->SetColor(Vilo::Color(40, 48, 72));
    // The fill comes first because everything after it is painted on top.
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Vilo::Color(200, 180, 90));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    g->DrawImage(&mPicture, 16, 16);
    g->SetFont(mFont);
    g->SetColor(Vilo::Color(255, 255, 255));
    // The caption starts at x = 128, 16 past the picture's right edge at 112.
    g->DrawString(L"vilodemo", 16 + kPictureSize + 16, 40);
}

VilodemoApp::VilodemoApp() {
    mAutoStartLoadingThread = false;
    mWidth = 640;
    mHeight = 480;
}

// This body runs before the unique_ptr members free the widgets, so the manager is not left with
// dangling pointers. The null checks cover a run in which Init never created them.
VilodemoApp::~VilodemoApp() {
    if (mWidgetManager != nullptr)
        for (Vilo::Widget* widget : {static_cast<Vilo::Widget*>(mPanel.get()), static_cast<Vilo::Widget*>(mButton.get()),
                                     static_cast<Vilo::Widget*>(mEdit.get())})
            if (widget != nullptr && widget->mParent != nullptr) mWidgetManager->RemoveWidget(widget);
}

void VilodemoApp::Init() {
    Vilo::ViloApp::Init();
    // Created before the panel, which keeps only a pointer to it. Being declared first among the
    // members, the font is also destroyed after the widgets.
    mFont = std::make_unique<Vilo::SysFont>("Sans", 12);

    mPanel = std::make_unique<Panel>(mFont.get());
    mPanel->Resize(40, 40, 560, 128);
    mWidgetManager->AddWidget(mPanel.get());

    mButton = std::make_unique<Vilo::ButtonWidget>(kButtonId, this);
    mButton->mLabel = L"Play";
    mButton->SetFont(mFont.get());
    mButton->Resize(40, 200, 160, 48);
    mWidgetManager->AddWidget(mButton.get());

    mEdit = std::make_unique<Vilo::EditWidget>(kEditId, this);
    Vilo::SysFont fieldFont("Sans", 12);
    mEdit->SetFont(&fieldFont); // the field keeps a copy
    mEdit->Resize(240, 200, 360, 32);
    mWidgetManager->AddWidget(mEdit.get());

    // Sounds start once the audio is kickstarted, as the game does it.
    if (auto* driver = dynamic_cast<Vilo::iPhoneOSAppDriver*>(mAppDriver)) driver->KickstartTheAudio();
    // Without a sound manager the flag stays false, and that is what lets ButtonDepress use the
    // manager without its own null check.
    if (mSoundManager != nullptr) mSoundLoaded = mSoundManager->LoadSound(kClickSound, "sounds/click");
    if (mMusicInterface != nullptr) {
        mMusicLoaded = mMusicInterface->LoadMusic(kLoopSong, "music/loop.caf");
        if (mMusicLoaded) mMusicInterface->PlayMusic(kLoopSong, 0, false, 0);
    }
}

void VilodemoApp::ButtonDepress(int id) {
    if (id != kButtonId || !mSoundLoaded) return;
    // When no instance is returned the press is silent.
    if (Vilo::SoundInstance* click = mSoundManager->GetSoundInstance(kClickSound)) {
        click->SetVolume(kClickVolume);
        click->SetPan(kClickPan);
        click->Play(false, true);
    }
}

} // namespace vilodemo
