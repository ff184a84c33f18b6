#include "sdk/publisher/network/TarvelNetworkConnection.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppRedaction.h"
#include "sdk/publisher/iOS/Base/TarvelApplicationEnvironment.h"
#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelConstants.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"
#include "sdk/publisher/network/TarvelNetworkImpl.h"
#include "sdk/publisher/network/TarvelOperationalTelemetryDispatch.h"

#include "hostkit/clock/Clock.h"
#include "hostkit/fs/Fs.h"

#include <curl/curl.h>
#include <json/json.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

using Qo::Tarvel::Base::loggableHeaderValue;
using Qo::Tarvel::Base::redactJson;

namespace {

std::mutex gIdMutex;
int gIdCount = 100;

// Ids run 100, 101, ... 1000, then 100 again.
std::string NextLoggingId() {
    std::lock_guard lock(gIdMutex);
    const int id = gIdCount;
    gIdCount = gIdCount > 999 ? 100 : gIdCount + 1;
    return std::to_string(id);
}

bool Verbose() {
    return TarvelLog::getComponent().thresholdLevel() <= TARVEL_LOG_VERBOSE;
}

// The platform's file error for errno.
TarvelErrorRef FileError(int code) {
    return TarvelError::initWithErrorCause(nullptr, "NSPOSIXErrorDomain", code, std::string(std::strerror(code)));
}

// The platform's URL-loading error.
TarvelErrorRef PlatformError(const hostkit::net::Error& error) {
    return TarvelError::initWithErrorCause(nullptr, error.domain, error.code, error.description);
}

bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
        if (n == 4 || i + n >= text.size())
            return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n + 1;
    }
    return true;
}

// The header lines and the body section of a request or response log.
std::string HeaderAndBodyLog(const std::string& prefix, const std::map<std::string, std::string>& headers,
                             const std::optional<std::string>& body) {
    std::string out;
    bool json = false;
    for (const auto& [name, value] : headers) {
        out += prefix + " HEADER: " + name + " VALUE: " + loggableHeaderValue(name, value) + "\n";
        if (name == "Content-Type" && (value.find("application/json") != std::string::npos
                                       || value.find("text/json") != std::string::npos))
            json = true;
    }
    if (!body)
        return out;
    std::string text = *body;
    Json::Value parsed;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    bool parsedWhole = false;
    try {
        parsedWhole = !text.empty() && reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr);
    } catch (const Json::Exception&) {
        parsedWhole = false; // nesting past the reader's limit: logged as text
    }
    if (parsedWhole && (parsed.isObject() || parsed.isArray())) {
        const Json::Value original = parsed;
        redactJson(parsed);
        Json::StreamWriterBuilder writer;
        writer["indentation"] = json ? "  " : "";
        if (json || parsed != original)
            text = Json::writeString(writer, parsed);
    }
    out += prefix + " BODY: \n" + text + "\n";
    return out;
}

} // namespace

TarvelNetworkConnection::TarvelNetworkConnection(std::shared_ptr<TarvelNetworkImpl> manager, TarvelHttpRequestRef request,
                                                 std::shared_ptr<TarvelOperationalTelemetryDispatch> dispatch)
    : m_request(std::move(request)), m_manager(std::move(manager)), m_loggingId(NextLoggingId()),
      m_otDispatch(std::move(dispatch)) {}

TarvelNetworkConnection::~TarvelNetworkConnection() {
    if (m_file)
        std::fclose(m_file); // a failed download leaves its temporary file
}

std::string TarvelNetworkConnection::description() {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(this));
    return std::string("<TarvelNetworkConnection: ") + address + ", ID: " + m_loggingId + ", url: "
           + m_request->systemRequest().url + ">";
}

TarvelNetworkConnectionHandle::Callback TarvelNetworkConnection::headerCallback() {
    std::lock_guard lock(m_callbackMutex);
    return m_headerCallback;
}

void TarvelNetworkConnection::setHeaderCallback(Callback callback) {
    std::lock_guard lock(m_callbackMutex);
    m_headerCallback = std::move(callback);
}

TarvelNetworkConnectionHandle::Callback TarvelNetworkConnection::progressCallback() {
    std::lock_guard lock(m_callbackMutex);
    return m_progressCallback;
}

