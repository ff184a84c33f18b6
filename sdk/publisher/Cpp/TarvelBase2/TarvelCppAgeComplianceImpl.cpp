/*
 * Keeps the player's birthdate and the age requirements of the player's country, and answers
 * whether the one meets the other. restore() fills both from persistence, and updateRequirements()
 * goes to the server when no well-formed requirements are held. The asynchronous checks pass
 * through updateRequirements(), so their callback may run before the call returns or later, from
 * onRequirementsReply(). One recursive mutex guards the state because locked methods call each
 * other; callers' callbacks and the birthdate notification run outside it.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppAgeComplianceImpl.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkService.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppUtility.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/BridgeConversions.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelError.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/clock/Clock.h"

#include <climits>
#include <cmath>
#include <memory>

namespace Qo::Tarvel::Base {

namespace {

const char* const kTitle = "AgeCompliance";

// This has to be a macro: __func__ and __LINE__ must expand in the method being traced, and a
// helper function would report itself instead.
#define AGE_TRACE(level) Log::getComponent().write2(level, kTitle, "%s [Line %d] called...", __func__, __LINE__)

// Whole seconds, rounded down. A plain cast would round towards zero and so go the other way for
// times before 1970.
time_t Now() { return static_cast<time_t>(std::floor(hostkit::clock::WallSeconds())); }

// Days from 1970-01-01 to the proleptic Gregorian date; a day past the
// month's end rolls into the next month as the C library's normalisation does.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // Division in C++ rounds towards zero; taking 399 off a negative year first makes it round
    // down, so that yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0. March 1 gives 0; February 29 gives (153 * 11 + 2) / 5 +
    // 28 = 337 + 28 = 365.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years hold 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 =
    // 719468, so subtracting that number makes this date day 0.
    return era * 146097 + doe - 719468;
}

// The birthdate is kept in Document storage and the fetched requirements in Cache storage, so a
// read must name the same storage as the write did.
std::shared_ptr<Persistence> Store(Persistence::Storage storage) {
    return std::make_shared<Persistence>(
        PersistenceService::getComponent().getPersistenceForTarvelComponent(AgeCompliance::COMPONENT_ID, storage));
}

std::string Styled(const Json::Value& value) { return Json::StyledWriter().write(value); }

// Syntax errors and the reader's exceptions both come back as false, so callers need one test and
// no try block of their own. True says nothing about the kind of value: callers still have to
// check for an object.
bool ParseJson(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, nullptr);
    } catch (const Json::Exception&) {
        return false; // nesting past the reader's limit
    }
}

TarvelCppError Error(int64_t code, const std::string& reason) { return TarvelCppError(code, reason); }

} // namespace

// Empty when nothing is registered under the id or the registered component is of another type, so
// callers must test the result.
std::shared_ptr<TarvelCppAgeComplianceService> TarvelCppAgeComplianceService::getService() {
    return BaseInternal::TarvelCppComponentManager::getComponent<TarvelCppAgeComplianceImpl>(AgeCompliance::COMPONENT_ID);
}

void TarvelCppAgeComplianceImpl::setup() {
    AGE_TRACE(TARVEL_LOG_ALL);
    bool childDirected = true;
    // Without the configuration key the flag keeps its value, which starts as true: a game counts
    // as child-directed unless its configuration says otherwise.
    if (TarvelCppApplicationConfiguration::getConfigValue("TarvelGameIsChildDirected", childDirected)) {
        std::lock_guard lock(mutex);
        gameChildDirected = childDirected;
    }
}

void TarvelCppAgeComplianceImpl::restore() {
    AGE_TRACE(TARVEL_LOG_ALL);
    // The cache is read first so that updateRequirements() sends a request only if nothing usable
    // was loaded. No one waits for the result here, hence the null callback.
    loadRequirementsFromPersistence();
    updateRequirements(nullptr);
    const std::string stored = Store(Persistence::Document)->getStringValue(AgeCompliance::KEY_BIRTHDATE);
    int64_t value = 0;
    // The value has just been read from persistence, so it is not written back, but listeners are
    // still notified. Missing or unparsable text leaves the birthdate unset.
    if (!stored.empty() && TarvelCppUtility::parseInt64(stored, value))
        storeBirthdate(static_cast<time_t>(value), false);
}

// Clears only what is held in memory. The persisted copies stay for the next restore(), and
// gameChildDirected keeps its value because it comes from the configuration.
void TarvelCppAgeComplianceImpl::teardown() {
    AGE_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(mutex);
    birthdate = NO_BIRTHDATE;
    timeRetrieved = 0;
    requirements = Json::Value();
}

void TarvelCppAgeComplianceImpl::storeBirthdate(time_t t, bool persist) {
    {
        // The lock covers the assignment alone. Listeners run after it is released, so one that
        // waits for another thread using this service cannot block that thread.
        std::lock_guard lock(mutex);
        birthdate = t;
    }
    Json::Value data(Json::objectValue);
    data["dob"] = static_cast<Json::Int64>(t);
    NotificationCenter::notifyListeners(DOB_NOTIFICATION, data);
    if (persist)
        Store(Persistence::Document)->setValue(AgeCompliance::KEY_BIRTHDATE, std::to_string(static_cast<int64_t>(t)));
}

void TarvelCppAgeComplianceImpl::setBirthdate(time_t t) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    {
        std::lock_guard lock(mutex);
        // Setting the same birthdate again sends no notification and writes nothing to
        // persistence.
        if (t == birthdate) {
            Log::getComponent().write2(TARVEL_LOG_WARN, kTitle, "%s",
                                       "setBirthdate(): New birthdate matches old birthdate, not updating");
            return;
        }
    }
    Log::getComponent().write2(TARVEL_LOG_VERBOSE, kTitle, "%s", "Updating to new birthdate");
    storeBirthdate(t, true);
}

time_t TarvelCppAgeComplianceImpl::getBirthdate() {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(mutex);
    return birthdate;
}

bool TarvelCppAgeComplianceImpl::isGameChildDirected() const {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(mutex);
    return gameChildDirected;
}

bool TarvelCppAgeComplianceImpl::isCompliant(time_t t, uint64_t minAge) {
    // The marker is itself a valid time, in December 1901, and would otherwise pass as the
    // birthdate of a very old player.
    if (t == NO_BIRTHDATE)
        return false;
    const time_t now = Now();
    struct tm parts;
    if (!gmtime_r(&now, &parts))
        return false;
    // The year is computed in 64 bits; one that a calendar year field cannot
    // hold answers "not compliant".
    const int64_t year = int64_t{parts.tm_year} + 1900 - static_cast<int64_t>(std::min<uint64_t>(minAge, INT64_MAX / 2));
    if (year - 1900 < INT_MIN)
        return false;
    // The cut-off is this same date and time of day, minAge years back. At 2024-02-29 12:00 UTC
    // with minAge 13 it would be 2011-02-29, which rolls to 2011-03-01 12:00; a birthdate exactly
    // at the cut-off is compliant.
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(parts.tm_mon + 1), static_cast<unsigned>(parts.tm_mday));
    const int64_t cutOff = days * 86400 + parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec;
    return static_cast<int64_t>(t) <= cutOff;
}

bool TarvelCppAgeComplianceImpl::holdsCurrentRequirements() const {
    std::lock_guard lock(mutex);
    // Requirements fetched at second 1000000 count up to 1086399 and no longer at 1086400. After
    // teardown() both halves fail, as the time is 0 and the value null.
    return Now() - timeRetrieved < REQUIREMENTS_LIFETIME && !requirements.isNull();
}

bool TarvelCppAgeComplianceImpl::isCompliant(time_t t) const {
    // Held across the test and the read, so a reply on another thread cannot swap the requirements
    // in between. holdsCurrentRequirements() locks again, which the recursive mutex allows.
    std::lock_guard lock(mutex);
    if (t == NO_BIRTHDATE || !holdsCurrentRequirements())
        return false;
    return isCompliant(t, requirements[AgeCompliance::KEY_MIN_LEGAL_REG_AGE].asUInt64());
}

TarvelCppAgeComplianceService::ComplianceStatus TarvelCppAgeComplianceImpl::getComplianceStatus() const {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    std::lock_guard lock(mutex);
    // Answers from memory alone and starts no request. The birthdate is tested first, so when both
    // are missing the answer is BirthdateUnknown.
    if (birthdate == NO_BIRTHDATE)
        return BirthdateUnknown;
    if (!holdsCurrentRequirements())
        return RequirementsUnknown;
    return isCompliant(birthdate) ? Compliant : NotCompliant;
}

// Applies the minimum age from the held requirements, not a fixed age. False therefore also means
// that no current requirements are held.
bool TarvelCppAgeComplianceImpl::isBirthdateCOPPACompliant(time_t t) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    return isCompliant(t);
}

// A null error means the value is valid, so callers test isNull() for success. Otherwise the error
// names the first field that failed.
TarvelCppError TarvelCppAgeComplianceImpl::isInvalidRequirements(const Json::Value& value) {
    if (value.isNull())
        return Error(TarvelError::BAD_RESPONSE, "geoAgeRequirements is null");
    const std::string suffix = " is invalid or missing from geoAgeRequirements payload.";
    // isObject() has to come first, since a value such as an array or a string cannot be looked up
    // by key. A missing key reads as null and fails isString().
    if (!value.isObject() || !value[AgeCompliance::KEY_COUNTRY].isString())
        return Error(TarvelError::BAD_RESPONSE, AgeCompliance::KEY_COUNTRY + suffix);
    // Negative numbers, fractions and text are refused: 13 passes, while -1, 12.5 and "13" do not.
    // isCompliant() can thus read the field as unsigned without a check of its own.
    if (!value[AgeCompliance::KEY_MIN_LEGAL_REG_AGE].isUInt())
        return Error(TarvelError::BAD_RESPONSE, AgeCompliance::KEY_MIN_LEGAL_REG_AGE + suffix);
    return TarvelCppError();
}

void TarvelCppAgeComplianceImpl::updateRequirements(UpdateRequirementsCallback callback) {
    AGE_TRACE(TARVEL_LOG_ALL);
    bool valid;
    {
        std::lock_guard lock(mutex);
        // Only the test needs the lock. The callback below, or the request, then runs without it.
        valid = isInvalidRequirements(requirements).isNull();
    }
    if (!valid) {
        refreshRequirements(std::move(callback));
        return;
    }
    if (callback)
        callback(TarvelCppError());
}

void TarvelCppAgeComplianceImpl::refreshRequirements(UpdateRequirementsCallback callback) {
    AGE_TRACE(TARVEL_LOG_ALL);
    // Reports a request that could not be started. It captures callback by reference, which is
    // fine only because it is called before this method returns and is never stored.
    auto fail = [&](int64_t level, const char* line, const char* reason) {
        Log::getComponent().write2(level, kTitle, "%s", line);
        if (callback)
            callback(Error(TarvelError::NOT_READY, reason));
    };
    VeltraEnvironment environment = VeltraEnvironment::getComponent();
    // Without the environment (no network yet, or none at all) the caller
    // hears "not ready" and asks again later: that is no error of the SDK's.
    if (!environment.isDataAvailable())
        return fail(TARVEL_LOG_INFO, "refreshGeoAgeRequirements(): VeltraEnvironment data unavailable; callback triggered",
                    "Veltra Environment not ready");
    const std::string base = environment.getServerUrlWithKey("korvex.proxy");
    if (base.empty())
        return fail(TARVEL_LOG_ERROR, "refreshGeoAgeRequirements(): \"korvex.proxy\" url is not configured in Veltra Director; callback triggered",
                    "\"korvex.proxy\" url is not configured in Veltra Director");

    TarvelCppHttpRequest request(TarvelCppHttpRequest::GET, base + AgeCompliance::PATH_GEO_AGE_REQUIREMENTS,
                                 [weak = weak_from_this(), callback](TarvelCppHttpClient& client) {
                                     // The reply may outlive the service (at exit): then it
                                     // only reports that the request was dropped.
                                     if (auto self = weak.lock())
                                         self->onRequirementsReply(client.getResponse(), callback);
                                     else if (callback)
                                         callback(Error(TarvelError::CANCELLED, "Age-compliance service ended"));
                                 });
    request.parameters.insert("client_id", environment.getKorrinClientId());
    if (auto service = TarvelCppNetworkService::getService())
        service->send(request);
    else if (callback)
        callback(Error(TarvelError::BAD_RESPONSE, "refreshGeoAgeRequirements(): Responded with error network service missing"));
}

// Tests the transport error, the status, the body and then the fields, and stores nothing until
// all of them pass. A bad reply therefore leaves the held and cached requirements as they were.
void TarvelCppAgeComplianceImpl::onRequirementsReply(const TarvelCppHttpResponse& response,
                                                     const UpdateRequirementsCallback& callback) {
    auto finish = [&](const TarvelCppError& error) {
        if (callback)
            callback(error);
    };
    if (!response.error.isNull()) {
        const std::string message = "refreshGeoAgeRequirements(): Responded with error " + response.error.getReason();
        Log::getComponent().write2(TARVEL_LOG_ERROR, kTitle, "%s", message.c_str());
        return finish(Error(TarvelError::BAD_RESPONSE, message));
    }
    if (response.statusCode != 200) {
        const std::string message =
            "refreshGeoAgeRequirements(): Unexpected status code " + std::to_string(response.statusCode);
        Log::getComponent().write2(TARVEL_LOG_ERROR, kTitle, "%s", message.c_str());
        return finish(Error(TarvelError::BAD_RESPONSE, message));
    }
    Json::Value root;
    // The bytes carry a length and no promise of a terminating zero, so both are used for the
    // copy. Without bytes the body is empty and is reported below as missing the requirements.
    const std::string body = response.data.bytes
                                 ? std::string(reinterpret_cast<const char*>(response.data.bytes), response.data.length)
                                 : std::string();
    if (!ParseJson(body, root) || !root.isObject() || !root.isMember(AgeCompliance::KEY_GEO_AGE_REQUIREMENTS)) {
        const std::string message = "refreshGeoAgeRequirements(): Response is missing geoAgeRequirements";
        Log::getComponent().write2(TARVEL_LOG_ERROR, kTitle, "%s", message.c_str());
        return finish(Error(TarvelError::BAD_RESPONSE, message));
    }
    const Json::Value& received = root[AgeCompliance::KEY_GEO_AGE_REQUIREMENTS];
    TarvelCppError invalid = isInvalidRequirements(received);
    if (!invalid.isNull()) {
        Log::getComponent().write2(TARVEL_LOG_ERROR, kTitle, "refreshGeoAgeRequirements(): %s", invalid.getReason().c_str());
        return finish(invalid);
    }
    Log::getComponent().write2(TARVEL_LOG_INFO, kTitle, "refreshGeoAgeRequirements(): GeoAgeRequirements from server.\n%s",
                               Styled(received).c_str());
    {
        // Value, time and cached copy change under one lock, so no other thread sees new
        // requirements with an old time.
        std::lock_guard lock(mutex);
        requirements = received;
        timeRetrieved = Now();
        saveRequirementsToPersistence();
    }
    // Called after the lock is released and the requirements are stored, so a callback that asks
    // for the compliance status already gets the new answer.
    finish(TarvelCppError());
}

void TarvelCppAgeComplianceImpl::saveRequirementsToPersistence() {
    AGE_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(mutex);
    const std::string text = Json::FastWriter().write(requirements);
    auto cache = Store(Persistence::Cache);
    // Stored as decimal text, the form parseInt64() reads back. loadRequirementsFromPersistence()
    // needs both keys and ignores one without the other.
    cache->setValue(AgeCompliance::KEY_TIME_RETRIEVED, std::to_string(static_cast<int64_t>(Now())));
    cache->setValue(AgeCompliance::KEY_GEO_AGE_REQUIREMENTS, text);
}

void TarvelCppAgeComplianceImpl::loadRequirementsFromPersistence() {
    AGE_TRACE(TARVEL_LOG_ALL);
    std::lock_guard lock(mutex);
    auto cache = Store(Persistence::Cache);
    const std::string text = cache->getStringValue(AgeCompliance::KEY_GEO_AGE_REQUIREMENTS);
    const std::string when = cache->getStringValue(AgeCompliance::KEY_TIME_RETRIEVED);
    Log& log = Log::getComponent();
    if (text.empty() || when.empty()) {
        log.write2(TARVEL_LOG_INFO, kTitle, "%s", "loadRequirementsFromPersistence(): Data not found in persistence.");
        return;
    }
    int64_t retrieved = 0;
    if (!TarvelCppUtility::parseInt64(when, retrieved))
        retrieved = 0;
    if (Now() - retrieved >= REQUIREMENTS_LIFETIME + 1) {
        log.write2(TARVEL_LOG_INFO, kTitle, "%s", "loadRequirementsFromPersistence(): Persistence data has expired.");
        return;
    }
    Json::Value stored;
    if (!ParseJson(text, stored)) {
        log.write2(TARVEL_LOG_ERROR, kTitle, "%s", "loadRequirementsFromPersistence(): Failed to parse persisted data as JSON.");
        return;
    }
    // Cached data must pass the same test as a server reply, so a damaged entry is ignored and
    // leaves the held requirements unchanged.
    TarvelCppError invalid = isInvalidRequirements(stored);
    if (!invalid.isNull()) {
        log.write2(TARVEL_LOG_ERROR, kTitle, "loadRequirementsFromPersistence(): Invalid Json. %s", invalid.getReason().c_str());
        return;
    }
    log.write2(TARVEL_LOG_INFO, kTitle, "loadRequirementsFromPersistence(): GeoAgeRequirements found in persistence.\n%s",
               Styled(stored).c_str());
    requirements = stored;
    // Takes the time of the original fetch, not the present one, so restarting the application
    // does not extend the life of the requirements.
    timeRetrieved = static_cast<time_t>(retrieved);
}

void TarvelCppAgeComplianceImpl::requestRequirements(RequestRequirementsCallback callback) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    // With no one to answer, it returns before updateRequirements() and so starts no request.
    if (!callback) {
        Log::getComponent().write2(TARVEL_LOG_WARN, kTitle, "%s",
                                   "requestRequirements(): RequestRequirementsCallback is null. Skipping invocation.");
        return;
    }
    updateRequirements([weak = weak_from_this(), callback](const TarvelCppError& error) {
        auto self = weak.lock();
        if (!error.isNull() || !self)
            return callback(Json::Value(), error);
        Json::Value held;
        {
            // Copies under the lock and calls back after releasing it, so the callback owns a
            // stable value even if a new reply arrives meanwhile.
            std::lock_guard lock(self->mutex);
            held = self->requirements;
        }
        callback(held, TarvelCppError());
    });
}

void TarvelCppAgeComplianceImpl::checkCompliance(CheckComplianceCallback callback) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    if (!callback) {
        Log::getComponent().write2(TARVEL_LOG_WARN, kTitle, "%s",
                                   "checkCompliance(): CheckComplianceCallback is null. Skipping invocation.");
        return;
    }
    const time_t t = getBirthdate();
    // A missing birthdate is reported at once, without asking the server, as the requirements
    // could not settle the question.
    if (t == NO_BIRTHDATE)
        return callback(false, Error(TarvelError::INVALID_BIRTH_DATE,
                                     "Player birthdate is invalid. Please use setBirthdate(const time_t) to set."));
    checkCompliance(t, std::move(callback));
}

void TarvelCppAgeComplianceImpl::checkCompliance(time_t t, CheckComplianceCallback callback) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    if (!callback) {
        Log::getComponent().write2(TARVEL_LOG_WARN, kTitle, "%s",
                                   "checkCompliance(): CheckComplianceCallback is null. Skipping invocation.");
        return;
    }
    // The birthdate is captured by value: a setBirthdate() made while the request runs does not
    // change what this check decides.
    updateRequirements([weak = weak_from_this(), t, callback](const TarvelCppError& error) {
        auto self = weak.lock();
        if (!error.isNull() || !self)
            return callback(false, error);
        callback(self->isCompliant(t), TarvelCppError());
    });
}

void TarvelCppAgeComplianceImpl::deliver(const std::weak_ptr<CheckAgeCallback>& callback, bool compliant,
                                         const TarvelCppError& error) {
    // The caller owns the callback and can drop it to stop the delivery. lock() keeps it alive
    // during the call; a live pointer to an empty function is skipped silently.
    if (std::shared_ptr<CheckAgeCallback> target = callback.lock()) {
        if (*target)
            (*target)(compliant, error);
        return;
    }
    Log::getComponent().write2(TARVEL_LOG_WARN, kTitle, "%s",
                               "CompletionCallback was released before getting triggered. Skipping invokation.");
}

void TarvelCppAgeComplianceImpl::checkAgeCompliance(std::weak_ptr<CheckAgeCallback> callback) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    const time_t t = getBirthdate();
    // The same missing birthdate that checkCompliance() reports as INVALID_BIRTH_DATE is reported
    // here as NOT_READY, so callers of the two must look for different codes.
    if (t == NO_BIRTHDATE)
        return deliver(callback, false, Error(TarvelError::NOT_READY, "No birthdate set or cached"));
    checkAgeComplianceWithBirthdate(t, std::move(callback));
}

void TarvelCppAgeComplianceImpl::checkAgeComplianceWithBirthdate(time_t t, std::weak_ptr<CheckAgeCallback> callback) {
    AGE_TRACE(TARVEL_LOG_VERBOSE);
    updateRequirements([weak = weak_from_this(), t, callback](const TarvelCppError& error) {
        auto self = weak.lock();
        // The verdict is false if the service has gone, and the error from the update is passed on
        // beside it, so callers should look at the error before trusting a false.
        deliver(callback, self && self->isBirthdateCOPPACompliant(t), error);
    });
}

} // namespace Qo::Tarvel::Base
