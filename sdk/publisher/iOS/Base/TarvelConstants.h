/*
 * Holds the fixed strings that name the SDK, its versions, notifications, dictionary keys and
 * values, authenticators, error domains, server URL keys and event types. There is no logic here,
 * but the text of each value is a contract: the portable half keeps its own copies, so a value
 * changed here must change there too. The constants are char arrays, so compare their contents; ==
 * between two of them compares addresses, and sizeof counts the closing null.
 */
#pragma once

// The SDK's constant strings as the platform half names them. The portable
// half holds std::string copies under the same names (TarvelBase2's
// TarvelConstants.h). Plain literals: usable during static initialisation.

inline constexpr char TARVEL_ID[] = "Tarvel";
// The two event types at the end of the file spell this prefix out again rather than build on it,
// so a change here doesn't reach them.
inline constexpr char TARVEL_DOMAIN[] = "com.qo.tarvel";
// The release version below with one more part, ".0123". The two are separate literals and must be
// raised together.
inline constexpr char TARVEL_SDK_VERSION[] = "1.61.1.7.0123";
inline constexpr char TARVEL_RELEASE_VERSION[] = "1.61.1.7";

// Many notification names begin with "tarvel.notification.", but the pushtng, environment and
// veltraidmanager ones have prefixes of their own, so a filter on that prefix misses them.
inline constexpr char TARVEL_NOTIFICATION_NETWORK_STATUS_CHANGE[] = "tarvel.notification.networkStatusChange";
inline constexpr char TARVEL_NOTIFICATION_LANGUAGE_CHANGE[] = "tarvel.notification.languageChange";
inline constexpr char TARVEL_NOTIFICATION_LOGIN_STATUS_CHANGE[] = "tarvel.notification.loginStatusChange";
inline constexpr char TARVEL_NOTIFICATION_COMPONENT_INDEPENDENT_SETUP_FINISHED[] =
    "tarvel.notification.componentIndependentSetupFinished";
// The value says pidMap where the constant says PLAYERIDMAP; search logs for the value.
inline constexpr char TARVEL_NOTIFICATION_PLAYERIDMAP_CHANGE[] = "tarvel.notification.pidMapChange";
inline constexpr char TARVEL_NOTIFICATION_PUSHTNG_COMPONENT_SETUP_COMPLETE[] = "tarvel.pushtng.componentSetupComplete";
inline constexpr char TARVEL_NOTIFICATION_IDENTITY_STOP_PROCESS_STATUS_UPDATE[] =
    "tarvel.notification.identity.stopProcessStatusUpdate";
inline constexpr char TARVEL_NOTIFICATION_IDENTITY_AUTHENTICATION_UPDATE[] =
    "tarvel.notification.identity.authentication.update";
// This name and the next two share the prefix "tarvel.notification.identity.authenticator.", while
// the one above has "authentication" and the one after them "main.authenticator".
inline constexpr char TARVEL_NOTIFICATION_IDENTITY_PID_INFO_UPDATE[] =
    "tarvel.notification.identity.authenticator.pid.info.update";
inline constexpr char TARVEL_NOTIFICATION_IDENTITY_PERSONA_INFO_UPDATE[] =
    "tarvel.notification.identity.authenticator.persona.info.update";
inline constexpr char TARVEL_NOTIFICATION_IDENTITY_USER_INFO_UPDATE[] =
    "tarvel.notification.identity.authenticator.user.info.update";
inline constexpr char TARVEL_NOTIFICATION_IDENTITY_MAIN_AUTHENTICATOR_CHANGE[] =
    "tarvel.notification.identity.main.authenticator.change";
inline constexpr char TARVEL_NOTIFICATION_AGE_COMPLIANCE_REFRESHED[] = "tarvel.notification.age_compliance_refreshed";
inline constexpr char NOTIFICATION_OT_EVENT_THRESHOLD_WARNING[] = "tarvel.notification.ot.eventthresholdwarning";
// The VELTRA names end in the constant's own last words in lower case: STARTUP_REQUESTS_STARTED
// gives "startup_requests_started".
inline constexpr char VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_STARTED[] =
    "tarvel.environment.notification.startup_requests_started";
inline constexpr char VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_REQUESTS_FINISHED[] =
    "tarvel.environment.notification.startup_requests_finished";
inline constexpr char VELTRA_ENVIRONMENT_NOTIFICATION_STARTUP_ENVIRONMENT_DATA_CHANGED[] =
    "tarvel.environment.notification.startup_environment_data_changed";
