/*
 * Simulates an ad SDK by pairing a record of what the game called with answers that arrive later
 * through the network's Deliver. Connection, user id and privacy values live in one Shared struct
 * behind a mutex, while a placement's load and show progress is kept as a unit state in the
 * network under the placement's name. A placement goes from requestContent() to Ready, then
 * through showContent() to Showing and Hidden, and its delegate hears of this only from delivered
 * tasks. Outcomes are drawn when the call is made, not when its answer is delivered.
 */
#include "hostkit/adsim/Tapjoy.h"

#include "hostkit/adsim/AdScreen.h"

#include "hostkit/notify/Notify.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/Settings.h"

namespace hostkit::adsim::tapjoy {
namespace {

// Fields are read and written under the mutex by the functions below. The optionals tell a value
// that was never set from one set to false or to an empty text.
struct Shared {
    std::mutex mutex;
    bool connected = false;
    std::string userId;
    std::optional<std::string> consent;
    std::optional<std::string> usPrivacy;
    std::optional<bool> belowAge;
    std::optional<bool> gdpr;

    // Resets field by field because a struct holding a std::mutex cannot be assigned from a fresh
    // one; a new field needs its own line here. Takes no lock itself.
    void Clear() {
        connected = false;
        userId.clear();
        consent.reset();
        usPrivacy.reset();
        belowAge.reset();
        gdpr.reset();
    }
};

Shared& State() { return SdkState<Shared>(&Network()); }

// The member pointer picks the field, so one body serves texts and flags alike.
// SetBelowConsentAge(false) leaves belowAge holding false, and Get then returns an engaged
// optional rather than an empty one. The call is recorded before the mutex is taken.
template <class T>
void Set(std::optional<T> Shared::*field, const char* call, const T& value) {
    Network().Record(call, Value(value));
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.*field = value;
}

template <class T>
std::optional<T> Get(std::optional<T> Shared::*field) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.*field;
}

} // namespace

AdNetwork& Network() {
    static AdNetwork network("tapjoy");
    return network;
}

std::string Version() { return settings::Get<std::string>("sim.ads.tapjoy.version", "13.2.1"); }

void Connect(const std::string&) {
    Network().Record("connect", Value(Dict{{"sdkKey", record::Redacted()}}));
    const bool succeeds = Network().Setting("connect", true);
    State();
    Network().Deliver([succeeds] {
        {
            // This block drops the lock before the notification is posted: the mutex is not
            // recursive, so an observer calling IsConnected() from inside Post would otherwise
            // deadlock.
            Shared& s = State();
            std::lock_guard lock(s.mutex);
            s.connected = succeeds;
        }
        notify::Center::Default().Post(succeeds ? kConnectSucceeded : kConnectFailed);
    });
}

void SetDebugEnabled(bool enabled) { Network().Record("setDebugEnabled", Value(enabled)); }

bool IsConnected() {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.connected;
}

// The id changes only when the answer is delivered, so UserID() gives the old one until then, and
// a refusal keeps the old one for good. The callback runs after the lock is released and may call
// UserID().
void SetUserID(const std::string& userId, std::function<void(bool, const std::optional<Error>&)> done) {
    Network().Record("setUserID", Value(userId));
    const bool refused = Network().Setting("userIdRefused", false);
    Network().Deliver([userId, refused, done = std::move(done)] {
        if (!refused) {
            Shared& s = State();
            std::lock_guard lock(s.mutex);
            s.userId = userId;
        }
        if (!done) return;
        if (refused)
            done(false, Error{400, "User id refused"});
        else
            done(true, std::nullopt);
    });
}

std::string UserID() {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    return s.userId;
}

