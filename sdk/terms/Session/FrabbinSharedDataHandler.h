#pragma once

#include "Session/AgeCompliance.h"
#include "Session/DataStore.h"

#include <memory>

namespace terms {

// Owns the store "Frabbin_Shared_DataStore" and the user record in it.
class FrabbinSharedDataHandler {
public:
    static constexpr const char* kStoreId = "Frabbin_Shared_DataStore";

    FrabbinSharedDataHandler();

    std::shared_ptr<AgeCompliance> userAgeCompliance() const { return userData->ageCompliance; }
    // Makes it the record's value and saves the record in the background.
    void setUserAgeCompliance(std::shared_ptr<AgeCompliance> compliance);

    std::shared_ptr<DataStore> frabbinSharedDataStore;
    std::shared_ptr<UserSharedData> userData;
};

} // namespace terms
