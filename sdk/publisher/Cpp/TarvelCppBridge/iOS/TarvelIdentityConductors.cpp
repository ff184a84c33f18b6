/*
 * Passes the identity service's calls on to the portable conductor each bridge points at. Calls
 * with a resolver go through CallWrapped, which hands over a counted holder; the others are
 * forwarded directly. While no conductor is set, a call does nothing and its resolver reference is
 * dropped on return.
 */
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelIdentityConductors.h"

namespace {

using namespace Qo::Tarvel;

// Wraps the resolver in a holder (count 1) and calls the conductor with a
// copy (count 2 during the call); the bridge's own copy goes afterwards, so
// the resolver lives on only in copies the conductor kept.
template <class Holder, class Conductor, class Method>
void CallWrapped(Conductor* conductor, Method method, TarvelIdentityResolverRef resolver) {
    auto* holder = new Holder;
    holder->reference = std::move(resolver);
    // From here own is responsible for the holder, even if the conductor throws. If the conductor
    // stores a copy, the count reaches 3, falls to 2 when the parameter goes and to 1 when own
    // goes; the stored copy then keeps the resolver alive.
    const SharedPointer<Holder> own(holder, &defaultDeleter<Holder>);
    (conductor->*method)(own);
}

} // namespace

// The holder type is spelled out because no argument lets it be deduced; it must match the
// resolver parameter of the method passed, or the call does not compile.
void TarvelAuthenticationDrivenMigrationConductorBridge::handleLogin(TarvelIdentityResolverRef resolver) {
    if (m_bridge)
        CallWrapped<Identity::TarvelMigrationLoginResolverBridge>(
            m_bridge, &Identity::TarvelAuthenticationDrivenMigrationConductor::handleLogin, std::move(resolver));
}

void TarvelAuthenticationDrivenMigrationConductorBridge::handleLogout() {
    if (m_bridge)
        m_bridge->handleLogout();
}

void TarvelAuthenticationDrivenMigrationConductorBridge::handlePendingMigration(TarvelIdentityResolverRef resolver) {
    if (m_bridge)
        CallWrapped<Identity::TarvelPendingMigrationResolverBridge>(
            m_bridge, &Identity::TarvelAuthenticationDrivenMigrationConductor::handlePendingMigration, std::move(resolver));
}

void TarvelGenericAuthenticationConductorBridge::handleLogin(TarvelIdentityResolverRef resolver) {
    if (m_bridge)
        CallWrapped<Identity::TarvelGenericLoginResolverBridge>(
            m_bridge, &Identity::TarvelGenericAuthenticationConductor::handleLogin, std::move(resolver));
}

void TarvelGenericAuthenticationConductorBridge::handleLogout(TarvelIdentityResolverRef resolver) {
    if (m_bridge)
        CallWrapped<Identity::TarvelGenericLogoutResolverBridge>(
            m_bridge, &Identity::TarvelGenericAuthenticationConductor::handleLogout, std::move(resolver));
}

// No resolver arrives, so there is nothing to wrap and the conductor runs within this call.
void TarvelPlainAuthenticationConductorBridge::handleLogin() {
    if (m_bridge)
        m_bridge->handleLogin();
}

void TarvelPlainAuthenticationConductorBridge::handleLogout() {
    if (m_bridge)
        m_bridge->handleLogout();
}
