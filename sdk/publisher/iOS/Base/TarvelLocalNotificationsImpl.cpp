#include "sdk/publisher/iOS/Base/TarvelLocalNotificationsImpl.h"

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelDateFormat.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/persistence/TarvelPersistenceService.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/value/JsonText.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

constexpr char kTrackingNotification[] = "tarvel.notification.tracking2.logEvent";

} // namespace

std::shared_ptr<TarvelLocalNotificationsImpl> TarvelLocalNotifications::getComponent() {
    return std::dynamic_pointer_cast<TarvelLocalNotificationsImpl>(
        TarvelBase::getComponent("com.qo.tarvel.base.localNotifications"));
}

void TarvelLocalNotificationsImpl::restore() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "restore");
    TarvelPersistenceRef store =
        TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_CACHE);
    m_enabled = store && store->hasKey("enabled") ? store->getBoolValue("enabled") : true;
}

void TarvelLocalNotificationsImpl::registerForLocalNotifications() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    hostkit::usernotif::RequestAuthorization(
        hostkit::usernotif::kBadge | hostkit::usernotif::kSound | hostkit::usernotif::kAlert,
        [](bool, const hostkit::Value& error) {
            if (const hostkit::Error* e = error.Err())
                TarvelLog::getComponent().writeTitle(
                    TARVEL_LOG_ERROR, "LocalNotifications",
                    "[registerForLocalNotifications] registerForLocalNotifications error: %s(%lld)", e->domain.c_str(),
                    static_cast<long long>(e->code));
        });
}

std::string TarvelLocalNotificationsImpl::automaticId() {
    // "auto_<seconds>"; a second automatic id within the same second gets a
    // suffix, so it does not replace the first notification.
    const int64_t second = static_cast<int64_t>(std::floor(hostkit::clock::WallSeconds()));
    m_autoCount = second == m_lastAutoSecond ? m_autoCount + 1 : 0;
    m_lastAutoSecond = second;
    std::string id = "auto_" + std::to_string(second);
    return m_autoCount == 0 ? id : id + "_" + std::to_string(m_autoCount);
}

TarvelErrorRef TarvelLocalNotificationsImpl::scheduleNotification(const std::string& title, const std::string& message,
                                                                  const std::string& notificationId, double fireDate,
                                                                  const hostkit::Value& extras) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    if (!m_enabled) {
        Log().writeSource(TARVEL_LOG_DEBUG, *this, "%s", "[scheduleNotification] Local Notifications are not enabled!");
        return nullptr;
    }
    Log().writeSource(TARVEL_LOG_DEBUG, *this,
                      "[scheduleNotification] Notification requested with: \n- Title       : %s\n- Message     : "
                      "%s\n- ID          : %s\n- Date        : %s\n- Extras      : %s",
                      title.c_str(), message.c_str(), notificationId.c_str(),
                      TarvelFormatDate("dd-MM-yyyy HH:mm:ss", fireDate, false).c_str(),
                      hostkit::LenientJsonText(extras.ToPlainJson()).c_str());
    auto invalid = [&](const char* logText, const char* reason) {
        Log().writeSource(TARVEL_LOG_WARN, *this, "%s", logText);
        return TarvelError::errorWithErrorCode(TarvelError::INVALID_ARGUMENT, "%s", reason);
    };
    if (title.empty())
        return invalid("[scheduleNotification]: Invalid title", "Invalid title");
    if (message.empty())
        return invalid("[scheduleNotification]: Invalid message", "Invalid message");
    if (fireDate < hostkit::clock::WallSeconds())
        return invalid("[scheduleNotification]: Expired Date", "Expired date");
    const std::string id = notificationId.empty() ? automaticId() : notificationId;

    hostkit::Dict userInfo{{"title", hostkit::Value(title)},
                           {"pushId", hostkit::Value(id)},
                           {"pnType", hostkit::Value("local")},
                           {"message", hostkit::Value(message)}};
    if (const hostkit::Dict* extra = extras.Map()) {
        for (const auto& [key, value] : *extra) {
            if (key.empty())
                continue;
            if (userInfo.count(key)) {
                Log().writeSource(TARVEL_LOG_ERROR, *this, "scheduleLocalNotification(): Cannot use extra with key : %s",
                                  key.c_str());
                continue;
            }
            userInfo[key] = value;
        }
    }
    hostkit::usernotif::Request request{id, {title, message, "default", hostkit::Value(std::move(userInfo))},
                                        hostkit::usernotif::TriggerAt(fireDate)};
    if (m_customizer)
        m_customizer->customizeLocalNotificationIOS10(request.content);
    hostkit::usernotif::Add(request, [id](const hostkit::Value& error) {
        TarvelLog& log = TarvelLog::getComponent();
        log.writeTitle(TARVEL_LOG_DEBUG, "LocalNotifications",
                       "[scheduleNotification: %s] notification schedule request received!", id.c_str());
        if (const hostkit::Error* e = error.Err())
            log.writeTitle(TARVEL_LOG_ERROR, "LocalNotifications", "[scheduleNotification: %s] schedule notification error: %s(%lld)",
                           id.c_str(), e->domain.c_str(), static_cast<long long>(e->code));
        else
            log.writeTitle(TARVEL_LOG_DEBUG, "LocalNotifications", "[scheduleNotification: %s] Successful", id.c_str());
    });
    Log().writeSource(TARVEL_LOG_DEBUG, *this, "[scheduleNotification: %s] notification schedule request sent!",
                      id.c_str());
    postTracking(id, "started");
    return nullptr;
}