inline constexpr char VELTRA_ENVIRONMENT_NOTIFICATION_APP_VERSION_CHECK_FINISHED[] =
    "tarvel.environment.notification.app_version_check_finished";
inline constexpr char VELTRA_ENVIRONMENT_NOTIFICATION_RESTORED_FROM_PERSISTENT[] =
    "tarvel.environment.notification.restored_from_persistent";
inline constexpr char VELTRA_ID_MANAGER_NOTIFICATION_VELTRA_ID_CHANGED[] =
    "tarvel.veltraidmanager.notification.veltra_id_changed";
inline constexpr char VELTRA_ID_MANAGER_NOTIFICATION_ANONYMOUS_VELTRA_ID_CHANGED[] =
    "tarvel.veltraidmanager.notification.anonymous_veltra_id_changed";

// The ending of a key's name (STRING, BOOLEAN, ERROR, OBJECT) is the only sign of the kind of
// value it goes with; the type of the constant enforces nothing.
inline constexpr char TARVEL_DICTIONARY_KEY_REASON_STRING[] = "reason";
inline constexpr char TARVEL_DICTIONARY_KEY_CAUSE_ERROR[] = "cause";
inline constexpr char TARVEL_DICTIONARY_KEY_RESULT_BOOLEAN[] = "result";
inline constexpr char TARVEL_DICTIONARY_KEY_ERROR_OBJECT[] = "error";
inline constexpr char TARVEL_DICTIONARY_KEY_STATE_STRING[] = "state";
inline constexpr char TARVEL_DICTIONARY_KEY_STATUS_STRING[] = "status";
inline constexpr char TARVEL_DICTIONARY_KEY_MODE_STRING[] = "mode";
inline constexpr char TARVEL_DICTIONARY_KEY_IDENTITY_AUTHENTICATOR_ID[] = "authenticatorId";
inline constexpr char TARVEL_DICTIONARY_KEY_IDENTITY_PIDMAP_ID[] = "pidMapId";
// Results are the texts "1" and "0", although the key's name says BOOLEAN. Compare the text: used
// directly as a condition, either array is true.
inline constexpr char TARVEL_DICTIONARY_VALUE_RESULT_SUCCESS[] = "1";
inline constexpr char TARVEL_DICTIONARY_VALUE_RESULT_FAILURE[] = "0";
inline constexpr char TARVEL_DICTIONARY_KEY_APPRESUME_FROM_PN[] = "app.resume.pn";

inline constexpr char TARVEL_AUTHENTICATOR_ANONYMOUS[] = "anonymous";
inline constexpr char TARVEL_AUTHENTICATOR_BRISEL[] = "brisel";
inline constexpr char TARVEL_AUTHENTICATOR_FACEBOOK[] = "facebook";

// This domain and the CPP one below hold the same text, so the domain alone can't tell their
// errors apart. The HTTP and server domains are distinct.
inline constexpr char TARVEL_ERROR_DOMAIN[] = "TarvelError";
inline constexpr char TARVEL_CPP_ERROR_DOMAIN[] = "TarvelError";
inline constexpr char TARVEL_CPP_HTTP_ERROR_DOMAIN[] = "HttpError";
inline constexpr char TARVEL_CPP_VELTRA_SERVER_ERROR_DOMAIN[] = "VeltraServerError";

// Keys that name a server entry, not addresses themselves.
inline constexpr char SERVER_URL_KEY_VELTRA_DRM[] = "veltra.drm";
inline constexpr char SERVER_URL_KEY_VELTRA_PRODUCT[] = "veltra.product";
inline constexpr char SERVER_URL_KEY_VELTRA_TRACKING[] = "veltra.tracking";
inline constexpr char SERVER_URL_KEY_VELTRA_USER[] = "veltra.user";
inline constexpr char SERVER_URL_KEY_VELTRA_S2S[] = "veltra.s2s";
inline constexpr char SERVER_URL_KEY_TOMVALE_GROUPS[] = "tomvale.groups.url";
// Differs from the REST key below only in its last part, "host" against "url", so the two are
// easily swapped.
inline constexpr char SERVER_URL_KEY_TOMVALE_REAL_TIME_MESSAGING[] = "tomvale.rtm.host";
inline constexpr char SERVER_URL_KEY_TOMVALE_REST_MESSAGING[] = "tomvale.rtm.url";
inline constexpr char SERVER_URL_KEY_KIRESH[] = "kiresh.url";

inline constexpr char EVENTTYPE_TRACKING_VELTRA_PAYLOADS[] = "com.qo.tarvel.trackingimpl.veltra";
inline constexpr char EVENTTYPE_NETWORK_METRICS[] = "com.qo.tarvel.network";
