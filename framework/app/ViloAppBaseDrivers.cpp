// The application base's update step, deferred widget deletion and the
// operations it hands to the app driver and the widget manager.

#include "framework/app/MusicInterface.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/app/Widget.h"
#include "framework/app/WidgetManager.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/online/LeaderboardManager.h"
#include "framework/platform/ios/IAppDriver.h"
#include "framework/platform/ios/IAudioDriver.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

namespace {

template <class Operation>
void ForEachMemoryImage(ViloAppBase& app, Operation operation) {
    AutoCrit lock(app.mImageSetCritSect);
    for (MemoryImage* image : app.mMemoryImageSet) operation(image);
}

} // namespace

void ViloAppBase::ReInitImages() { ForEachMemoryImage(*this, [](MemoryImage* image) { image->ReInit(); }); }

void ViloAppBase::DeleteNativeImageData() {
    ForEachMemoryImage(*this, [](MemoryImage* image) { image->DeleteNativeData(); });
}

void ViloAppBase::DeleteExtraImageData() {
    Image* screen = mWidgetManager ? mWidgetManager->mScreenImage : nullptr;
    ForEachMemoryImage(*this, [screen](MemoryImage* image) {
        if (static_cast<Image*>(image) != screen) image->DeleteExtraBuffers();
    });
}

void ViloAppBase::UpdateFrames() {
    ++mUpdateCount;
    mGamepadDriver->Update();
    if (!mSkipWidgetUpdates) mWidgetManager->UpdateFrame();
    // Group loads asked for by other threads are served here, on the main
    // thread; a thread waiting in ForceLoadGroup waits on these steps.
    if (mResStreamsManager) mResStreamsManager->Update();
    mGamepadDriver->Update();
    if (mSoundManager) mSoundManager->Update();
    if (mMusicInterface) mMusicInterface->Update();
    if (mSaveGameDriver) mSaveGameDriver->Update();
    if (mHttpDriver) mHttpDriver->Update();
    if (mLeaderboardManager) mLeaderboardManager->Update();
    if (mAchievementDriver) mAchievementDriver->Update();
    if (mDiagDriver) mDiagDriver->Update();
    CleanSharedImages();
}

void ViloAppBase::Init() {
    mAudioDriver->InitAudioDriver();
    mAppDriver->Init();
    mProfileDriver->Init();
    mSaveGameDriver->Init();
    mLeaderboardDriver->Init();
    mAchievementDriver->Init();
    mDiagDriver->Init();
    mGamepadDriver->InitGamepadDriver(this);
}

// Without an audio driver the music goes to one silent player shared by all.
MusicInterface* ViloAppBase::CreateMusicInterface() {
    static MusicInterface silent;
    return mAudioDriver ? mAudioDriver->CreateMusicInterface() : &silent;
}

void ViloAppBase::SafeDeleteWidget(Widget* widget) { mSafeDeleteList.push_back({mUpdateDepth, widget}); }

void ViloAppBase::ProcessSafeDeleteList() {
    MTAutoDisallowRand noRandom;
    for (auto it = mSafeDeleteList.begin(); it != mSafeDeleteList.end();) {
        if (it->mUpdateDepth < mUpdateDepth) {
            ++it;
            continue;
        }
        Widget* widget = it->mWidget;
        it = mSafeDeleteList.erase(it);
        // A destructor may queue more widgets; they land at the end and are
        // reached by this walk.
        delete widget;
    }
}

bool ViloAppBase::IsMainThread() const { return pthread_equal(GetCurrentRunningThread(), mMainThread) != 0; }

void ViloAppBase::URLOpenFailed(const std::string&) { mUrlOpenPending = false; }

void ViloAppBase::URLOpenSucceeded(const std::string&) {
    mUrlOpenPending = false;
    if (mShutdownAfterUrlOpen) Shutdown();
}

bool ViloAppBase::UpdateApp() {
    for (;;) {
        bool updated = false;
        if (!UpdateAppStep(&updated)) return false;
        if (updated) return true;
    }
}