void TarvelNetworkConnection::setProgressCallback(Callback callback) {
    std::lock_guard lock(m_callbackMutex);
    m_progressCallback = std::move(callback);
}

TarvelNetworkConnectionHandle::Callback TarvelNetworkConnection::completionCallback() {
    std::lock_guard lock(m_callbackMutex);
    return m_completionCallback;
}

void TarvelNetworkConnection::setCompletionCallback(Callback callback) {
    std::lock_guard lock(m_callbackMutex);
    m_completionCallback = std::move(callback);
}

void TarvelNetworkConnection::runOnRunLoop(hostkit::runloop::RunLoop& runLoop) {
    m_runLoop = &runLoop;
    runLoop.Post([self = shared_from_this()] { self->start(); });
}

void TarvelNetworkConnection::start() {
    if (isCompleted())
        return; // cancelled before its start came round
    m_requestDataForLog.clear();
    logRequest();
    hostkit::net::Events events;
    std::weak_ptr<TarvelNetworkConnection> weak = shared_from_this();
    events.onResponse = [weak](const hostkit::net::Response& r) {
        if (auto self = weak.lock())
            self->didReceiveResponse(r);
    };
    events.onData = [weak](std::span<const uint8_t> bytes) {
        if (auto self = weak.lock())
            self->didReceiveData(bytes);
    };
    events.onFinish = [weak] {
        if (auto self = weak.lock())
            self->didFinishLoading();
    };
    events.onError = [weak](const hostkit::net::Error& e) {
        if (auto self = weak.lock())
            self->didFailWithError(e);
    };
    m_connectionStartTimestamp = hostkit::clock::MonotonicMs();
    m_connection = hostkit::net::Transfer::Start(m_request->systemRequest(), std::move(events), *m_runLoop);
    const double timeoutMs = m_request->timeout() * 1000;
    if (std::llround(timeoutMs) != static_cast<long long>(m_request->systemRequest().idleTimeoutMs))
        m_timeoutTimer = m_runLoop->AddTimer(timeoutMs + 200, 0, [weak] {
            if (auto self = weak.lock())
                self->onTimeout();
        });
}

void TarvelNetworkConnection::didReceiveResponse(const hostkit::net::Response& response) {
    const bool hasTarget = m_request->targetFilePath() && !m_request->targetFilePath()->empty();
    const int method = m_request->method();
    m_response->setSystemResponse(response);
    if (response.status < 200 || response.status > 299)
        TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "Request %s is responded with http status %d and url %s",
                                              description().c_str(), response.status, response.finalUrl.c_str());
    const int64_t expected = std::max<int64_t>(0, response.expectedLength);
    if (expected > MAX_MEMORY_BODY && !hasTarget && method != TARVEL_HTTP_HEAD) {
        error(TarvelError::errorWithErrorCode(TarvelError::REQUEST_TOO_LARGE,
                                              "Request %s is oversize, please provide a local file path to download it as file",
                                              description().c_str()));
        return;
    }
    m_response->setDownloadedContentLength(0);
    std::optional<std::string>& data = m_response->mutableData();
    if (data) {
        data->clear();
    } else {
        data.emplace();
        data->reserve(static_cast<size_t>(std::min<int64_t>(expected, MAX_MEMORY_BODY)));
    }
    if (Callback callback = headerCallback())
        callback(*this);
    if (hasTarget && (response.status == 200 || response.status == 206) && method != TARVEL_HTTP_HEAD) {
        std::optional<double> modified;
        std::optional<std::string> header = response.Header("Last-Modified");
        if (header && header->size() > 4) {
            // The last three characters name the zone; the rest is the date.
            const std::string zone = header->substr(header->size() - 3);
            const std::string text = header->substr(0, header->size() - 3);
            std::tm tm{};
            const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S", &tm);
            if (end && zone == "GMT")
                modified = static_cast<double>(timegm(&tm));
        }
        m_response->setLastModified(modified ? modified : std::optional<double>(hostkit::clock::WallSeconds()));
        download();
    }
}

