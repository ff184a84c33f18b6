// The scene behind the board: which of the eleven scenes shows, its file, and
// the widget that plays it.
#include <string>

#include "framework/app/WidgetManager.h"
#include "game/board/Background.h"
#include "game/board/Board.h"
#include "game/board/BoardApp.h"

namespace Vilo {

const char* const gBackgroundNames[11] = {
    "crystal_mountain_peak.kam", "dark_cave_thing.kam",  "desert_pyramids_sunset.kam", "fairy_cave_village.kam",
    "floating_rock_city.kam",    "flying_sail_boat.kam", "horse_forest_tree.kam",      "Lion_tower_cascade.kam",
    "pointy_ice_path.kam",       "tube_forest_night.kam", "water_bubble_city.kam",
};

namespace {

// The order in which level-ups step through the scenes.
const int aDesiredOrderList[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Whether an override names a file inside the content folder: a relative
// path without a parent step or a drive.
bool IsContentPath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of("/\\", start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

} // namespace

void Board::SetupBackground(int step) {
    if (step == 0 && mBackgroundIdx >= 0 && mBackground != nullptr) return;
    if (!WantsBackground()) return;
    int scene = 0;
    if (step == 0) {
        if (mBackgroundIdx < 0) {
            mBackgroundIdx = mBackgroundIdxSet.empty()
                                 ? static_cast<int>(mRand.Next() % 11)
                                 : mBackgroundIdxSet[Rand() % mBackgroundIdxSet.size()];
        }
        scene = mBackgroundIdx % 11;
    } else {
        mBackgroundIdx = static_cast<int>(static_cast<unsigned>(mBackgroundIdx + step + 11) % 11u);
        scene = aDesiredOrderList[mBackgroundIdx];
    }
    const std::wstring name = Widen(gBackgroundNames[scene]);
    std::wstring path = L"images\\1536\\backgrounds\\" + name.substr(0, name.rfind(L'.')) + L"\\" + name;
    if (gApp != nullptr) {
        for (const std::string& override : gApp->mBackgroundOverridePaths)
            if (IsContentPath(override)) path = Widen(override);
    }
    SetBackground(path);
}

void Board::SetBackground(std::wstring path) {
    if (mBackgroundFreshlyLoaded) {
        mBackgroundFreshlyLoaded = false;
        return;
    }
    DropBackground();
    mBackground = new Background(path, true, false);
    mBackground->mZOrder = -1;
    mBackground->mIsBoardBackground = true;
    mBackground->mColor = mBackgroundTint;
    mBackground->Resize(-(boardapp::ScreenHeight() / 20), 0, mWidth, mHeight);
    // The scene starts left of the board and is drawn wider than its widget:
    // clipped to it, it would leave a strip at the screen's right edge bare.
    mBackground->mClip = false;
    if (gApp != nullptr && gApp->mWidgetManager != nullptr) {
        gApp->mWidgetManager->AddWidget(mBackground);
        gApp->ClearUpdateBacklog(false);
    }
}

void Board::SetBackgroundTint(const Color& color) {
    mBackgroundTint = color;
    if (mBackground != nullptr) mBackground->mColor = color;
}

void Board::DropBackground() {
    if (mBackground == nullptr) return;
    const bool shared = gApp != nullptr && (mBackground == gApp->mSharedBackgrounds[0] ||
                                            mBackground == gApp->mSharedBackgrounds[1]);
    if (!shared) {
        if (mBackground->mParent != nullptr) mBackground->mParent->RemoveWidget(mBackground);
        delete mBackground;
    }
    mBackground = nullptr;
}

} // namespace Vilo
