#pragma once

namespace Vilo {

// The style number of a game button, 0 to 31.
using Qv3ButtonType = int;
// An interface state of the application shell, and a panel's slot among its 24 interface widgets.
using InterfaceState = int;
using Menu_Type = int;
// The screens' overlay kind and a button's overlay kind.
using OVERLAY_TYPE = int;
using BUTTON_OVERLAY_TYPE = int;
// Frame decals: top 0 none, 1 the top decal; bottom 0 none, 1 the bottom
// decal, 2 one alternate decal, 3 two alternate decals side by side.
using FRAME_DECAL_TOP_TYPE = int;
using FRAME_DECAL_BOTTOM_TYPE = int;

} // namespace Vilo
