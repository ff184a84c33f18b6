#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platforms/ios/ulqanalytics/UlqKinesisStore.h"

// The stream transport's recorder, standing in for the transport SDK's
// Kinesis recorder: records are saved per stream in a durable store in the
// caches folder and sent in batches to the stream endpoint (host setting
// "ulqanalytics.streamEndpoint") with the default configuration's
// credentials. A batch is a JSON object {"StreamName", "Records": [{"Data":
// Base64 of the record, "PartitionKey"}]}; it carries the identity and access
// key and a signature: the hexadecimal HMAC-SHA256 of the body made with the
// temporary secret. The reply holds one result per record; records the
// server refuses stay for the next submit, as does everything after a
// failed request.
namespace ulqanalytics {

class UlqKinesisRecorder {
public:
    // The process's shared recorder, made on first use over the caches
    // folder; it lives as long as someone holds it.
    static std::shared_ptr<UlqKinesisRecorder> defaultRecorder();

    explicit UlqKinesisRecorder(std::string folder);

    // Stores the record durably; false when it could not be stored.
    bool saveRecord(const std::string& data, const std::string& streamName);
    // Sends every record saved before the call; true when all of them went.
    // Submits run one at a time.
    bool submitAllRecords();
    void setDiskByteLimit(uint64_t bytes);

    UlqKinesisStore& store() { return mStore; }

    static constexpr size_t kBatchRecords = 500;
    static constexpr size_t kBatchBytes = 4u << 20;

private:
    // The ids of the batch's records the server took; nothing on a failed request.
    std::optional<std::vector<uint64_t>> putRecords(const std::string& stream, const std::vector<StoredRecord>& batch);

    UlqKinesisStore mStore;
    std::mutex mSubmitMutex;
};

} // namespace ulqanalytics