void TarvelNetworkConnection::didReceiveData(std::span<const uint8_t> bytes) {
    if (isCompleted())
        return;
    std::optional<std::string>& data = m_response->mutableData();
    if (!data)
        data.emplace();
    data->append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    m_response->setDownloadedContentLength(m_response->downloadedContentLength() + static_cast<int64_t>(bytes.size()));
    if (m_file) {
        if (data->size() > FILE_FLUSH_BYTES && !writeBuffer()) {
            const std::string reason = std::strerror(errno);
            TarvelLog::getComponent().writeSource(TARVEL_LOG_ERROR, *this, "didReceiveData(): Error writing data : %s",
                                                  reason.c_str());
            error(TarvelError::errorWithErrorCode(TarvelError::CANCELLED, "%s", reason.c_str()));
        }
    } else if (m_request->method() != TARVEL_HTTP_HEAD
               && static_cast<int64_t>(data->size()) > MAX_MEMORY_BODY) {
        // A body of unknown length obeys the same bound as an announced one.
        error(TarvelError::errorWithErrorCode(TarvelError::REQUEST_TOO_LARGE,
                                              "Request %s is oversize, please provide a local file path to download it as file",
                                              description().c_str()));
        return;
    }
    if (Callback callback = progressCallback())
        callback(*this);
}

bool TarvelNetworkConnection::writeBuffer() {
    std::optional<std::string>& data = m_response->mutableData();
    if (!data || data->empty())
        return true;
    const bool written = std::fwrite(data->data(), 1, data->size(), m_file) == data->size();
    data->clear();
    return written;
}

void TarvelNetworkConnection::closeFile() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void TarvelNetworkConnection::didFinishLoading() {
    if (m_file) {
        const bool written = writeBuffer() && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
        const int code = errno;
        closeFile();
        if (!written) {
            error(FileError(code));
            return;
        }
        const std::string& target = *m_request->targetFilePath();
        std::error_code ec;
        const std::filesystem::path path(target);
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), ec);
        if (!ec && ::rename(m_tempPath.c_str(), target.c_str()) != 0)
            ec = std::error_code(errno, std::generic_category());
        if (ec) {
            error(FileError(ec.value()));
            return;
        }
        m_response->setData(std::string());
        m_connection.reset();
        const int status = static_cast<int>(m_response->statusCode());
        if (status == 200 || status == 206) {
            finish();
            return;
        }
    }
    m_connection.reset();
    const int64_t status = m_response->statusCode();
    if (status == 200) {
        finish();
        return;
    }
    char reason[1024];
    std::snprintf(reason, sizeof reason, "Request %s is responded with http status %d and url %s", description().c_str(),
                  static_cast<int>(status), m_response->url().c_str());
    finishWithError(TarvelError::initWithErrorCause(nullptr, "HttpError", status, std::string(reason)));
}

bool TarvelNetworkConnection::download() {
    std::string folder;
    if (auto environment = TarvelApplicationEnvironment::getComponent())
        folder = environment->getTempPath();
    if (folder.empty())
        folder = hostkit::fs::TempDir();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Every download has a file of its own, truncated by its creation.
    std::string temp = folder + "/tarvel-download-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    m_file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!m_file) {
        if (fd >= 0)
            ::close(fd);
        error(TarvelError::errorWithErrorCode(TarvelError::UNEXPECTED, "Cannot create file handle for file %s",
                                              m_request->targetFilePath()->c_str()));
        return false;
    }
    m_tempPath = temp;
    return true;
}

