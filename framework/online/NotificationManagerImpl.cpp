#include "framework/online/NotificationManagerImpl.h"

#include <vector>

#include "framework/online/StructuredDataFromValue.h"
#include "hostkit/push/Push.h"
#include "hostkit/settings/Settings.h"

namespace Vilo {

NotificationManagerImpl::NotificationManagerImpl(NetworkServiceManager* networkServiceManager,
                                                 const std::string& channel)
    : mNetworkServiceManager(networkServiceManager), mChannel(channel) {}

void NotificationManagerImpl::AddListener(NotificationListener* listener) { mListeners.insert(listener); }

void NotificationManagerImpl::RemoveListener(NotificationListener* listener) { mListeners.erase(listener); }

std::string NotificationManagerImpl::TokenText(const hostkit::Bytes& token) {
    std::string text = hostkit::push::TokenDescription(token);
    const size_t first = text.find_first_not_of("<>");
    const size_t last = text.find_last_not_of("<>");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    std::erase(text, ' ');
    return text.c_str(); // up to the first NUL, as the platform's text is read
}

void NotificationManagerImpl::ApplicationDidRegisterForRemoteNotificationsWithDeviceToken(
    const hostkit::Bytes& token) {
    EnsureNetworkServiceManager();
    StructuredData description;
    description.BeginObject();
    description.AddString("path", "service/notification/token");
    // An empty trace label, so that the reply, which may echo the token, is
    // not printed even when the manager traces every request: tokens are
    // never logged.
    description.AddString("trace", "");
    description.BeginObject("postData");
    description.AddString("deploymentId", mDeploymentId);
    description.AddString("userAlias", mUserAlias);
    description.AddString("deviceToken", TokenText(token));
    description.EndObject();
    if (!mChannel.empty())
        description.AddString("channel", mChannel);
    description.EndObject();
    mNetworkServiceManager->MakeRequest(&description, &mProfile, this, nullptr);
}

void NotificationManagerImpl::ApplicationDidFailToRegisterForRemoteNotificationsWithError(const hostkit::Error&) {}

void NotificationManagerImpl::ApplicationDidReceiveRemoteNotification(const hostkit::Value& payload) {
    StructuredData document;
    AddKeyAndValueToStructuredData(StructuredData::noName, payload, &document);
    FireDidReceiveRemoteNotification(&document);
}

void NotificationManagerImpl::FireDidReceiveRemoteNotification(const StructuredData* document) {
    const std::vector<NotificationListener*> listeners(mListeners.begin(), mListeners.end());
    for (NotificationListener* listener : listeners)
        if (mListeners.contains(listener))
            listener->DidReceiveRemoteNotification(document);
}

void NotificationManagerImpl::EnsureNetworkServiceManager() {
    if (!mNetworkServiceManager) {
        mNetworkServiceManager = NetworkServiceManager::DefaultNetworkServiceManager();
        mChannel.clear();
    }
    if (mProfile.mBaseURL.empty())
        mProfile.mBaseURL = hostkit::settings::Get("connectedServices.baseURL", "https://connect-dev.tandrel.example/");
}

} // namespace Vilo
