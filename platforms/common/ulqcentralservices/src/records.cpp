#include "platforms/common/ulqcentralservices/src/records.h"

namespace ulqcentralservices {

UpdateValueInput& UpdateValueInput::setVal(const std::string& type, const std::string& value) {
    valType = type;
    val = value;
    return *this;
}

UpdateValueInput& UpdateValueInput::valBool(bool b) { return setVal("bool", b ? "true" : "false"); }

UpdateValueInput& UpdateValueInput::valNumberFromInt64(int64_t n) {
    return setVal("int", std::to_string(int32_t(uint32_t(uint64_t(n)))));
}

UpdateValueInput& UpdateValueInput::valNumberFromDouble(double x) { return setVal("float", dumpJSON(Json(x))); }

UpdateValueInput& UpdateValueInput::valString(const std::string& s) { return setVal("string", s); }

UpdateValueInput& UpdateValueInput::valTimestampFromUnixMS(int64_t ms) {
    if (ms % 1000 == 0) valNumberFromInt64(ms / 1000);
    else valNumberFromDouble(double(ms) / 1000.0);
    valType = "timestamp";
    return *this;
}

UpdateValueInput& UpdateValueInput::setOp(const std::string& operation) {
    op = operation;
    return *this;
}

void UpdateValueHelper::set(UpdateValueInput& record, const std::string& name, const std::string& colType,
                            const std::string& mapKey, const std::string& valType, const std::string& val,
                            const std::string& op) {
    record.name = name;
    record.colType = colType;
    record.mapKey = mapKey;
    record.valType = valType;
    record.val = val;
    record.op = op;
}

Json AttributeUpdate::to_json() const {
    Json out = {{"association", association}, {"fieldName", fieldName},     {"fieldType", fieldType},
                {"fieldValue", fieldValue},   {"requestAgeMillis", timestampMs}, {"requestId", requestId},
                {"writeOperation", writeOperation}};
    if (!mapKeyName.empty()) out["mapKeyName"] = mapKeyName;
    return out;
}

} // namespace ulqcentralservices
