/*
 * Helpers shared by the menu panels: they read a link setting, spread the usage-sharing choice to
 * its holders and handle the commands that lead to the main menu.
 */
#include "game/menus/RecordsLinks.h"

#include "framework/foundation/Common.h"
#include "game/app/Qv3App.h"
#include "game/player/Profile.h"
#include "game/ui/Qv3Widget.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

std::wstring LinkSetting(const LinkSettingKey& key) {
    return StringToWString(hostkit::settings::Get(key.mKey, key.mDefault));
}

void SetUsageSharingFlags(bool on) {
    if (gApp == nullptr) return;
    gApp->mMetricsEnabled = on;
    if (gApp->mMoreGamesManager != nullptr) gApp->mMoreGamesManager->mUsageSharing = on;
    if (gApp->mProfile != nullptr) {
        gApp->mProfile->mUsageSharing = on;
        gApp->mProfile->WriteProfile();
    }
}

bool LeaveForMainMenu(Qv3Widget* panel, int id) {
    // The result is false without an application too, so a caller must still check gApp before
    // handling its own ids.
    if ((id != 10001 && id != 10002) || gApp == nullptr) return false;
    gApp->DoMainMenu(id == 10002);
    panel->Transition_SlideOut();
    return true;
}

} // namespace Vilo
