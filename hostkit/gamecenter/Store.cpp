#include "hostkit/gamecenter/Store.h"

#include <nlohmann/json.hpp>

#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/value/JsonText.h"

#include <mutex>
#include <span>

namespace hostkit::gamecenter::detail {
namespace {

std::mutex& StoreLock() {
    static std::mutex lock;
    return lock;
}

nlohmann::json ReadLocked() {
    const std::optional<fs::Bytes> bytes = fs::ReadFile(StorePath());
    if (!bytes)
        return nlohmann::json::object();
    nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    return doc.is_object() ? doc : nlohmann::json::object();
}

} // namespace

std::string StorePath() { return fs::DataDir() + "/Library/GameCenter/store.json"; }

nlohmann::json ReadStore() {
    std::lock_guard hold(StoreLock());
    return ReadLocked();
}

void ChangeStore(const std::function<void(nlohmann::json&)>& change) {
    std::lock_guard hold(StoreLock());
    nlohmann::json doc = ReadLocked();
    change(doc);
    // A name the game reported (an achievement's, a board's) that is not
    // UTF-8 has no place in the file: the change is dropped, the file kept.
    const std::optional<std::string> text = JsonText(doc);
    if (!text) {
        log::Write(log::Stream::System, "gamecenter: a reported name is not UTF-8; not stored");
        return;
    }
    fs::MakeFolders(fs::DataDir() + "/Library/GameCenter");
    fs::WriteFileAtomic(StorePath(), std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}

} // namespace hostkit::gamecenter::detail
