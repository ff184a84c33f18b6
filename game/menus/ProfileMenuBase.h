#pragma once

#include "game/ui/Qv3Widget.h"

namespace Vilo {

class ImageWidget;

// The profile menus' common base: the large player picture and the loading
// and unloading of the picture resource groups ("ProfilePic_<n>").
class ProfileMenuBase : public Qv3Widget {
public:
    ProfileMenuBase(Menu_Type menuType, bool withTopButton, Qv3ButtonType style);
    ~ProfileMenuBase() override;

    void Show() override;
    void HideCompleted() override;
    // Loads the group of the picture shown (a negative id: the profile's
    // picture) and shows it; nothing while hidden or without a picture widget.
    virtual void SetUpPlayerImage(int id);
    // Unloads every picture group but keep's and the profile's own.
    virtual void UnloadPlayerImages(int keep);

    // The resource group name of a picture.
    static std::string PictureGroup(int id);
    // True while the edit-profile panel is on the screen: its picture grid
    // draws every picture, so none may be unloaded until it has gone (its
    // own HideCompleted lets them go).
    static bool PictureGridShown();
    // A stored picture id: one of the preset pictures 0-29, anything else reads as 0.
    static int ValidPictureId(int id) { return id >= 0 && id < kPictures ? id : 0; }
    static constexpr int kPictures = 30;

    bool mSettingUpImage = false;
    ImageWidget* mPlayerImage = nullptr; // child, made by the subclass
    int mPlayerImageId = -1;
    // The picture whose group this code loaded last; -1 for none.
    static int loadedGroup;
};

} // namespace Vilo
