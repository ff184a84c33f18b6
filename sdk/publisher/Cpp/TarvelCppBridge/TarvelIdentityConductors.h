/*
 * Carries authentication callbacks from the platform's identity service to portable conductors.
 * Two parallel sets of interfaces exist: the global ones take resolvers as shared_ptr, those in
 * Qo::Tarvel::Identity take them inside SharedPointer holders, and the bridge classes implement
 * the first set by calling the second. A bridge reaches nothing until initWithBridge has given it
 * a conductor, and that conductor must stay alive for as long as the bridge can be called.
 */
#pragma once

#include "sdk/publisher/Cpp/TarvelCppBridge/SharedPointer.h"

#include <memory>

// A resolver object of the platform's identity service: the service passes
// one to a conductor, which answers through it later.
class TarvelIdentityResolver {
public:
    // Being virtual, it makes the type polymorphic, so code that holds a resolver can recover the
    // concrete type with dynamic_pointer_cast.
    virtual ~TarvelIdentityResolver() = default;
};
using TarvelIdentityResolverRef = std::shared_ptr<TarvelIdentityResolver>;

// The conductor interfaces the platform's identity service calls.
class TarvelAuthenticationConductor {
public:
    virtual ~TarvelAuthenticationConductor() = default;
};

// Login and pending migration bring a resolver to answer through; logout brings none and is a
// plain notification.
class TarvelAuthenticationDrivenMigrationConductor : public TarvelAuthenticationConductor {
public:
    virtual void handleLogin(TarvelIdentityResolverRef resolver) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(TarvelIdentityResolverRef resolver) = 0;
};

// Unlike in the migration conductor, logout has a resolver too, so it can be answered like a
// login.
class TarvelGenericAuthenticationConductor : public TarvelAuthenticationConductor {
public:
    virtual void handleLogin(TarvelIdentityResolverRef resolver) = 0;
    virtual void handleLogout(TarvelIdentityResolverRef resolver) = 0;
};

class TarvelPlainAuthenticationConductor : public TarvelAuthenticationConductor {
public:
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

namespace Qo::Tarvel::Identity {

// Holders of a platform resolver that travel to portable code inside a
// SharedPointer with defaultDeleter: the last copy drops the resolver.
struct TarvelResolverHolder {
    // defaultDeleter calls reset() on this member by name, so a holder type used with it must keep
    // a member called reference.
    TarvelIdentityResolverRef reference;
};
// The holders have the same content but distinct types, so a login resolver cannot be passed where
// a logout one is expected. The base has no virtual destructor: each must be deleted as its own
// type, as defaultDeleter of that type does.
struct TarvelMigrationLoginResolverBridge : TarvelResolverHolder {};
struct TarvelPendingMigrationResolverBridge : TarvelResolverHolder {};
struct TarvelGenericLoginResolverBridge : TarvelResolverHolder {};
struct TarvelGenericLogoutResolverBridge : TarvelResolverHolder {};

// The portable conductors the bridges forward to.
class TarvelAuthenticationConductor {
public:
    virtual ~TarvelAuthenticationConductor() = default;
};

class TarvelAuthenticationDrivenMigrationConductor : public TarvelAuthenticationConductor {
public:
    // The resolver comes by value: a conductor that answers later keeps its copy, and one that
    // lets it go gives up its share.
    virtual void handleLogin(SharedPointer<TarvelMigrationLoginResolverBridge> resolver) = 0;
    virtual void handleLogout() = 0;
    virtual void handlePendingMigration(SharedPointer<TarvelPendingMigrationResolverBridge> resolver) = 0;
};

class TarvelGenericAuthenticationConductor : public TarvelAuthenticationConductor {
public:
    virtual void handleLogin(SharedPointer<TarvelGenericLoginResolverBridge> resolver) = 0;
    virtual void handleLogout(SharedPointer<TarvelGenericLogoutResolverBridge> resolver) = 0;
};

class TarvelPlainAuthenticationConductor : public TarvelAuthenticationConductor {
public:
    virtual void handleLogin() = 0;
    virtual void handleLogout() = 0;
};

} // namespace Qo::Tarvel::Identity

// The platform-side conductors that forward to a portable conductor (not
// owned), wrapping each resolver in its holder.
class TarvelAuthenticationDrivenMigrationConductorBridge : public TarvelAuthenticationDrivenMigrationConductor {
public:
    void initWithBridge(Qo::Tarvel::Identity::TarvelAuthenticationDrivenMigrationConductor* conductor) { m_bridge = conductor; }
    void handleLogin(TarvelIdentityResolverRef resolver) override;
    void handleLogout() override;
    void handlePendingMigration(TarvelIdentityResolverRef resolver) override;

private:
    // Null until initWithBridge, and again after initWithBridge(nullptr); the handlers test it and
    // then do nothing.
    Qo::Tarvel::Identity::TarvelAuthenticationDrivenMigrationConductor* m_bridge = nullptr;
};

class TarvelGenericAuthenticationConductorBridge : public TarvelGenericAuthenticationConductor {
public:
    void initWithBridge(Qo::Tarvel::Identity::TarvelGenericAuthenticationConductor* conductor) { m_bridge = conductor; }
    void handleLogin(TarvelIdentityResolverRef resolver) override;
    void handleLogout(TarvelIdentityResolverRef resolver) override;

private:
    Qo::Tarvel::Identity::TarvelGenericAuthenticationConductor* m_bridge = nullptr;
};

class TarvelPlainAuthenticationConductorBridge : public TarvelPlainAuthenticationConductor {
public:
    void initWithBridge(Qo::Tarvel::Identity::TarvelPlainAuthenticationConductor* conductor) { m_bridge = conductor; }
    void handleLogin() override;
    void handleLogout() override;

private:
    Qo::Tarvel::Identity::TarvelPlainAuthenticationConductor* m_bridge = nullptr;
};
