// The loading thread and the content groups: the start-up groups loaded in a
// fixed order while counting progress, the fonts of the art resolution, the
// menus built on the loading thread and entered on the main thread, and the
// list of groups loaded since.

#include <algorithm>
#include <thread>

#include "framework/anim/KelAnim.h"
#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/WidgetManager.h"
#include "framework/graphics/ImageFont.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/LayoutConstants.h"
#include "game/board/Utils.h"
#include "game/menus/AboutMenu.h"
#include "game/menus/BadgeMenu.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/EndGameMenu.h"
#include "game/menus/HighScoresMenu.h"
#include "game/menus/LegalMenu.h"
#include "game/menus/MainMenuOptions.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/StatsMenu.h"
#include "game/menus/ZenOptionsMenu.h"
#include "game/services/StoreMenu.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/HelpDialog.h"
#include "game/ui/MoreGamesDialog.h"
#include "game/ui/Qv3Widget.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

// Loads the game's resource groups and builds its menus, first in bulk on the loading thread and
// later on demand. LoadingThreadProc loads the start-up groups, picks the fonts and fills
// mLoadedMenus; LoadingThreadCompleted then moves those menus into the interface slots and the
// widget tree. This shared list names the groups that were loaded to the end, so LoadContent can
// skip them and UnloadContent knows what there is to drop. A load cut short by shutdown is not
// recorded.
std::vector<std::string> Qv3App::mLoadedGroups;

bool Qv3App::IsGroupLoaded(const std::string& group) {
    return std::find(mLoadedGroups.begin(), mLoadedGroups.end(), group) != mLoadedGroups.end();
}
// Starts at -1 so that even a first request for category 0 differs from it. Values of 0 or less
// mean that no category's art is loaded.
int Qv3App::mLoadedQuestMenuCategory = -1;

namespace {

// The start-up groups of the loading thread, in loading order; "Cat" is not
// counted in the progress total.
const char* const kStartupGroups[] = {"Common", "Common_Common", "Profile", "Fonts",
                                      "Fonts_Common", "MainMenu", "Cat", "GamePlay"};

// The menus the loading thread builds, in building order.
template <class Menu>
Qv3Widget* MakeMenu() {
    // Wraps the constructor in a plain function, so that menus of different types fit one table of
    // function pointers.
    return new Menu();
}
// BadgeMenu takes an argument here, which the template above does not pass, so it has a maker of
// its own.
Qv3Widget* MakeBadgeMenu() { return new BadgeMenu(false); }
using MenuMaker = Qv3Widget* (*)();
const MenuMaker kLoadedMenuMakers[] = {
    MakeBadgeMenu,          MakeMenu<ProfileMenu>,       MakeMenu<EndGameMenu>,       MakeMenu<StatsMenu>,
    MakeMenu<HighScoresMenu>, MakeMenu<EditProfileDialog>, MakeMenu<CreditsMenu>,     MakeMenu<AboutMenu>,
    MakeMenu<LegalMenu>,    MakeMenu<HelpDialog>,        MakeMenu<OptionsMenu>,       MakeMenu<MainMenuOptions>,
    MakeMenu<PauseMenu>,    MakeMenu<ZenOptionsMenu>,    MakeMenu<MoreGamesDialog>,   MakeMenu<StoreMenu>,
};

// Holds the addresses of the font variables, so a font is read only when the chosen set is
// dereferenced.
struct FontSet {
    Font** dialog;
    Font** subheader;
    Font** ingame;
    Font** header;
};

} // namespace

bool Qv3App::LoadingThreadLoadGroup(const std::string& group) {
    mResStreamsManager->LoadGroup(group);
    mResourceManager->StartLoadResources(group, false);
    while (mResourceManager->LoadNextResource()) {
        // Shutdown is checked between resources, so the thread can stop within a group. The false
        // result makes LoadingThreadProc return without building menus.
        if (IsShuttingDown()) return false;
        ++mLoadingTasksDone;
    }
    mLoadedGroups.push_back(group);
    return true;
}

