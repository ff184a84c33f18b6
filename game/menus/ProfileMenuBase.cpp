/*
 * Keeps the resource group of the player picture on show loaded and unloads the others. Showing a
 * menu runs SetUpPlayerImage, and the end of hiding runs UnloadPlayerImages in most interface
 * states. The static loadedGroup is shared by the menus built on this base, so while it names a
 * picture, another menu does not load that group again.
 */
#include "game/menus/ProfileMenuBase.h"

#include <string>

#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/player/Profile.h"
#include "game/ui/EditProfileDialog.h"
#include "game/ui/Label.h"

namespace Vilo {

int ProfileMenuBase::loadedGroup = -1;

ProfileMenuBase::ProfileMenuBase(Menu_Type menuType, bool withTopButton, Qv3ButtonType style)
    : Qv3Widget(menuType, withTopButton, style) {}

ProfileMenuBase::~ProfileMenuBase() = default;

std::string ProfileMenuBase::PictureGroup(int id) { return "ProfilePic_" + std::to_string(id); }

void ProfileMenuBase::Show() {
    Qv3Widget::Show();
    SetUpPlayerImage(-1);
    ResetFadedBack(true);
}

void ProfileMenuBase::HideCompleted() {
    Qv3Widget::HideCompleted();
    const InterfaceState state = gApp != nullptr ? gApp->mInterfaceState : 0;
    // -2 matches no picture id, so the profile's own group alone is spared.
    if (state != 5 && state != 6 && state != 8) UnloadPlayerImages(-2);
}

void ProfileMenuBase::SetUpPlayerImage(int id) {
    if (mWidgetState == STATE_HIDDEN || mPlayerImage == nullptr || gApp == nullptr || gApp->mInterfaceState == 8)
        return;
    mSettingUpImage = true;
    if (id < 0) id = gApp->mProfile != nullptr ? gApp->mProfile->GetProfilePictureId() : 0;
    id = ValidPictureId(id);
    mPlayerImageId = id;
    if (id != loadedGroup) {
        // UnloadPlayerImages resets loadedGroup to -1, so the new id must be stored after it.
        UnloadPlayerImages(-1);
        gApp->LoadContent(PictureGroup(id), false);
        loadedGroup = id;
    }
    mPlayerImage->SetImage(IMAGE_PP0_ID + id);
    mSettingUpImage = false;
}

bool ProfileMenuBase::PictureGridShown() {
    return gApp != nullptr && gApp->mEditProfileDialog != nullptr && gApp->mEditProfileDialog->mVisible;
}

void ProfileMenuBase::UnloadPlayerImages(int keep) {
    if (gApp == nullptr || PictureGridShown()) return;
    // Without a profile own is -1, which matches no id in the loop, so keep alone decides.
    const int own = gApp->mProfile != nullptr ? ValidPictureId(gApp->mProfile->GetProfilePictureId()) : -1;
    for (int id = 0; id < kPictures; ++id)
        if (id != keep && id != own) gApp->UnloadContent(PictureGroup(id), false);
    loadedGroup = -1;
}

} // namespace Vilo
