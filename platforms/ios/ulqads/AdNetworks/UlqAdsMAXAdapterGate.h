#pragma once

// The gates in front of the AppLovin MAX SDK's adapters for eight demand
// networks (FAN, AdMob, GAM, Fyber, ironSource, Mintegral, UnityAds,
// Vungle). While a network's flag is on, each adapter operation passes as
// called; while it is off it is refused and logged: a refused initialise
// completes with status 0 and no message, a refused load or show is
// answered through the adapter's listener with the SDK's not-initialised
// adapter error, so the SDK goes on to its next network.
namespace ulqads {

void UlqAds_installMAXAdapterGates(bool debug);

} // namespace ulqads
