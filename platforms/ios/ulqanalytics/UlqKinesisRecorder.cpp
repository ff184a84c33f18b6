#include "platforms/ios/ulqanalytics/UlqKinesisRecorder.h"

#include "hostkit/crypto/Crypto.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/value/Value.h"
#include "platforms/ios/ulqanalytics/UlqAnalyticsLog.h"
#include "platforms/ios/ulqanalytics/UlqCognitoCredentials.h"
#include "platforms/ios/ulqanalytics/UlqTransportHttp.h"

namespace ulqanalytics {

std::shared_ptr<UlqKinesisRecorder> UlqKinesisRecorder::defaultRecorder() {
    static std::mutex mutex;
    static std::weak_ptr<UlqKinesisRecorder> shared;
    std::lock_guard lock(mutex);
    std::shared_ptr<UlqKinesisRecorder> recorder = shared.lock();
    if (!recorder) {
        recorder = std::make_shared<UlqKinesisRecorder>(hostkit::fs::CachesDir() + "/ulqanalytics-kinesis");
        shared = recorder;
    }
    return recorder;
}

UlqKinesisRecorder::UlqKinesisRecorder(std::string folder) : mStore(std::move(folder)) {}

bool UlqKinesisRecorder::saveRecord(const std::string& data, const std::string& streamName) {
    return mStore.save(streamName, data);
}

void UlqKinesisRecorder::setDiskByteLimit(uint64_t bytes) { mStore.setLimit(bytes); }

bool UlqKinesisRecorder::submitAllRecords() {
    std::lock_guard lock(mSubmitMutex);
    const uint64_t upTo = mStore.nextId();
    bool all = true;
    for (const std::string& stream : mStore.streams()) {
        while (true) {
            const std::vector<StoredRecord> batch = mStore.front(stream, upTo, kBatchRecords, kBatchBytes);
            if (batch.empty())
                break;
            const std::optional<std::vector<uint64_t>> taken = putRecords(stream, batch);
            if (!taken)
                return false; // the service failed: everything stays
            mStore.remove(stream, *taken);
            if (taken->size() != batch.size()) {
                all = false; // refused records wait for the next submit
                break;
            }
        }
    }
    return all;
}

std::optional<std::vector<uint64_t>> UlqKinesisRecorder::putRecords(const std::string& stream,
                                                                    const std::vector<StoredRecord>& batch) {
    const std::shared_ptr<const UlqAwsServiceConfiguration> config = UlqAws_defaultServiceConfiguration();
    const std::string endpoint = hostkit::settings::Get("ulqanalytics.streamEndpoint", "");
    if (!config || !config->credentialsProvider || endpoint.empty())
        return std::nullopt;
    Json records = Json::array();
    for (const StoredRecord& r : batch)
        records.push_back({{"Data", hostkit::EncodeBase64(hostkit::Bytes(r.data.begin(), r.data.end()))},
                           {"PartitionKey", std::to_string(r.savedMs) + "-" + std::to_string(r.id)}});
    const std::string body = Json{{"StreamName", stream}, {"Records", std::move(records)}}.dump();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::optional<UlqAwsCredentials> credentials = config->credentialsProvider->credentials();
        if (!credentials)
            return std::nullopt;
        const UlqTransportReply reply =
            UlqTransport_post(endpoint, body, config->credentialsProvider->regionName(),
                              {{"X-Ulq-Identity", credentials->identityId},
                               {"X-Ulq-Access-Key", credentials->accessKeyId},
                               {"X-Ulq-Session-Token", credentials->sessionToken},
                               {"X-Ulq-Signature", hostkit::crypto::Hex(hostkit::crypto::HmacSha256(
                                                       credentials->secretKey, body))}});
        const std::string type =
            reply.body ? UlqAnalyticsConfigUtil::getString(*reply.body, "__type").value_or("") : "";
        if (type == "ExpiredTokenException" && attempt == 0) {
            config->credentialsProvider->invalidate();
            continue;
        }
        if (reply.status != 200 || !reply.body)
            return std::nullopt;
        const std::optional<Json> results = UlqAnalyticsConfigUtil::getArray(*reply.body, "Records");
        if (!results || results->size() != batch.size())
            return std::nullopt; // a reply that does not match the batch proves nothing
        std::vector<uint64_t> taken;
        for (size_t i = 0; i < batch.size(); ++i)
            if ((*results)[i].is_object() && !(*results)[i].contains("ErrorCode"))
                taken.push_back(batch[i].id);
        return taken;
    }
    return std::nullopt;
}

} // namespace ulqanalytics
