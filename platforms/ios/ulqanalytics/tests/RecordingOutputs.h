/*
 * Stands in for the real outputs and keeps each saved record, along with a text line for most
 * calls, so that tests can check content and order.
 */
#pragma once

#include <string>
#include <vector>

#include "platforms/ios/ulqanalytics/UlqAnalyticsOutputs.h"

namespace ulqanalytics {

// Outputs that keep what the builder did.
class RecordingOutputs : public UlqAnalyticsOutputs {
public:
    std::vector<std::string> calls; // "save", "flush", "syncFlush", "timer 30 pgr", "error 3 40"
    std::vector<Json> records;
    std::vector<std::string> texts; // each record as it was given
    // The call is noted before the parse, so a record that is not valid JSON throws with "save" in
    // calls but nothing added to records or texts.
    void saveRecord(const std::string& record) override {
        calls.push_back("save");
        records.push_back(Json::parse(record));
        texts.push_back(record);
    }
    void flush() override { calls.push_back("flush"); }
    void syncFlush() override { calls.push_back("syncFlush"); }
    void setMaxStorageSize(uint64_t) override {}
    void scheduleTimerWithPeriod(double seconds, const std::string& id) override {
        // Whole seconds only: a period of 0.5 is noted as "timer 0".
        calls.push_back("timer " + std::to_string(static_cast<int>(seconds)) + " " + id);
    }
    void errorHappened(const UlqAnalyticsError& error, int level) override {
        calls.push_back("error " + std::to_string(error.code) + " " + std::to_string(level) + " " +
                        error.userInfo.dump());
    }
    // One entry per record, in order: "st2" if present, else "event_type", else an empty text. A
    // value that is not a string makes value() throw.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const Json& r : records)
            out.push_back(r.value("st2", r.value("event_type", "")));
        return out;
    }
};

} // namespace ulqanalytics
