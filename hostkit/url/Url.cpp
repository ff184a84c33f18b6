#include "hostkit/url/Url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <optional>
#include <nlohmann/json.hpp>

#include "hostkit/host/Mode.h"
#include "hostkit/record/Record.h"
#include "hostkit/settings/SettingsJson.h"
#include "hostkit/toast/Toast.h"
#include "hostkit/ui/Ui.h"

extern char** environ;

namespace hostkit::url {

namespace {

// The scheme in lower case, or empty when the address has none.
std::string Scheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

bool SchemeInstalled(const std::string& scheme) {
    if (scheme.empty()) return false;
    std::optional<nlohmann::json> schemes = settings::Find("url.installedSchemes");
    if (!schemes || !schemes->is_array()) return scheme == "http" || scheme == "https" || scheme == "mailto";
    for (const nlohmann::json& entry : *schemes)
        if (entry.is_string() && entry.get<std::string>() == scheme) return true;
    return false;
}

// Hands a web or mail address to the desktop's opener, without a shell;
// answers whether the opener started.
bool Launch(const std::string& url) {
    const std::string scheme = Scheme(url);
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    waitpid(pid, nullptr, WNOHANG);
    return true;
}

// Where no opener runs the player is told in a toast what would open. It
// stands at the top of the screen, over the top edge of the game's panels
// rather than over what they hold, narrow enough to leave their corners (a
// close button) clear, and shows an address whole on its own line.
void SayWhatWouldOpen(const std::string& text) {
    toast::Style style;
    style.widthFraction = 0.6f;
    style.top = 4;
    style.wholeLines = true;
    toast::Show(text, style);
}

} // namespace

bool CanOpen(const std::string& url) {
    const bool answer = SchemeInstalled(Scheme(url));
    record::Add("url", "CanOpen", Value(Dict{{"url", Value(url)}, {"answer", Value(answer)}}));
    return answer;
}

void Open(const std::string& url, const std::function<void(bool)>& done) {
    const bool opened = SchemeInstalled(Scheme(url)) && settings::Get("url.openResult", true);
    record::Add("url", "Open", Value(Dict{{"url", Value(url)}, {"answer", Value(opened)}}));
    // Where no opener runs, the player still sees where the address would go.
    if (opened && !(settings::Get("url.launch", false) && !host::Headless() && Launch(url)))
        SayWhatWouldOpen("Nothing opens links here. This one goes to\n" + url);
    if (done) done(opened);
}

void OpenAppSettings() { record::Add("url", "OpenAppSettings"); }

namespace {
// The desktop has no review prompt: the player sees that one was asked for.
void SayReviewPrompt() { SayWhatWouldOpen("The App Store's rating prompt would show here"); }
} // namespace

void RequestReview() {
    record::Add("url", "RequestReview");
    SayReviewPrompt();
}

void RequestReviewInScene(const ui::Window& window) {
    record::Add("url", "RequestReviewInScene", Value(Dict{{"window", Value(window.name)}}));
    SayReviewPrompt();
}

} // namespace hostkit::url
