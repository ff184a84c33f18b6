#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/central_services.h"
#include "platforms/common/ulqcentralservices/tests/FakePlatform.h"

// Stand-in modules for the facade: each records the calls it receives as
// text lines in one shared journal, so a test reads the order across modules.
namespace ulqcentralservices::testing {

// The lock lets modules write on one thread while a test reads on another. It covers one method at
// a time, so a line added between Lines and Clear would be dropped unread; let the work under test
// finish before that pair of calls.
class Journal {
public:
    void Add(std::string line) {
        std::lock_guard lock(mMutex);
        mLines.push_back(std::move(line));
    }
    // Returns a copy, so the caller can go through it while modules add more lines.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mMutex);
        return mLines;
    }
    void Clear() {
        std::lock_guard lock(mMutex);
        mLines.clear();
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

// A platform with a working string store, property stores and device facts.
class StorePlatform : public FakePlatform {
public:
    std::string platformName() const override { return "ios"; }
    // Looks up each property under store and key joined by an underscore: key "age" of store
    // "user" is "user_age". Keys not found are skipped, so out gets no empty entry that could pass
    // for a stored value.
    void readProperties(const std::string& store, const std::vector<std::string>& keys,
                        std::map<std::string, std::string>& out) override {
        std::lock_guard lock(mutex);
        for (const std::string& key : keys) {
            const auto found = properties.find(store + "_" + key);
            if (found != properties.end()) out[key] = found->second;
        }
    }
    // Merges into the map: keys in values are overwritten, others stay. The joined name must match
    // the one readProperties builds, or written values could not be read back.
    void writeProperties(const std::string& store, const std::map<std::string, std::string>& values) override {
        std::lock_guard lock(mutex);
        for (const auto& [key, value] : values) properties[store + "_" + key] = value;
    }
    // An unset key reads as an empty string, just like a key stored with empty text.
    std::string getFromStringStore(StringStoreKey key) const override {
        std::lock_guard lock(mutex);
        const auto found = strings.find(key);
        return found == strings.end() ? std::string() : found->second;
    }
    void setToStringStore(StringStoreKey key, const std::string& value) override {
        std::lock_guard lock(mutex);
        strings[key] = value;
    }
    // Returns a copy without taking the lock, so a test should fill device before other threads
    // can ask for it.
    DeviceInfo getDeviceInfo() const override { return device; }
    // Keeps the latest callback and never calls it; a test that wants an application event invokes
    // applicationEvent itself.
    void registerApplicationEvent(TextCallback callback) override { applicationEvent = std::move(callback); }
    void openURL(const std::string& url) override {
        std::lock_guard lock(mutex);
        opened.push_back(url);
    }

    // Open to tests, to be filled beforehand or inspected afterwards. The keys are the joined
    // names, so a test presetting a value must include the store prefix.
    std::map<std::string, std::string> properties;
    std::map<StringStoreKey, std::string> strings;
    DeviceInfo device;
    TextCallback applicationEvent;
    std::vector<std::string> opened;
};

class ProfileStandIn : public IProfileServiceExt {
public:
    explicit ProfileStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void setValue(const std::string& n, const std::string& v, const std::string& t, const std::string& o) override {
        journal->Add("profile.setValue " + n + " " + v + " " + t + " " + o);
    }
    // The three-argument overloads leave no line, so the journal cannot show that one was called.
    // Only the form above, which also takes an operation, is recorded.
    void setValue(const std::string&, const std::string&, const std::string&) override {}
    void setValue(const std::string&, int, const std::string&) override {}
    void setValue(const std::string&, double, const std::string&) override {}
    void setValue(const std::string&, bool, const std::string&) override {}
    void updateValue(const UpdateValueInput& in) override { journal->Add("profile.updateValue " + Text(in)); }
    void start(std::weak_ptr<IInternalCallback>) override { journal->Add("profile.start"); }
    // Puts "device" or "user" in front of the fields, which the one-argument form does not, so the
    // line also tells which overload was used.
    void updateValue(const UpdateValueInput& in, bool device) override {
        journal->Add(std::string("profile.updateValue ") + (device ? "device " : "user ") + Text(in));
    }
    std::vector<AttributeUpdate> getRealtimeAttributeUpdates() override { return {}; }
    size_t realtimeAttributeUpdateCount() override { return 0; }
    bool isRealTimeAttributeTracked(const std::string&) override { return false; }
    // The reference is mutable, but nothing is changed. Empty fields stay visible as extra blanks:
    // value 1 without a map key reads "1  increment".
    void recordAnalyticsRequest(AttributeUpdate& u) override {
        journal->Add("profile.recordAnalyticsRequest " + u.association + " " + u.fieldName + " " + u.fieldType + " " +
                     u.fieldValue + " " + u.mapKeyName + " " + u.writeOperation + " " + u.requestId);
    }
    void setUsingTagV2(bool) override {}
    // Joins the six fields with single blanks and keeps empty ones, so position identifies the
    // field. Name n, value type int and value 2 give "n   int 2 ", the last blank standing before
    // an empty op.
    static std::string Text(const UpdateValueInput& in) {
        return in.name + " " + in.colType + " " + in.mapKey + " " + in.valType + " " + in.val + " " + in.op;
    }
    std::shared_ptr<Journal> journal;
};

// Tag lookups are answered by the test: each getTagRaw is held until Answer.
class TagsStandIn : public ITagsExt {
public:
    explicit TagsStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    // Both callbacks are dropped, so this lookup never completes, unlike getTagRaw, whose callback
    // is kept for Answer.
    void getTag(const std::string& name, const std::string& def, ValueCallback, PayloadCallback) override {
        journal->Add("tags.getTag " + name + " " + def);
    }
    void start(std::shared_ptr<Scheduler>, std::weak_ptr<IInternalCallback>) override { journal->Add("tags.start"); }
    void getTagRaw(const std::string& name, const std::string& def, RawCallback cb) override {
        journal->Add("tags.getTagRaw " + name + " " + def);
        // Guards held, which Answer may search from another thread. The journal has its own lock
        // and is written before this one is taken, so the two are never nested.
        std::lock_guard lock(mutex);
        held.emplace_back(name, std::move(cb));
    }
    // Answers on the spot with the default as the tag and leaves the other fields of out as the
    // caller set them. A const method can still write the journal, since constness covers the
    // pointer and not the object behind it.
    void io_getTagLocally(GetTagOutput& out, const std::string& name, const std::string& def) const override {
        journal->Add("tags.io_getTagLocally " + name + " " + def);
        out.set = def;
    }
    void setUserID(const std::string& id) override { journal->Add("tags.setUserID " + id); }
    void setAnalyticsID(const std::string& id) override { journal->Add("tags.setAnalyticsID " + id); }
    // Answers the oldest held lookup of the tag; false when none is held.
    bool Answer(const std::string& name, const GetTagOutput& out) {
        RawCallback cb;
        {
            // This scope releases the lock before the callback runs. A callback that asks for
            // another tag enters getTagRaw again, and locking the same non-recursive mutex there
            // would deadlock.
            std::lock_guard lock(mutex);
            // getTagRaw appends, so front to back is oldest first. With T, U, T held, an answer
            // for T takes the first entry and leaves U, T. The loop must end after erase, which
            // invalidates the iterator.
            for (auto it = held.begin(); it != held.end(); ++it)
                if (it->first == name) {
                    cb = std::move(it->second);
                    held.erase(it);
                    break;
                }
        }
        // Also reached for an entry held with an empty callback: it has been removed, yet the
        // result is false.
        if (!cb) return false;
        cb(out);
        return true;
    }
    std::shared_ptr<Journal> journal;
    std::mutex mutex;
    std::vector<std::pair<std::string, RawCallback>> held;
};

// Form overrides and the callback are ignored, so this module never reports back on its own, and
// both UI queries answer no.
class ConsentStandIn : public IConsentExt {
public:
    explicit ConsentStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void consentFormOverrides(const std::map<std::string, std::string>&) override {}
    void setCallback(std::shared_ptr<Callback>) override {}
    void show(const std::string& where) override { journal->Add("consent.show " + where); }
    bool isSettingsUIInteractable() override { return false; }
    bool isInternalTargetedAdsUIInteractable() override { return false; }
    void start(std::weak_ptr<IInternalCallback>) override { journal->Add("consent.start"); }
    void onUserIDChanged() override { journal->Add("consent.onUserIDChanged"); }
    void setNewInstallStatus(bool on) override { journal->Add(std::string("consent.newInstall ") + (on ? "1" : "0")); }
    void setSupressionRules(const std::map<std::string, std::string>& rules) override {
        // std::map iterates in key order, so the line does not depend on insertion order: rules
        // b=2 and a=1 give "consent.setSupressionRules a=1 b=2".
        std::string line = "consent.setSupressionRules";
        for (const auto& [k, v] : rules) line += " " + k + "=" + v;
        journal->Add(line);
    }
    std::shared_ptr<Journal> journal;
};

// PIN requests and state checks are swallowed without running their callbacks, so code that waits
// for a result gets none. Only start and the user ID are recorded.
class EVSStandIn : public IEVSExt {
public:
    explicit EVSStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void requestPin(const std::string&, Callback) override {}
    void verifyPin(const std::string&, const std::string&, Callback) override {}
    void checkState(Callback) override {}
    void start(std::weak_ptr<IInternalCallback>) override { journal->Add("evs.start"); }
    void setUserID(const std::string& id) override { journal->Add("evs.setUserID " + id); }
    std::shared_ptr<Journal> journal;
};

class UlqIDStandIn : public IUlqIDExt {
public:
    explicit UlqIDStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    // An empty value leaves a trailing blank, as in "ulqid.addIdentity email ", and expected lines
    // must include it.
    void addIdentity(const std::string& k, const std::string& v) override { journal->Add("ulqid.addIdentity " + k + " " + v); }
    void start(std::weak_ptr<IInternalCallback>) override { journal->Add("ulqid.start"); }
    void crossPromoAccountLink(const std::string& b, const std::string& u) override {
        journal->Add("ulqid.crossPromoAccountLink " + b + " " + u);
    }
    std::shared_ptr<Journal> journal;
};

class AccountStandIn : public IAccountExt {
public:
    explicit AccountStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    // Neither recorded nor answered; the callback never runs.
    void requestAccountOperation(AccountAction, Callback, const std::map<std::string, std::string>&) override {}
    void setUserID(const std::string& id) override { journal->Add("account.setUserID " + id); }
    void setAnalyticsID(const std::string& id) override { journal->Add("account.setAnalyticsID " + id); }
    std::shared_ptr<Journal> journal;
};

class PaymentStandIn : public IAlternativePayment {
public:
    explicit PaymentStandIn(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void start(std::weak_ptr<IInternalCallback>) override { journal->Add("payment.start"); }
    void setUserID(const std::string& id) override { journal->Add("payment.setUserID " + id); }
    void setAnalyticsID(const std::string& id) override { journal->Add("payment.setAnalyticsID " + id); }
    void onPause() override { journal->Add("payment.onPause"); }
    void onResume() override { journal->Add("payment.onResume"); }
    // Logs the entire object as JSON text, so a test can see that the payload was passed on whole.
    void updateRevenueReportingStatus(const Json& status) override {
        journal->Add("payment.updateRevenueReportingStatus " + dumpJSON(status));
    }
    std::shared_ptr<Journal> journal;
};

// Answers every query at once with what the test set.
class RevIDStandIn : public IRevIDService {
public:
    void queryRevID(const std::string& userID, bool alias, const std::string& revID, Callback cb) override {
        // This list has no lock, unlike the journal: read it only after the query, or the bus
        // delivery that makes it, has finished. User u with alias and ID R gives "u 1 R".
        asked.push_back(userID + " " + (alias ? "1" : "0") + " " + revID);
        // Runs inside the query, on the caller's thread. The answer is passed even when error is
        // set, so the receiver has to look at error first.
        if (cb) cb(error, answer, "android");
    }
    std::vector<std::string> asked;
    std::string error, answer = "R2";
};

// Records the facade's reports in the journal as "cb.<operation> ...".
class JournalCallback : public IInternalCallback {
public:
    explicit JournalCallback(std::shared_ptr<Journal> j) : journal(std::move(j)) {}
    void onStart() override { journal->Add("cb.onStart"); }
    void onDestroy() override { journal->Add("cb.onDestroy"); }
    void onSetUserID(const std::string& id) override { journal->Add("cb.onSetUserID " + id); }
    // The empty overrides in this class leave no trace, so the absence of a line for such a report
    // proves nothing.
    void onUpdateValue(const std::string&, bool, const std::string&, const std::string&, const std::string&,
                       const std::string&, const std::string&, const std::string&) override {}
    void onUpdatePPSValueWithoutUserID(const std::string&, const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&) override {}
    void onTagReceived(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void onPayloadDownloaded(const std::string&, const std::string&) override {}
    void onPreload() override { journal->Add("cb.onPreload"); }
    // Of the device facts only the tier is kept; a tier of 2 gives "cb.onDeviceInfo 2".
    void onDeviceInfo(const DeviceInfo& info) override {
        journal->Add("cb.onDeviceInfo " + std::to_string(info.deviceTier));
    }
    void onConsentStatusUpdated(bool, bool, bool, bool, bool, bool, bool, int32_t, bool, bool, bool, bool,
                                const std::string&, bool) override {}
    void onConsentEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                        const Json&) override {}
    void userAgedUp() override {}
    void onAgeEvent(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&) override {}
    void forcedAgeComplete() override {}
    void updateQoTargetedMarketing(bool) override {}
    void onInAppMessageShown(const InAppMessageEvent& e) override { journal->Add("cb.shown " + Text(e)); }
    void onInAppMessageClicked(const InAppMessageEvent& e) override { journal->Add("cb.clicked " + Text(e)); }
    void onInAppMessageDismissed(const InAppMessageEvent& e) override { journal->Add("cb.dismissed " + Text(e)); }
    void onInAppMessageEventTimedOut(const InAppMessageEvent& e) override { journal->Add("cb.timedOut " + Text(e)); }
    void onMarketingIAMDismissed(const std::string& e, const std::string& c, const std::string& t) override {
        journal->Add("cb.marketingDismissed " + e + " " + c + " " + t);
    }
    void onMarketingIAMClicked(const std::string& e, const std::string& c, const std::string& t) override {
        journal->Add("cb.marketingClicked " + e + " " + c + " " + t);
    }
    void onMarketingIAMShown(const std::string& e, const std::string& c, const std::string& t) override {
        journal->Add("cb.marketingShown " + e + " " + c + " " + t);
    }
    void onInternalEvent(const std::string& event, const std::string& id, const std::string& channel,
                         const std::string& action, const TextMap& data) override {
        // No blank is written before Text(data), because Text starts each pair with its own.
        journal->Add("cb.internal " + event + " " + id + " " + channel + " " + action + Text(data));
    }
    void onRequestEmailPin(const std::string&) override {}
    void logCrosspromoImpressionWithData(const std::string& placement, const TextMap& data) override {
        journal->Add("cb.crosspromoImpression " + placement + Text(data));
    }
    // The unnamed arguments and the action's data are left out of the line, so a test cannot check
    // them through the journal.
    void requestTargetSchemeVerification(const std::string& placement, const std::string& url, const std::string&,
                                         const std::string& evt, const std::string& id, const CustomAction& action,
                                         const std::string&) override {
        journal->Add("cb.verify " + placement + " " + url + " " + evt + " " + id + " " + action.name);
    }
    void addIdentity(const std::string&, const std::string&) override {}
    void crossPromoAccountLink(const std::string&, const std::string&) override {}
    void trackRevenue(const std::string&, const std::string&, const std::string&, const std::string&, double,
                      const std::string&, double, const std::string&, int32_t, const std::string&) override {}
    void trackOfferWallRevenue(const std::string&, const std::string&, double) override {}

    static std::string Text(const InAppMessageEvent& e) { return e.evt + " " + e.id + " " + e.action + " " + e.treatments; }
    // Each pair brings its own leading blank: x mapped to 1 gives " x=1", and an empty map gives
    // nothing.
    static std::string Text(const TextMap& data) {
        std::string out;
        for (const auto& [k, v] : data) out += " " + k + "=" + v;
        return out;
    }
    std::shared_ptr<Journal> journal;
};

// The facade over stand-in modules.
struct FacadeParts {
    // Has to stay ahead of the modules: their initializers copy this pointer, and members are
    // initialized in declaration order.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<StorePlatform> platform = std::make_shared<StorePlatform>();
    std::shared_ptr<ProfileStandIn> profile = std::make_shared<ProfileStandIn>(journal);
    std::shared_ptr<TagsStandIn> tags = std::make_shared<TagsStandIn>(journal);
    std::shared_ptr<ConsentStandIn> consent = std::make_shared<ConsentStandIn>(journal);
    // Takes no journal; its queries are found in asked.
    std::shared_ptr<RevIDStandIn> revID = std::make_shared<RevIDStandIn>();
    std::shared_ptr<EVSStandIn> evs = std::make_shared<EVSStandIn>(journal);
    std::shared_ptr<UlqIDStandIn> ulqID = std::make_shared<UlqIDStandIn>(journal);
    std::shared_ptr<AccountStandIn> account = std::make_shared<AccountStandIn>(journal);
    std::shared_ptr<PaymentStandIn> payment = std::make_shared<PaymentStandIn>(journal);

    // Facades made from the same parts share modules and journal. The struct keeps its own
    // references, so a test can steer the modules while the facade runs and inspect them after it
    // is gone.
    std::shared_ptr<UlqCentralServices> Make(const LoggerConfig& loggerConfig, double handleTimeout = 2.0,
                                             bool grandFathering = false) {
        return std::make_shared<UlqCentralServices>(loggerConfig, platform, profile, tags, consent, revID, evs, ulqID,
                                                    account, payment, handleTimeout, grandFathering);
    }
};

} // namespace ulqcentralservices::testing