void TarvelNetworkConnection::didFailWithError(const hostkit::net::Error& platform) {
    const TarvelErrorRef cause = PlatformError(platform);
    TarvelErrorRef mapped;
    switch (platform.code) {
    case hostkit::net::kBadServerResponse:
        mapped = TarvelError::errorWithErrorCause(cause, TarvelError::BAD_RESPONSE,
                                                  "Network request failed with bad server response");
        break;
    case hostkit::net::kNotConnected:
    case hostkit::net::kConnectionLost: {
        const std::string status = TarvelNetwork::stringFromTarvelNetworkStatus(
            m_manager ? m_manager->getNetworkStatus() : TARVEL_NETWORK_UNKNOWN);
        mapped = TarvelError::errorWithErrorCause(cause, TarvelError::NO_NETWORK, "No network connection, network status %s",
                                                  status.c_str());
        break;
    }
    case hostkit::net::kCannotFindHost:
        mapped = TarvelError::errorWithErrorCause(cause, TarvelError::HOST_UNREACHABLE,
                                                  "Network request failed for unreachable host");
        break;
    case hostkit::net::kTimedOut:
        mapped = TarvelError::errorWithErrorCause(cause, TarvelError::TIMED_OUT, "Network request timeout");
        break;
    default:
        mapped = platform.domain == "NSURLErrorDomain"
                     ? TarvelError::errorWithErrorCause(cause, TarvelError::CONNECTION_ERROR, "Unexpected connection error")
                     : TarvelError::errorWithErrorCause(cause, TarvelError::UNEXPECTED, "Unexpected error.");
    }
    m_connection.reset();
    finishWithError(mapped);
}

void TarvelNetworkConnection::didFailWithError(TarvelErrorRef error) {
    if (error && error->domain() != "TarvelError")
        error = TarvelError::errorWithErrorCause(error, TarvelError::UNEXPECTED, "Unexpected error.");
    this->error(std::move(error));
}

void TarvelNetworkConnection::onTimeout() {
    m_timeoutTimer = 0;
    error(TarvelError::errorWithErrorCode(TarvelError::TIMED_OUT, "Network request timeout"));
}

void TarvelNetworkConnection::cancel() {
    if (m_manager && !m_manager->isNetworkThread()
        && m_manager->performOnNetworkThread([self = shared_from_this()] { self->onCancel(); }))
        return;
    onCancel();
}

void TarvelNetworkConnection::cancelForAppSuspend() {
    cancel();
}

void TarvelNetworkConnection::onCancel() {
    error(TarvelError::errorWithErrorCode(TarvelError::CANCELLED));
}

void TarvelNetworkConnection::error(TarvelErrorRef error) {
    if (m_connection) {
        m_connection->Cancel();
        m_connection.reset();
    }
    finishWithError(std::move(error));
}

void TarvelNetworkConnection::finishWithError(TarvelErrorRef error) {
    const std::string text = error ? error->description() : std::string("(null)");
    if (isCompleted()) {
        TarvelLog::getComponent().writeSource(TARVEL_LOG_INFO, *this, "Finished connection %s skipped an error %s",
                                              description().c_str(), text.c_str());
        return;
    }
    const int64_t level = error && error->isNoNetwork() ? TARVEL_LOG_INFO : m_failureLogLevel.load();
    TarvelLog::getComponent().writeSource(level, *this, "Running connection %s failed for error %s",
                                          description().c_str(), text.c_str());
    m_response->setError(std::move(error));
    finish();
}

bool TarvelNetworkConnection::isCompleted() {
    std::lock_guard lock(m_completionMutex);
    return m_response->isCompleted();
}

void TarvelNetworkConnection::finish() {
    if (m_timeoutTimer && m_runLoop)
        m_runLoop->Invalidate(m_timeoutTimer);
    m_timeoutTimer = 0;
    logCommunication();
    logOperationalTelemetryResponse();
    if (Callback callback = completionCallback())
        callback(*this);
    {
        std::lock_guard lock(m_completionMutex);
        m_response->setIsCompleted(true);
        m_completion.notify_all();
    }
    if (m_manager)
        m_manager->removeConnection(shared_from_this());
}

void TarvelNetworkConnection::wait() {
    std::unique_lock lock(m_completionMutex);
    m_completion.wait(lock, [this] { return m_response->isCompleted(); });
}

std::string TarvelNetworkConnection::prepareRequestLog() {
    TarvelHttpRequest& request = *m_request;
    const std::string body = request.data();
    std::string out;
    out.reserve(body.size() + 2048);
    out += "REQUEST: " + request.systemRequest().method + " " + request.systemRequest().url + "\n";
    std::optional<std::string> section;
    if (!body.empty())
        section = IsUtf8(body) ? body : std::string("<-- UNREADABLE -->");
    else if (request.systemRequest().method == "POST" || request.systemRequest().method == "PUT")
        section = std::string("<-- EMPTY -->");
    out += HeaderAndBodyLog("REQ", request.headers(), section);
    return out;
}

