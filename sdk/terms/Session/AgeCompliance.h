#pragma once

#include "Session/StoreRecord.h"

#include <cstdint>
#include <memory>
#include <string>

namespace terms {

class DataStore;

// Whether the user is under or over the age the compliance level asks for:
// 0 "unknown", 1 "under", 2 "over".
class AgeCompliance : public StoreRecord {
public:
    static constexpr const char* kClassName = "AgeCompliance";

    explicit AgeCompliance(uint64_t type = 0) : type(type) {}
    static std::shared_ptr<AgeCompliance> initWithAgeComplianceType(uint64_t type) {
        return std::make_shared<AgeCompliance>(type);
    }

    uint64_t type = 0;
    std::string name() const;

    std::string ClassName() const override { return kClassName; }
    hostkit::Dict Encode() const override;
    // Type 0 unless "ageCompliance" holds a number from 0 to 2.
    static std::shared_ptr<AgeCompliance> Decode(const hostkit::Dict& fields);
};

// The record that holds the user's age compliance, under "userData".
class UserSharedData : public StoreRecord {
public:
    static constexpr const char* kClassName = "UserSharedData";

    std::shared_ptr<AgeCompliance> ageCompliance = std::make_shared<AgeCompliance>();

    std::string ClassName() const override { return kClassName; }
    hostkit::Dict Encode() const override;
    // A new record whose value is the archived AgeCompliance, when there is one.
    static std::shared_ptr<UserSharedData> Decode(const hostkit::Dict& fields);

    // Takes the stored record's value, when the store holds one under
    // "userData".
    void loadStoredConfig(const DataStore& store);
    // Puts this record under "userData" and writes the store in the background.
    void saveStoredConfig(DataStore& store);
};

} // namespace terms
