#include "hostkit/privacy/Privacy.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <nlohmann/json.hpp>

#include "hostkit/bundle/Bundle.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/ui/Prompt.h"

namespace hostkit::privacy {
namespace {

constexpr const char* kService = "sim.privacy";

struct State {
    std::mutex mutex;
    bool answerRead = false; // the stored answer has been looked for
    std::optional<int> trackingAnswer;
    bool formAnswered = false;
};

State& S() {
    static State* state = new State;
    return *state;
}

// The player's answer to the tracking question stays in the data folder, as
// the system keeps it per app: {"status": 2} or {"status": 3}. It is first
// read as the libraries start, before the program has accepted its
// arguments: reading leaves the data folder as it is.
std::string TrackingAnswerFolder(const std::string& data) { return data + "/Library/Privacy"; }
std::string TrackingAnswerPath(const std::string& data) { return TrackingAnswerFolder(data) + "/tracking.json"; }

std::optional<int> ReadTrackingAnswer() {
    const std::optional<fs::Bytes> bytes = fs::ReadFile(TrackingAnswerPath(fs::DataDirForReading()));
    if (!bytes) return std::nullopt;
    const nlohmann::json stored = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    const auto status = stored.is_object() ? stored.find("status") : stored.end();
    if (stored.is_object() && status != stored.end() && (*status == 2 || *status == 3)) return status->get<int>();
    log::Write(log::Stream::Err, "privacy: the stored tracking answer is damaged; the question is asked again");
    return std::nullopt;
}

void StoreTrackingAnswer(int status) {
    const std::string text = nlohmann::json{{"status", status}}.dump();
    const std::string data = fs::DataDir();
    fs::Status written = fs::MakeFolders(TrackingAnswerFolder(data));
    if (written)
        written = fs::WriteFileAtomic(TrackingAnswerPath(data), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    if (!written)
        log::Write(log::Stream::Err, "privacy: the tracking answer could not be stored; it holds until the app ends");
}

// The status: the answer given (in this run or stored by an earlier one),
// else the device's own, "privacy.att". Under the lock.
int StatusLocked() {
    if (!S().answerRead) {
        S().answerRead = true;
        S().trackingAnswer = ReadTrackingAnswer();
    }
    return S().trackingAnswer.value_or(int(settings::Get<int64_t>("privacy.att", 0)));
}

bool InRegion() { return settings::Get("privacy.cmpRegion", false); }

std::optional<FormError> ConfiguredError() {
    const std::string text = settings::Get("privacy.cmpError", "");
    if (text.empty()) return std::nullopt;
    return FormError{1, text};
}

void Complete(FormDone done, std::optional<FormError> error) {
    if (done) dispatch::Main().Async([done = std::move(done), error] { done(error); });
}

void ShowForm(const char* name, FormDone done) {
    record::Add(kService, name);
    if (auto error = ConfiguredError()) return Complete(std::move(done), error);
    if (InRegion()) {
        if (auto answers = settings::Find("privacy.cmpAnswers"); answers && answers->is_object()) {
            prefs::Domain* standard = prefs::Open("standard");
            for (const auto& [key, value] : answers->items())
                if (standard && value.is_string()) standard->Set(key, prefs::Value(value.get<std::string>()));
        }
        std::lock_guard lock(S().mutex);
        S().formAnswered = true;
    }
    Complete(std::move(done), std::nullopt);
}

} // namespace

bool TrackingFrameworkPresent() { return settings::Get("privacy.attPresent", true); }

bool TrackingUsageDescribed() { return settings::Get("privacy.attUsageDescription", true); }

int TrackingAuthorizationStatus() {
    std::lock_guard lock(S().mutex);
    return StatusLocked();
}

void RequestTrackingAuthorization(std::function<void(int status)> done) {
    record::Add(kService, "RequestTracking");
    int status;
    {
        std::lock_guard lock(S().mutex);
        status = StatusLocked();
    }
    const auto answer = [done = std::move(done)](int given, bool asked) {
        {
            std::lock_guard lock(S().mutex);
            S().trackingAnswer = given;
        }
        if (asked) StoreTrackingAnswer(given);
        if (done) dispatch::Global().Async([done, given] { done(given); });
    };
    if (status != 0) {
        answer(status, false);
        return;
    }
    // Not determined: the question is asked, and the player answers it.
    // "privacy.attAnswer" is the answer a script gives in the player's place
    // (3 allow, 2 not to track; any other status is the device's own, with
    // no question); without it, or with "player", the player answers.
    const std::optional<nlohmann::json> setting = settings::Find("privacy.attAnswer");
    std::optional<int> scripted;
    if (setting && setting->is_number_integer()) scripted = setting->get<int>();
    if (scripted && *scripted != 2 && *scripted != 3) {
        answer(*scripted, false);
        return;
    }
    dispatch::Main().Async([answer, scripted] {
        const std::string app = bundle::Info("CFBundleDisplayName").value_or(Value("This app")).AsText("This app");
        ui::AskPlayer("Allow \u201c" + app + "\u201d to track your activity across other "
                      "companies\u2019 apps and websites?",
                      "Your data will be used to deliver personalised ads to you.",
                      {"Ask App Not to Track", "Allow"},
                      scripted ? std::optional<int>(*scripted == 3 ? 1 : 0) : std::nullopt,
                      [answer](int index) { answer(index == 1 ? 3 : 2, true); });
    });
}

std::string AdvertisingIdentifier() {
    // As on the device: until tracking is authorised every app reads zeros.
    static const std::string kZeros = "00000000-0000-0000-0000-000000000000";
    if (TrackingAuthorizationStatus() != 3) return kZeros;
    std::string id = settings::Get("privacy.idfa", kZeros);
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return id;
}

void RequestConsentInfoUpdate(bool underAge, FormDone done) {
    record::Add(kService, "RequestConsentInfoUpdate", Dict{{"underAge", underAge}});
    Complete(std::move(done), ConfiguredError());
}

int ConsentStatus() {
    if (!InRegion()) return 2;
    std::lock_guard lock(S().mutex);
    return S().formAnswered ? 3 : 1;
}

int PrivacyOptionsRequirementStatus() { return InRegion() ? 1 : 2; }

void LoadAndPresentIfRequired(FormDone done) { ShowForm("LoadAndPresentIfRequired", std::move(done)); }

void PresentPrivacyOptionsForm(FormDone done) { ShowForm("PresentPrivacyOptionsForm", std::move(done)); }

namespace testing {

void Reset() {
    std::lock_guard lock(S().mutex);
    S().answerRead = false;
    S().trackingAnswer.reset();
    S().formAnswered = false;
}

void Uninstall() {
    Reset();
    fs::Remove(TrackingAnswerPath(fs::DataDirForReading()));
}

} // namespace testing

} // namespace hostkit::privacy