// Forwarders to the app driver.
bool ViloAppBase::IsUIOrientationAllowed(int orientation) { return mAppDriver->IsUIOrientationAllowed(orientation); }
int ViloAppBase::GetUIOrientation() { return mAppDriver->GetUIOrientation(); }
void ViloAppBase::BeginPopup() { mAppDriver->BeginPopup(); }
void ViloAppBase::EndPopup() { mAppDriver->EndPopup(); }
int ViloAppBase::MsgBox(const std::string& text, const std::string& title, int flags) {
    return mAppDriver->MsgBox(text, title, flags);
}
int ViloAppBase::MsgBox(const ViloString& text, const ViloString& title, int flags) {
    return mAppDriver->MsgBox(text, title, flags);
}
void ViloAppBase::Popup(const std::string& text) { mAppDriver->Popup(text); }
void ViloAppBase::Popup(const ViloString& text) { mAppDriver->Popup(text); }
bool ViloAppBase::OpenURL(const std::string& url, bool shutdownAfter) { return mAppDriver->OpenURL(url, shutdownAfter); }
std::string ViloAppBase::GetGameSEHInfo() { return mAppDriver->GetGameSEHInfo(); }
void ViloAppBase::Shutdown() { mAppDriver->Shutdown(); }
void ViloAppBase::DoParseCmdLine() { mAppDriver->DoParseCmdLine(); }
void ViloAppBase::ParseCmdLine(const std::string& line) { mAppDriver->ParseCmdLine(line); }
void ViloAppBase::HandleCmdLineParam(const std::string& key, const std::string& value) {
    mAppDriver->HandleCmdLineParam(key, value);
}
void ViloAppBase::Start() { mAppDriver->Start(); }
double ViloAppBase::GetLoadingThreadProgress() { return mAppDriver->GetLoadingThreadProgress(); }
void ViloAppBase::SwitchScreenMode() { SwitchScreenMode(mIsWindowed, Is3DAccelerated(), true); }
void ViloAppBase::SwitchScreenMode(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }
void ViloAppBase::SwitchScreenMode(bool windowed, bool is3D, bool force) {
    mAppDriver->SwitchScreenMode(windowed, is3D, force);
}
bool ViloAppBase::KeyDown(int key) { return mAppDriver->KeyDown(key); }
bool ViloAppBase::DebugKeyDown(int key) { return mAppDriver->DebugKeyDown(key); }
void ViloAppBase::Set3DAcclerated(bool is3D, bool reinit) { mAppDriver->Set3DAcclerated(is3D, reinit); }
void ViloAppBase::ShowKeyboard() { mAppDriver->ShowKeyboard(); }
void ViloAppBase::HideKeyboard() { mAppDriver->HideKeyboard(); }
bool ViloAppBase::UpdateAppStep(bool* updated) { return mAppDriver->UpdateAppStep(updated); }
void ViloAppBase::OpenImagePicker() { mAppDriver->OpenImagePicker(); }
void ViloAppBase::ClearUpdateBacklog(bool relax) { mAppDriver->ClearUpdateBacklog(relax); }
void ViloAppBase::DoExit(int code) { mAppDriver->DoExit(code); }
void ViloAppBase::StartLoadingThread() { mAppDriver->StartLoadingThread(); }

void ViloAppBase::AwaitLoadingThreadEnd() { mAppDriver->EndLoadingThread(); }
void ViloAppBase::EnableCustomCursors(bool on) { mAppDriver->EnableCustomCursors(on); }
void ViloAppBase::SetCursor(int cursor) { mAppDriver->SetCursor(cursor); }
void ViloAppBase::CopyToClipboard(const std::string& text) { mAppDriver->CopyToClipboard(text); }
std::string ViloAppBase::GetClipboard() { return mAppDriver->GetClipboard(); }

// Forwarders to the widget manager.
void ViloAppBase::TouchBegan(Touch* touch) { mWidgetManager->TouchBegan(touch); }
void ViloAppBase::TouchEnded(Touch* touch) { mWidgetManager->TouchEnded(touch); }
void ViloAppBase::TouchMoved(Touch* touch) { mWidgetManager->TouchMoved(touch); }
void ViloAppBase::TouchesCanceled() { mWidgetManager->TouchesCanceled(); }
void ViloAppBase::GamepadButtonDown(int button, int player, unsigned flags) {
    mWidgetManager->GamepadButtonDown(button, player, flags);
}
void ViloAppBase::GamepadButtonUp(int button, int player, unsigned flags) {
    mWidgetManager->GamepadButtonUp(button, player, flags);
}
void ViloAppBase::GamepadAxisMove(int axis, int player, float value) {
    mWidgetManager->GamepadAxisMove(axis, player, value);
}

} // namespace Vilo