void TarvelLocalNotificationsImpl::postTracking(const std::string& notificationId, const char* status) {
    hostkit::Dict info{{"core", hostkit::Value(hostkit::Dict{{"en", hostkit::Value("message")}})},
                       {"msg_id", hostkit::Value(notificationId)},
                       {"type", hostkit::Value("pn")},
                       {"service", hostkit::Value("local")},
                       {"status", hostkit::Value(status)},
                       {"format", hostkit::Value("pn")}};
    hostkit::notify::Center::Default().Post(kTrackingNotification, nullptr, hostkit::Value(std::move(info)));
}

void TarvelLocalNotificationsImpl::cancelNotification(const std::string& notificationId) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    hostkit::usernotif::RemovePending({notificationId});
}

void TarvelLocalNotificationsImpl::cancelAllNotifications() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    hostkit::usernotif::RemoveAll();
}

void TarvelLocalNotificationsImpl::setEnabled(bool enabled) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    m_enabled = enabled;
    if (TarvelPersistenceRef store =
            TarvelPersistenceService::getPersistenceForTarvelComponent(getComponentId(), TARVEL_PERSISTENCE_CACHE))
        store->setValue(hostkit::Value::Int(enabled ? 1 : 0, 'c'), "enabled");
    if (!enabled)
        cancelAllNotifications();
}

TarvelErrorRef TarvelLocalNotificationsImpl::setBadgeCount(uint32_t count) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    if (count >= 1000000) {
        const std::string text = TarvelFormat("setBadgeCount(): Badge count %u outside [0-999999] range.", count);
        Log().writeSource(TARVEL_LOG_ERROR, *this, "%s", text.c_str());
        return TarvelError::errorWithErrorCode(TarvelError::INVALID_ARGUMENT, "%s", text.c_str());
    }
    hostkit::usernotif::SetBadge(count);
    return nullptr;
}

uint32_t TarvelLocalNotificationsImpl::getBadgeCount() {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    return static_cast<uint32_t>(hostkit::usernotif::Badge());
}

void TarvelLocalNotificationsImpl::setCustomizer(std::shared_ptr<TarvelLocalNotificationCustomizer> customizer) {
    TARVEL_TRACE(TARVEL_LOG_VERBOSE);
    m_customizer = std::move(customizer);
}

void TarvelLocalNotificationsImpl::notifyLocalNotificationReceived(const hostkit::Value& userInfo) {
    TARVEL_TRACE(TARVEL_LOG_ALL);
    const hostkit::Value* pushId = userInfo.Find("pushId");
    postTracking(pushId ? pushId->AsText() : "", "received");
}