void Qv3App::LoadingThreadProc() {
    int total = 0;
    for (const char* group : kStartupGroups)
        if (std::string(group) != "Cat") total += mResourceManager->GetNumResources(group, true, true);
    // The total is published before the first group loads, so progress is measured against a fixed
    // figure.
    mLoadingTaskCount = total;
    for (const char* group : kStartupGroups)
        if (!LoadingThreadLoadGroup(group)) return;

    const FontSet lowRes{&FONT_LOWRES_DIALOG, &FONT_LOWRES_SUBHEADER, &FONT_LOWRES_INGAME, &FONT_LOWRES_HEADER};
    const FontSet highRes{&FONT_HIRES_DIALOG, &FONT_HIRES_SUBHEADER, &FONT_HIRES_INGAME, &FONT_HIRES_HEADER};
    // The 800x600 screen's art takes the low-resolution set's fonts, drawn
    // at its own size, and the 1600x1200 screen's the high-resolution set's.
    const auto smallArt = [](int artRes) { return artRes == 480 || artRes == 600 || artRes == 768; };
    const auto largeArt = [](int artRes) { return artRes == 960 || artRes == 1200 || artRes == 1536; };
    // An art resolution in neither list gives null and leaves the font variables as they were.
    const FontSet* set = smallArt(mArtRes) ? &lowRes : largeArt(mArtRes) ? &highRes : nullptr;
    if (set != nullptr) {
        FONT_DIALOG = *set->dialog;
        FONT_SUBHEADER = *set->subheader;
        FONT_SCORE = *set->ingame;
        FONT_FLOATERS = FONT_CRYSTALBALL = FONT_HUGE = *set->header;
        // The scroll area gets its own copy of the header font, so changes to one do not show in
        // the other. mScrollAreaFont owns the copy and FONT_SCROLL_AREA only points to it.
        mScrollAreaFont.reset(*set->header != nullptr ? (*set->header)->Duplicate() : nullptr);
        FONT_SCROLL_AREA = mScrollAreaFont.get();
    }

    if (IMAGE_DIALOG_TEXTBOX != nullptr) EDITWIDGET_HEIGHT = IMAGE_DIALOG_TEXTBOX->GetCelHeight();
    if (IMAGE_DIALOG_DIALOG_BG != nullptr) {
        // The image offsets are scaled from a height of 1200: at 600 the scale is 0.5, so an
        // offset difference of 40 becomes 20.
        const float scale = static_cast<float>(mArtRes) / 1200.0f;
        // Adds to the present value of MENU_CLOSE_BUTTON_X, so running it twice would shift the
        // button further. Starting from 0 with a width of 500 and a scaled difference of 20, it
        // gives 480. The y position below is simply replaced.
        MENU_CLOSE_BUTTON_X = static_cast<int>(
            static_cast<float>(MENU_CLOSE_BUTTON_X + IMAGE_DIALOG_DIALOG_BG->GetWidth()) -
            (ImgXOfs(IMAGE_DIALOG_BUTTON_SQUARE_RED_ID) - ImgXOfs(IMAGE_DIALOG_DIALOG_BG_ID)) * scale);
        MENU_CLOSE_BUTTON_Y = static_cast<int>(
            (ImgYOfs(IMAGE_DIALOG_BUTTON_SQUARE_RED_ID) - ImgYOfs(IMAGE_DIALOG_DIALOG_BG_ID)) * scale);
    }

    // The menus, each for the interface slot of its Menu_Type; the main
    // thread enters them into the slots and the widget tree.
    for (const auto& make : kLoadedMenuMakers) {
        // Leaves the loop, not the method, so menus already built stay in mLoadedMenus.
        if (IsShuttingDown()) break;
        Qv3Widget* menu = make();
        mLoadedMenus.emplace_back(menu->mMenuType, menu);
    }

    if (auto* dialogFont = dynamic_cast<ImageFont*>(FONT_DIALOG))
        Utils::SetFontLayerColor(dialogFont, 0, Color(0, 0, 0, 0));
    LogStatString(L"LoadComplete Res=%d Seconds=%d", mArtRes,
                  static_cast<int>(static_cast<int64_t>(hostkit::clock::WallSeconds()) - mStartTime));
}