namespace privacy {
void SetUserConsent(const std::string& consent) { Set(&Shared::consent, "privacy.setUserConsent", consent); }
void SetSubjectToGDPR(bool subject) { Set(&Shared::gdpr, "privacy.setSubjectToGDPR", subject); }
void SetBelowConsentAge(bool below) { Set(&Shared::belowAge, "privacy.setBelowConsentAge", below); }
void SetUSPrivacy(const std::string& text) { Set(&Shared::usPrivacy, "privacy.setUSPrivacy", text); }
std::optional<std::string> UserConsent() { return Get(&Shared::consent); }
std::optional<std::string> USPrivacy() { return Get(&Shared::usPrivacy); }
std::optional<bool> BelowConsentAge() { return Get(&Shared::belowAge); }
} // namespace privacy

// Placements must be owned by a shared_ptr, as they are here: requestContent() and showContent()
// call shared_from_this(), which throws std::bad_weak_ptr on an object without one.
std::shared_ptr<Placement> Placement::Make(const std::string& name, const std::shared_ptr<PlacementDelegate>& delegate) {
    return std::make_shared<Placement>(name, delegate);
}

// The delegate is held weakly, so its owner must keep it alive; once it is gone, unit states still
// advance but nobody is told.
Placement::Placement(std::string name, std::weak_ptr<PlacementDelegate> delegate)
    : mName(std::move(name)), mDelegate(std::move(delegate)) {}

void Placement::requestContent() {
    Network().Record("requestContent", Value(mName));
    Network().SetState(mName, UnitState::Loading);
    const LoadOutcome outcome = Network().NextLoad(mName);
    // An unanswered request leaves the unit at Loading and the delegate unheard.
    if (!outcome.answer) return;
    std::shared_ptr<Placement> self = shared_from_this();
    Network().Deliver([self, outcome] {
        std::shared_ptr<PlacementDelegate> delegate = self->mDelegate.lock();
        if (!outcome.fill) {
            Network().SetState(self->mName, UnitState::Failed);
            if (delegate) delegate->requestDidFail(*self, Error{outcome.errorCode, outcome.errorMessage});
            return;
        }
        // The state is set before the callbacks, so a delegate asking isContentAvailable() from
        // inside them sees the result of this request.
        Network().SetState(self->mName, outcome.available ? UnitState::Ready : UnitState::Idle);
        if (!delegate) return;
        delegate->requestDidSucceed(*self);
        delegate->contentIsReady(*self);
    });
}

bool Placement::isContentAvailable() const { return Network().State(mName) == UnitState::Ready; }

void Placement::showContent(void*) {
    Network().Record("showContent", Value(mName));
    if (!isContentAvailable()) return;
    // Leaving Ready at once makes a second showContent() stop at the check above while this one is
    // still up.
    Network().SetState(mName, UnitState::Showing);
    const ShowOutcome outcome = Network().NextShow(mName);
    std::shared_ptr<Placement> self = shared_from_this();
    Network().Deliver([self, outcome] {
        std::shared_ptr<PlacementDelegate> delegate = self->mDelegate.lock();
        if (delegate && outcome.display) delegate->contentDidAppear(*self);
        // Ends the show in a further delivered task. A reward comes first, while the unit still
        // counts as Showing, and an amount of 0 gives none. Hidden is set before
        // contentDidDisappear, so a new request made from that callback is not overwritten by it.
        const auto closed = [self, outcome](bool) {
            Network().Deliver([self, outcome] {
                std::shared_ptr<PlacementDelegate> d = self->mDelegate.lock();
                if (d && outcome.rewardAmount > 0) d->didRequestReward(*self, outcome.rewardLabel, outcome.rewardAmount);
                Network().SetState(self->mName, UnitState::Hidden);
                if (d) d->contentDidDisappear(*self);
            });
        };
        if (outcome.display)
            PresentAdScreen(Network(), {"Tapjoy", "Offer wall", self->mName}, closed);
        else
            closed(false);
    });
}

namespace testing {
void SetConnected(bool connected) {
    Shared& s = State();
    std::lock_guard lock(s.mutex);
    s.connected = connected;
}
} // namespace testing

} // namespace hostkit::adsim::tapjoy
