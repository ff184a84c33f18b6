/*
 * Looks up the device's country at a geo-IP service and passes it to the delegate as a terms
 * record. Finished sorts the replies: a usable one goes to didLoadObject, most failures go to
 * didFail, and timeouts, cancellations and empty bodies end without a report. A failed lookup can
 * still deliver a record, because didFail first tries the region set on the device.
 */
#include "HTTP/TermsMaxmind.h"

#include "hostkit/locale/Locale.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/value/Value.h"


namespace terms {

namespace {

// HTTP Basic joins the two parts with a colon before encoding: account "42" and key "abc" give
// "42:abc", sent as "Basic NDI6YWJj". The receiver splits at the first colon, so the account must
// not contain one.
std::string BasicCredential() {
    std::string user = hostkit::settings::Get("terms.geoIpAccountId", "");
    std::string key = hostkit::settings::Get("terms.geoIpLicenceKey", "");
    std::string pair = user + ":" + key;
    return "Basic " + hostkit::EncodeBase64(hostkit::Bytes(pair.begin(), pair.end()));
}

} // namespace

// Host and credential are read from the settings once, here; a later change of the settings needs
// a new instance.
TermsMaxmind::TermsMaxmind(std::weak_ptr<TermsHTTPDelegate> delegate, std::shared_ptr<DataStore> dataStore,
                           bool preCOPPA, int32_t termsComplianceLevel,
                           std::optional<hostkit::net::Headers> /*additionalHttpHeaders*/)
    : mDelegate(std::move(delegate)), mDataStore(std::move(dataStore)), mPreCOPPA(preCOPPA),
      mComplianceLevel(termsComplianceLevel),
      mClient("https://" + hostkit::settings::Get("terms.geoIpServiceHost", "") + "/geoip/v2.1/country/me",
              "TermsGeoIp") {
    mClient.setDefaultHeader("Accept", "application/json");
    mClient.setDefaultHeader("Authorization", BasicCredential());
}

// The callback in downloadLatestTerms holds a bare this, so requests must end with the object.
TermsMaxmind::~TermsMaxmind() { cancelAllOutstandingRequests(); }

void TermsMaxmind::downloadLatestTerms() {
    // The path is empty because the base address already names the whole resource.
    mClient.Get("", [this](const hostkit::net::FetchResult& result) { Finished(result); });
}

void TermsMaxmind::cancelAllOutstandingRequests() { mClient.cancelAllRequests(); }

bool TermsMaxmind::isDownloading() const { return mClient.hasRequests(); }

void TermsMaxmind::Finished(const hostkit::net::FetchResult& result) {
    if (result.error) {
        // A request the client gave up on after its 120 s is cancelled: no report.
        if (result.error->code == hostkit::net::kTimedOut || result.error->code == hostkit::net::kCancelled)
            return;
        didFail();
        return;
    }
    if (result.status < 200 || result.status > 299) {
        didFail();
        return;
    }
    if (result.body.size() > kMaxReplyBytes) {
        didFail();
        return;
    }
    if (result.body.empty())
        return; // a reply without content maps to no object
    // The parse does not throw; malformed text reaches FromReply as a discarded value, and a null
    // object counts as a failed lookup.
    nlohmann::json reply = nlohmann::json::parse(result.body.begin(), result.body.end(), nullptr, false);
    std::shared_ptr<MaxmindServerData> object = MaxmindServerData::FromReply(reply);
    if (!object) {
        didFail();
        return;
    }
    didLoadObject(object);
}

void TermsMaxmind::didLoadObject(const std::shared_ptr<MaxmindServerData>& object) {
    if (auto delegate = mDelegate.lock())
        delegate->termsUpdatedWithData(object->asTermsData());
}

// The failure callback runs only when the device has no region either. With region "DE" the
// delegate gets termsUpdatedWithData, and fromDeviceRegion tells it that the country came from the
// device and not from the service.
void TermsMaxmind::didFail() {
    auto delegate = mDelegate.lock();
    if (!delegate)
        return;
    std::string region = hostkit::locale::CountryCode();
    if (region.empty()) {
        delegate->termsDownloadFailed();
        return;
    }
    MaxmindServerData local;
    local.iso_code = region;
    std::shared_ptr<TermsServerData> data = local.asTermsData();
    data->fromDeviceRegion = true;
    delegate->termsUpdatedWithData(data);
}

} // namespace terms