void Qv3App::LoadingThreadCompleted() {
    ViloApp::LoadingThreadCompleted();
    for (auto& [slot, menu] : mLoadedMenus) {
        // Every built menu goes on this list, including one whose type lies outside the slots and
        // so is not entered below.
        mBuiltInterface.push_back(menu);
        if (slot >= 0 && slot < kInterfaceSlots) mInterfaceWidgets[slot] = menu;
        if (auto* editProfile = dynamic_cast<EditProfileDialog*>(menu)) mEditProfileDialog = editProfile;
        if (auto* moreGames = dynamic_cast<MoreGamesDialog*>(menu)) mMoreGamesDialog = moreGames;
    }
    mLoadedMenus.clear();
    // The main menu is not among the makers' menus, so it is put into its slot here, before the
    // loop that adds the slots to the widget tree.
    mInterfaceWidgets[2] = mMainMenu;
    for (Qv3Widget* widget : mInterfaceWidgets)
        if (widget != nullptr) mWidgetManager->AddWidget(widget);
    if (mMainMenu != nullptr) mMainMenu->Resize(0, 0, mWidth, mHeight);
}

// Loads on the calling thread and returns when the group is complete. A group already listed is
// skipped, and then ContentLoaded is not called either.
void Qv3App::LoadContent(const std::string& group, bool notify) {
    if (gApp == nullptr || IsGroupLoaded(group)) return;
    gApp->mResStreamsManager->LoadGroup(group);
    gApp->mResourceManager->StartLoadResources(group, false);
    while (gApp->mResourceManager->LoadNextResource())
        if (gApp->IsShuttingDown()) return;
    mLoadedGroups.push_back(group);
    if (notify) ContentLoaded();
    gApp->ClearUpdateBacklog(false);
}

void Qv3App::ContentLoaded() {
    if (gApp == nullptr) return;
    // Makes the app the listener of these animations. Either may still be null if its group has
    // not been loaded, which is why this runs again after later loads.
    for (KelAnim* anim : {KELANIM_ANIMS_LIGHTNINGUI, KELANIM_ANIMS_GEM_MEGA})
        if (anim != nullptr) anim->mListener = gApp;
    for (Qv3Widget* widget : gApp->mInterfaceWidgets)
        if (widget != nullptr) widget->LinkUpAssets();
}

bool Qv3App::WaitUntilGroupLoaded(const std::string& group) {
    if (gApp == nullptr) return false;
    ResStreamsManager* streams = gApp->mResStreamsManager;
    const auto fail = [&](const std::string& why) {
        gApp->mResourceManager->Fail("Resource group " + group + " could not be loaded: " + why);
        gApp->ShowResourceError(true);
        return false;
    };
    if (!streams->IsInitialized()) return fail("no resource bundle is open");
    // Checked before the wait, because a group the bundle does not know would never become loaded
    // and the loop below would not end.
    if (streams->LookupGroup(group) == ResStreamsManager::kNoGroup) return fail("the bundle has no such group");
    while (!streams->IsGroupLoaded(group)) {
        if (gApp->IsShuttingDown()) return false;
        if (streams->HasError()) return fail(streams->GetErrorText());
        // The wait drives the streaming itself by calling Update, and yields between rounds so
        // that other threads can run.
        streams->Update();
        std::this_thread::yield();
    }
    ContentLoaded();
    return true;
}

void Qv3App::LoadContentInBackground(const std::string& group) {
    if (gApp != nullptr) gApp->mResourceManager->PrepareLoadResources(group);
}

void Qv3App::UnloadContent(const std::string& group, bool force) {
    // With force the resources are deleted even if the list does not name the group.
    if (gApp == nullptr || (!force && !IsGroupLoaded(group))) return;
    gApp->mResourceManager->DeleteResources(group);
    std::erase(mLoadedGroups, group);
    gApp->ClearUpdateBacklog(false);
    gApp->CleanSharedImages();
}

// Keeps at most one category loaded through this method: going from 3 to 5 unloads QuestMenu_Cat3
// and then loads QuestMenu_Cat5, while going from 5 to 0 only unloads. Asking for the current
// category does nothing.
void Qv3App::LoadContentQuestMenu(int category) {
    if (category == mLoadedQuestMenuCategory) return;
    if (mLoadedQuestMenuCategory > 0) UnloadContent(StrFormat("QuestMenu_Cat%d", mLoadedQuestMenuCategory), false);
    if (category > 0) LoadContent(StrFormat("QuestMenu_Cat%d", category), true);
    mLoadedQuestMenuCategory = category;
}

} // namespace Vilo
