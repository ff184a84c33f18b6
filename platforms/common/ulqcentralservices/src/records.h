#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platforms/common/ulqcentralservices/src/json.h"

// Value records that travel between the game, the central-services facade,
// its modules and the bus handler.
namespace ulqcentralservices {

// One write to a profile attribute; every builder returns the record so
// calls chain.
struct UpdateValueInput {
    std::string name;
    std::string colType; // "", "array", "list", "set" or "map"
    std::string mapKey;
    std::string valType; // "bool", "int", "float", "string", "timestamp"
    std::string val;     // JSON text
    std::string op;      // "insert", "increment", "upsert", "append"; "" for the default

    UpdateValueInput() = default;
    explicit UpdateValueInput(std::string attributeName) : name(std::move(attributeName)) {}

    UpdateValueInput& setVal(const std::string& type, const std::string& value);
    UpdateValueInput& valBool(bool b);
    // The value passes through a signed 32-bit integer and wraps.
    UpdateValueInput& valNumberFromInt64(int64_t n);
    UpdateValueInput& valNumberFromDouble(double x);
    UpdateValueInput& valString(const std::string& s);
    // Seconds: whole ones without a fraction.
    UpdateValueInput& valTimestampFromUnixMS(int64_t ms);
    UpdateValueInput& setOp(const std::string& operation);
    UpdateValueInput& opSetOnce() { return setOp("insert"); }
    UpdateValueInput& opIncrement() { return setOp("increment"); }
};

struct UpdateValueHelper {
    static void set(UpdateValueInput& record, const std::string& name, const std::string& colType,
                    const std::string& mapKey, const std::string& valType, const std::string& val,
                    const std::string& op);
    static const std::string& colType(const UpdateValueInput& record) { return record.colType; }
    static const std::string& mapKey(const UpdateValueInput& record) { return record.mapKey; }
    static const std::string& valType(const UpdateValueInput& record) { return record.valType; }
};

// One payload of a tag and its local file.
struct PayloadData {
    std::string name;
    std::string metadata; // JSON text
    std::string path;     // empty when not cached
    bool downloaded = false;
};

// The result of a tag lookup.
struct GetTagOutput {
    std::string set;
    std::string info;
    std::string resources;
    std::string treatments;
    std::string payloadsText;
    std::vector<PayloadData> payloads;
    bool fresh = false;
};

// What a payload callback of a tag lookup receives for each payload.
struct PayloadResult {
    std::string tag;
    std::string name;
    std::string metadata;
    std::string path;
};

// The identities a tag service needs before it may ask the server.
struct IDs {
    std::string analyticsID;
    std::string userID;
};

struct InAppMessageEvent {
    std::string evt;
    std::string id;
    std::string action;
    std::string treatments;
};

struct CustomAction {
    std::string name;
    std::map<std::string, std::string> data;
};

enum class PrivacyType : int32_t { CCPA = 1, GDPR = 2, AgeGate = 3 };

struct PrivacyResponseStatus {
    int32_t type = 0;
    int32_t applyStatus = 0;
    int32_t appliedType = 0;
    int32_t answerStatus = 0;
    int32_t ageStatus = 0;
    bool operator==(const PrivacyResponseStatus&) const = default;
};

// One profile attribute write as the profile service buffers it and the
// tag service sends it.
struct AttributeUpdate {
    std::string association; // "PPS" or "DPS"
    std::string fieldName;
    std::string mapKeyName;
    std::string fieldValue;
    std::string fieldType;
    std::string writeOperation;
    std::string requestId;
    double timestampMs = 0; // recording time while buffered, age in handed-out copies

    // Members as the tags server reads them; "mapKeyName" left out when empty.
    Json to_json() const;
};

enum class AccountAction : int32_t { Query = 0, Delete = 1, CancelDelete = 2 };

struct AccountStatus {
    std::string status;
    int32_t code = 0;
    std::string message;
    std::map<std::string, std::string> details;
};

// The useful content of a server reply.
struct CommonResponse {
    Json data;
};

// The outcome of a request: 0 (or 2000) on success, else an error code.
struct NetworkError {
    int64_t code = 0;
    std::string message;
    bool isError() const { return code != 0 && code != 2000; }
};

} // namespace ulqcentralservices
