/*
 * Opens its store and then fills a fresh user record from it, so the store must be built first.
 * The setter swaps the verdict in that record and saves at once.
 */
#include "Session/FrabbinSharedDataHandler.h"

namespace terms {

FrabbinSharedDataHandler::FrabbinSharedDataHandler()
    : frabbinSharedDataStore(DataStore::initWithStoreID(std::string(kStoreId))),
      userData(std::make_shared<UserSharedData>()) {
    userData->loadStoredConfig(*frabbinSharedDataStore);
}

void FrabbinSharedDataHandler::setUserAgeCompliance(std::shared_ptr<AgeCompliance> compliance) {
    userData->ageCompliance = std::move(compliance);
    userData->saveStoredConfig(*frabbinSharedDataStore);
}

} // namespace terms