void TarvelNetworkConnection::logRequest() {
    if (!Verbose())
        return;
    m_requestDataForLog = prepareRequestLog();
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this,
                                          "\n>>>> CONNECTION ID %s BEGIN >>>>>>>>>>>>>>>>>>\n%s\n<<<< CONNECTION BEGIN <<<<<<<<<<<<<<<<<<<<<<<<<\n",
                                          m_loggingId.c_str(), m_requestDataForLog.c_str());
}

void TarvelNetworkConnection::logCommunication() {
    if (!Verbose())
        return;
    if (m_requestDataForLog.empty())
        m_requestDataForLog = prepareRequestLog();
    const std::optional<std::string>& data = m_response->data();
    std::string body;
    if (data && !data->empty())
        body = IsUtf8(*data) ? *data : "<-- UNREADABLE -->";
    else
        body = m_file ? "<-- FILE -->" : "<-- EMPTY -->";
    std::string out;
    out.reserve(m_requestDataForLog.size() + body.size() + 4096);
    out += "\n>>>> CONNECTION ID " + m_loggingId + " FINISH >>>> REQUEST >>>>\n";
    out += m_requestDataForLog;
    out += "<<<< REQUEST <<<<<<<< -- >>>>>>>> RESPONSE >>>>\n";
    out += "RESP URL: " + m_response->url() + "\n";
    out += "RESP STATUS: " + std::to_string(m_response->statusCode()) + "\n";
    if (m_response->error())
        out += "RESP ERROR: " + m_response->error()->description() + "\n";
    if (m_file)
        out += "RESP FILE: " + *m_request->targetFilePath() + "\n";
    out += HeaderAndBodyLog("RESP", m_response->headers(), body);
    out += "<<<< RESPONSE <<<< CONNECTION FINISH <<<<<<<<<<";
    TarvelLog::getComponent().writeSource(TARVEL_LOG_DEBUG, *this, "%s", out.c_str());
}

void TarvelNetworkConnection::logOperationalTelemetryResponse() {
    if (!m_otDispatch) {
        auto core = TarvelBaseCore::getInstance();
        if (core && core->isActive())
            m_otDispatch = TarvelOperationalTelemetryDispatch::getComponent();
    }
    if (!m_otDispatch)
        return;
    TarvelEventDictionary event;
    event["CONNECTIONID"] = m_loggingId;
    event["URL_ABSOLUTE"] = m_request->systemRequest().url;
    CURLU* url = curl_url();
    const bool parsed = url && curl_url_set(url, CURLUPART_URL, m_request->systemRequest().url.c_str(), 0) == CURLUE_OK;
    for (auto [key, part] : {std::pair{"URL_PROTOCOL", CURLUPART_SCHEME}, std::pair{"URL_PATH", CURLUPART_PATH},
                             std::pair{"URL_QUERY", CURLUPART_QUERY}, std::pair{"URL_HOST", CURLUPART_HOST}}) {
        char* text = nullptr;
        event[key] = parsed && curl_url_get(url, part, &text, 0) == CURLUE_OK && text ? text : "";
        curl_free(text);
    }
    curl_url_cleanup(url);
    const double elapsed = m_connectionStartTimestamp
                               ? static_cast<double>(hostkit::clock::MonotonicMs() - *m_connectionStartTimestamp)
                               : 0.0;
    event["RESPONSE_TIME_MS"] = std::to_string(static_cast<int>(std::floor(elapsed + 0.5)));
    event["HTTP_STATUS_CODE"] = std::to_string(m_response->statusCode());
    const TarvelErrorRef error = m_response->error();
    event["REQUEST_TIMED_OUT"] = error && error->code() == TarvelError::TIMED_OUT ? "true" : "false";
    if (error) {
        event["TARVEL_ERROR_CODE"] = std::to_string(error->code());
        event["TARVEL_ERROR_DOMAIN"] = error->domain();
    }
    m_otDispatch->logEvent(EVENTTYPE_NETWORK_METRICS, event);
}
