#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string_view>

#include "framework/platform/ios/app/ViloBehaviorControlCache.h"
#include "game/services/Qv3BehaviorControl.h"
#include "hostkit/net/Net.h"

namespace Vilo {

// The behaviour control's document: the cached copy read at start-up, the
// download of a fresh one when the cache is due, and the lookups the getters
// make in whichever is newest.
class Qv3BehaviorControl::Qv3BehaviorControlImpl {
public:
    // Without loading, the impl has no document and answers nothing.
    explicit Qv3BehaviorControlImpl(bool load);
    ~Qv3BehaviorControlImpl();
    Qv3BehaviorControlImpl(const Qv3BehaviorControlImpl&) = delete;
    Qv3BehaviorControlImpl& operator=(const Qv3BehaviorControlImpl&) = delete;

    // The value at the path times factor, truncated toward zero: from a JSON
    // number or a text that is one number. Nothing when absent, not numeric,
    // or when the product is not finite or does not fit an int.
    std::optional<int> GetScaled(std::string_view path, double factor) const;
    // The same for a key below the object at the path.
    std::optional<int> GetScaled(std::string_view path, std::string_view key, double factor) const;

private:
    // The document of this process's download, else the cached one.
    const nlohmann::json* GetData() const;
    // The value at a "/"-separated key path of the document in use; nothing
    // without a document, for a missing key or for a step that is not an
    // object.
    const nlohmann::json* GetValueByPath(std::string_view path) const;
    void LoadLocalData();
    void LoadRemoteData();
    void DownloadFinished(BehaviorControlCache::Download download);

    std::shared_ptr<const nlohmann::json> mLocalData;
    std::shared_ptr<const nlohmann::json> mRemoteData;
    hostkit::net::Transfer mLoader;
};

} // namespace Vilo
