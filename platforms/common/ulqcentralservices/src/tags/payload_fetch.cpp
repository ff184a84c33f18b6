#include "platforms/common/ulqcentralservices/src/tags/payload_fetch.h"

#include "platforms/common/ulqcentralservices/src/tags/tag_cache.h"

namespace ulqcentralservices {

void PayloadFetcher::fetch(std::weak_ptr<const void> owner, const std::string& tag, const std::string& payloadName,
                           const Json& descriptor, Callback callback) const {
    if (descriptor.is_null()) return;
    bool valid = false;
    const std::string path = io_cachedPayloadPath(*platform, descriptor, &valid);
    PayloadData data{payloadName, dumpJSON(descriptor), path, false};
    const std::string label = tag + ":" + payloadName;
    if (path.empty()) {
        logger->e(logPrefix + ": invalid hash " + label);
        callback("invalid payload hash", data, true);
        return;
    }
    if (valid) {
        logger->i(logPrefix + ": cache hit " + label + " -> " + path);
        callback({}, data, true);
        return;
    }
    const std::string url = descriptor.is_object() && descriptor.contains("url") && descriptor["url"].is_string()
                                ? descriptor["url"].get<std::string>()
                                : std::string();
    const std::string hash = descriptor["hash"].get<std::string>();
    logger->i(logPrefix + ": downloading " + label + " -> " + path + ", url=" + url);
    HTTPOptions options;
    options.timeoutMs = timeoutMs;
    network->downloadFileWithURL(
        url, path, &options,
        [owner = std::move(owner), platform = platform, logger = logger, label, hash, data,
         callback = std::move(callback)](const std::string& reportedPath, const NetworkError& result) mutable {
            NetworkError error = result;
            data.path = reportedPath;
            if (!error.isError()) {
                const std::string name = std::string(PAYLOADS_DIR) + "/" + hash;
                std::vector<uint8_t> bytes;
                size_t count = 0;
                if (!platform->readPrivateData(name, bytes, &count) || md5Bytes(*platform, bytes) != hash) {
                    platform->removePrivateData(platform->privateFilePath(name));
                    error = {5000, "payload hash mismatch"};
                    data.path.clear();
                }
            }
            data.downloaded = !error.isError();
            const bool alive = !owner.expired();
            if (alive) {
                if (error.isError())
                    logger->i("getPayload: failed to download " + label + ", err=" + std::to_string(error.code) +
                              " (" + error.message + ")");
                else
                    logger->i("getPayload: downloaded " + label + " -> " + data.path);
            }
            callback(error.message, data, alive);
        },
        useDownloadManager);
}

} // namespace ulqcentralservices
