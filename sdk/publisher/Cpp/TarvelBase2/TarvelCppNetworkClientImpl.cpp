/*
 * Carries out one HTTP request on a libcurl easy handle and collects its response in memory or in
 * a file. setup() must succeed before the transfer starts; curl then feeds onHeader(), onBody()
 * and onUpload(), and onCurlMsg() takes the result. Success, failure and cancellation all end in
 * finish(), which acts once. m_mutex guards the state, is locked again by nested calls, and is
 * held while the request's own callbacks run, so a slow callback holds up cancel() and wait() on
 * other threads.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientImpl.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppNetworkClientManager.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppRedaction.h"
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppUtility.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/settings/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Qo::Tarvel::Base {

namespace {

// Process-wide number of the requests, for their log blocks.
std::atomic<uint64_t> s_logId{1};

// The most memory a peer's announced length may reserve up front; the buffer
// grows beyond it as bytes arrive.
constexpr uint64_t kMaxReserve = 1 << 20;

// Each word ends in a space so that writeLog() can append the URL directly; a value outside the
// enumeration gives an empty word.
const char* MethodWord(TarvelCppHttpRequest::Method method) {
    switch (method) {
    case TarvelCppHttpRequest::GET: return "GET ";
    case TarvelCppHttpRequest::HEAD: return "HEAD ";
    case TarvelCppHttpRequest::POST: return "POST ";
    case TarvelCppHttpRequest::PUT: return "PUT ";
    case TarvelCppHttpRequest::DELETE: return "DELETE ";
    case TarvelCppHttpRequest::PATCH: return "PATCH ";
    }
    return "";
}

// The bytes as a log prints them: styled JSON (secrets redacted), printable
// text as it is, else Base64.
std::string PayloadText(const std::string& bytes) {
    Json::Value json;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    bool parsed = false;
    try {
        // JSON is tried before plain text because it is usually printable too, and the printable
        // branch would return it without redaction.
        parsed = !bytes.empty() && reader->parse(bytes.data(), bytes.data() + bytes.size(), &json, nullptr);
    } catch (const Json::Exception&) {
        parsed = false; // nesting past the reader's limit
    }
    if (parsed) {
        redactJson(json);
        return Json::StyledWriter().write(json);
    }
    if (TarvelCppUtility::isPrintable(bytes))
        return bytes;
    return "Base64 Encoding of Binary Data :\n" + TarvelCppUtility::base64Encode(bytes);
}

// Serves requests and responses alike, so loggableHeaderValue() decides for both what a header
// shows in the log.
void AppendHeaders(std::string& out, const std::map<std::string, std::string>& headers) {
    out += "> HEADERS:\n";
    for (const auto& [key, value] : headers)
        out += ">     " + key + ": " + loggableHeaderValue(key, value) + "\n";
}

// The trust anchors of a test's own certificate (setting "net.caFile"); the
// system's otherwise.
void ApplyTrust(CURL* curl) {
    const std::string caFile = hostkit::settings::Get("net.caFile", std::string());
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
}

} // namespace

TarvelCppNetworkClientImpl::~TarvelCppNetworkClientImpl() {
    cleanupEasyHandle();
}

bool TarvelCppNetworkClientImpl::setup() {
    m_curl = curl_easy_init();
    if (!m_curl)
        return false;
    // curl keeps this pointer and writes its error text there during the transfer, so the buffer
    // has to live as long as the handle. onCurlMsg() reads it.
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    ApplyTrust(m_curl);
    // Loopback never goes through a proxy the environment may name.
    curl_easy_setopt(m_curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    return true;
}

// Clearing the pointer makes a second call harmless and lets onCurlMsg() notice that the handle
// has gone.
void TarvelCppNetworkClientImpl::cleanupEasyHandle() {
    if (m_curl) {
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
}

TarvelCppHttpClientImpl::TarvelCppHttpClientImpl(const TarvelCppHttpRequest& request) : m_request(request) {}

TarvelCppHttpClientImpl::~TarvelCppHttpClientImpl() {
    if (m_headerList)
        curl_slist_free_all(m_headerList);
    // A file still open here means that finish() never ran, so the temporary file is incomplete
    // and is removed. The target itself has not been touched.
    if (m_file) {
        std::fclose(m_file);
        ::unlink(m_tempPath.c_str());
    }
}

std::shared_ptr<TarvelCppHttpClientImpl> TarvelCppHttpClientImpl::self() {
    // The object must already be owned by a shared pointer; otherwise shared_from_this() throws
    // std::bad_weak_ptr.
    return std::static_pointer_cast<TarvelCppHttpClientImpl>(shared_from_this());
}

std::string TarvelCppHttpClientImpl::buildUrl(const std::string& url, const TarvelCppHttpRequest::Parameters& parameters) {
    if (parameters.empty())
        return url;
    std::string query;
    for (const auto& [key, value] : parameters) {
        char* k = curl_easy_escape(nullptr, key.data(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
        // Each pair starts with '&', and the first one is turned into '?' after the loop. That
        // write needs at least one pair, which the early return above ensures. An empty value
        // still yields "key=".
        query += std::string("&") + (k ? k : "") + "=" + (v ? v : "");
        curl_free(k);
        curl_free(v);
    }
    query[0] = '?';
    std::string base = url;
    if (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + query;
}

bool TarvelCppHttpClientImpl::openTargetFile() {
    const std::string& path = m_request.targetFile;
    struct stat st {};
    // Only a regular file counts as an existing target. Its size and time are noted now, for
    // onHeader() to compare with what the server announces.
    m_targetExists = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (m_targetExists) {
        m_targetSize = st.st_size;
        m_targetTime = st.st_mtime;
    }
    // The temporary file lies beside the target, so the later rename stays within one file system
    // and replaces the target in one step. Readers see the old file or the complete new one.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Once fdopen() succeeds the stream owns the descriptor; if it fails, descriptor and file must
    // both be released here, as m_file and m_tempPath do not record them.
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    m_tempPath = temp;
    return true;
}

void TarvelCppHttpClientImpl::closeTargetFile() {
    if (!m_file)
        return;
    // fclose() writes out what is still buffered, so a full disk may show only here. Its result
    // therefore helps decide whether the file is kept.
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!closed)
        Log::getComponent().write2(TARVEL_LOG_ERROR, getLogSourceTitle(), "Error closing file");
    // The target is replaced only after a complete transfer with a 2xx status. A 404 page, a
    // cancelled download or a file found up to date leaves the old target in place and removes the
    // temporary one.
    const bool keep = closed && m_transferSucceeded && m_response.statusCode >= 200 && m_response.statusCode < 300;
    if (!keep || ::rename(m_tempPath.c_str(), m_request.targetFile.c_str()) != 0)
        ::unlink(m_tempPath.c_str());
}

bool TarvelCppHttpClientImpl::setup() {
    std::lock_guard lock(m_mutex);
    if (m_complete)
        return false; // cancelled before the work thread took it
    m_logId = s_logId++;
    if (!TarvelCppNetworkClientImpl::setup()) {
        // Here and below, finishWithError() has already run the error and completion callbacks
        // when false is returned, so whoever called setup() must not report the failure again.
        finishWithError(100, "Cannot create curl easy handle");
        return false;
    }
    if (!m_request.targetFile.empty() && !openTargetFile()) {
        finishWithError(100, "Cannot create file handle for file " + m_request.targetFile);
        return false;
    }
    m_fullUrl = buildUrl(m_request.url, m_request.parameters);

    CURL* c = m_curl;
    curl_easy_setopt(c, CURLOPT_URL, m_fullUrl.c_str());
    // Both lists are needed: the first limits the request's own URL and the second the places a
    // redirect may lead to.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    // Keeps curl from using signals for its timeouts, which would be unsafe in a process with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, m_request.timeout);
    const std::string proxy = Network::getHttpProxy();
    if (!proxy.empty())
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    // curl_slist_append() copies the text, so the temporary string may go. The list itself is not
    // copied by the handle and stays in m_headerList until destruction.
    for (const auto& [key, value] : m_request.headers)
        m_headerList = curl_slist_append(m_headerList, (key + ": " + value).c_str());
    if (m_headerList)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, m_headerList);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &headerCallback);
    // curl gets a bare pointer to this object, so the object must outlive the transfer; the static
    // callbacks cast it back and forward to the member functions.
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &bodyCallback);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);

    switch (m_request.method) {
    case TarvelCppHttpRequest::GET: curl_easy_setopt(c, CURLOPT_HTTPGET, 1L); break;
    case TarvelCppHttpRequest::HEAD: curl_easy_setopt(c, CURLOPT_NOBODY, 1L); break;
    // Only the method word differs from POST: the custom request replaces it, and the fall-through
    // sets up the body in the same way.
    case TarvelCppHttpRequest::PATCH: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PATCH"); [[fallthrough]];
    case TarvelCppHttpRequest::POST:
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // curl does not copy this body, so m_request.data must stay unchanged until the transfer
        // ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, m_request.data.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(m_request.data.size()));
        break;
    case TarvelCppHttpRequest::PUT:
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &uploadCallback);
        curl_easy_setopt(c, CURLOPT_READDATA, this);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_request.data.size()));
        break;
    case TarvelCppHttpRequest::DELETE: curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    }
    if (m_request.maxRedirects > 0) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, m_request.maxRedirects);
    } else {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    }
    if (!m_request.targetFile.empty() && (m_request.options & TarvelCppHttpRequest::OPTION_FILE_TIME))
        curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
    // For the host check 2 is the value that makes curl compare the certificate's name with the
    // host.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, m_request.verifySsl ? 2L : 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, m_request.verifySsl ? 1L : 0L);

    // Comes last, once m_fullUrl is built, so that the BEGIN block can show the complete URL.
    writeLog(false);
    return true;
}

size_t TarvelCppHttpClientImpl::headerCallback(char* data, size_t size, size_t count, void* context) {
    return static_cast<TarvelCppHttpClientImpl*>(context)->onHeader(data, size * count);
}

size_t TarvelCppHttpClientImpl::bodyCallback(char* data, size_t size, size_t count, void* context) {
    return static_cast<TarvelCppHttpClientImpl*>(context)->onBody(data, size * count);
}

size_t TarvelCppHttpClientImpl::uploadCallback(char* data, size_t size, size_t count, void* context) {
    return static_cast<TarvelCppHttpClientImpl*>(context)->onUpload(data, size * count);
}

size_t TarvelCppHttpClientImpl::onHeader(const char* data, size_t length) {
    std::lock_guard lock(m_mutex);
    if (m_complete)
        return length;
    const std::string line(data, length);
    // An empty line ends a block of headers. With redirects there is a block for each response, so
    // this part, including the header callback, can run more than once.
    if (line == "\r\n" || line == "\n") {
        curl_off_t announced = -1;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        // curl reports -1 when no length was announced; it is stored as 0, so an expected size of
        // 0 can mean unknown as well as empty.
        m_response.expectedSize = announced > 0 ? static_cast<uint64_t>(announced) : 0;
        long status = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
        m_response.statusCode = status;
        if (m_request.headerCallback)
            m_request.headerCallback(*this, m_response.headers);
        // The header callback may have cancelled the request through the client it was given.
        // finish() has then closed the file, and nothing more may be done with it.
        if (m_complete)
            return length;
        if (m_file) {
            // Already up to date: the same announced size, or the same time.
            bool upToDate = false;
            if (m_targetExists && status >= 200 && status < 300) {
                upToDate = m_response.expectedSize > 0 && m_response.expectedSize == static_cast<uint64_t>(m_targetSize);
                curl_off_t fileTime = -1;
                if (!upToDate && (m_request.options & TarvelCppHttpRequest::OPTION_FILE_TIME)
                    && curl_easy_getinfo(m_curl, CURLINFO_FILETIME_T, &fileTime) == CURLE_OK && fileTime >= 0)
                    upToDate = static_cast<time_t>(fileTime) == m_targetTime;
            }
            if (upToDate)
                finish();
        } else if (m_response.expectedSize > 0) {
            // Saves reallocations without relying on the announced length: 5000 reserves 5000
            // bytes, while 5000000 reserves only 1048576.
            m_buffer.reserve(static_cast<size_t>(std::min(m_response.expectedSize, kMaxReserve)));
        }
        return length;
    }
    // "Content-Type: text/plain\r\n" is stored as "Content-Type" with "text/plain". The status
    // line has no ": " and is passed over; a name repeated in the same spelling keeps its last
    // value.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return length;
    std::string value = line.substr(colon + 2);
    size_t end = value.find("\r\n");
    if (end == std::string::npos)
        end = value.find('\n');
    if (end != std::string::npos)
        value.resize(end);
    m_response.headers[line.substr(0, colon)] = value;
    return length;
}

// The view points into m_buffer and owns nothing. It must be set again after each change to the
// buffer, as an append may move the bytes.
void TarvelCppHttpClientImpl::pointDataView() {
    m_response.data.bytes = reinterpret_cast<const unsigned char*>(m_buffer.data());
    m_response.data.length = m_buffer.size();
}

size_t TarvelCppHttpClientImpl::onBody(const char* data, size_t length) {
    std::lock_guard lock(m_mutex);
    if (m_complete)
        return length;
    if (m_file)
        return std::fwrite(data, 1, length, m_file);
    m_response.downloadedSize += length;
    m_buffer.append(data, length);
    pointDataView();
    if (m_request.dataCallback) {
        const size_t consumed = m_request.dataCallback(*this, m_response.data);
        // The callback returns how many bytes it is done with. Having used 4 of 10, it is shown
        // the other 6 again in front of the next data; a count beyond the buffer is cut to its
        // size.
        if (consumed > 0) {
            m_buffer.erase(0, std::min(consumed, m_buffer.size()));
            pointDataView();
        }
    }
    return length;
}

size_t TarvelCppHttpClientImpl::onUpload(char* data, size_t length) {
    std::lock_guard lock(m_mutex);
    if (m_complete)
        return 0;
    // m_uploadPosition never passes the data's size, so the subtraction cannot wrap. A body of 100
    // bytes with room for 64 is sent as 64, then 36, then 0, which tells curl that the data has
    // ended.
    const size_t count = std::min(length, m_request.data.size() - m_uploadPosition);
    std::memcpy(data, m_request.data.data() + m_uploadPosition, count);
    m_uploadPosition += count;
    return count;
}

void TarvelCppHttpClientImpl::onCurlMsg(CURLMsg* message) {
    const std::string title = getLogSourceTitle();
    if (!message) {
        Log::getComponent().write2(TARVEL_LOG_ERROR, title, "Unable to process data due to unknown error from curl");
        return;
    }
    std::lock_guard lock(m_mutex);
    if (message->msg != CURLMSG_DONE || m_complete)
        return;
    if (!m_curl) {
        Log::getComponent().write2(TARVEL_LOG_ERROR, title, "m_curl is null");
        return;
    }
    // The URL after redirects, which can differ from the one requested. curl owns the string, so
    // it is copied into the response.
    char* effective = nullptr;
    CURLcode code = curl_easy_getinfo(m_curl, CURLINFO_EFFECTIVE_URL, &effective);
    if (code != CURLE_OK)
        Log::getComponent().write2(TARVEL_LOG_ERROR, title, "Failed to get effective URL. Error code: %d", code);
    else if (effective)
        m_response.url = effective;
    long status = 0;
    code = curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK)
        Log::getComponent().write2(TARVEL_LOG_ERROR, title, "Failed to get response code. Error code: %d", code);
    else
        m_response.statusCode = status;
    const CURLcode result = message->data.result;
    if (result == CURLE_OK) {
        // Has to be set before finish(), as closeTargetFile() keeps the file only with this flag.
        // CURLE_OK means the exchange completed, not that the server agreed: a 404 arrives here
        // without an error, so callers must check statusCode too.
        m_transferSucceeded = true;
        finish();
        return;
    }
    if (m_errorBuffer[0])
        Log::getComponent().write2(TARVEL_LOG_ERROR, title, "Curl error %d : %s", result, m_errorBuffer);
    // Used for each curl failure not singled out below, such as a failed name lookup or a short
    // write to the target file.
    TarvelCppError::Code mapped = 1010;
    if (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT)
        mapped = 1001;
    else if (result == CURLE_COULDNT_CONNECT)
        mapped = 1003;
    else if (result == CURLE_OPERATION_TIMEDOUT)
        mapped = 1007;
    finishWithError(mapped, m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(result));
}

bool TarvelCppHttpClientImpl::isComplete() {
    std::lock_guard lock(m_mutex);
    return m_complete;
}

void TarvelCppHttpClientImpl::wait() {
    std::unique_lock lock(m_mutex);
    // m_complete is set inside finish() with the mutex held, so a waiting thread on waking finds
    // the completion callback already run. Calling this after completion returns at once.
    m_condition.wait(lock, [this] { return m_complete; });
}

void TarvelCppHttpClientImpl::cancel() {
    std::lock_guard lock(m_mutex);
    // Works before setup() as well: the request is then complete, and setup() returns false
    // without creating a handle.
    if (!m_complete)
        finishWithError(1005, "Operation cancelled by caller.");
}

void TarvelCppHttpClientImpl::onSuspend() {
    std::lock_guard lock(m_mutex);
    // Requests marked runInBackground continue through a suspend; onShutdown() makes no such
    // exception.
    if (!m_complete && !m_request.runInBackground)
        finishWithError(1005, "Operation canceled due to app suspend.");
}

void TarvelCppHttpClientImpl::onShutdown() {
    std::lock_guard lock(m_mutex);
    if (!m_complete)
        finishWithError(1005, "Operation canceled due to SDK shutdown.");
}

void TarvelCppHttpClientImpl::finishWithError(TarvelCppError::Code code, const std::string& reason) {
    std::lock_guard lock(m_mutex);
    // The error is stored before either callback runs, so the completion callback can read it from
    // the response. A failed request calls errorCallback first and then completionCallback.
    // Callers make sure beforehand that the request is not yet complete.
    m_response.error = TarvelCppError(code, reason);
    if (m_request.errorCallback)
        m_request.errorCallback(*this, m_response.error);
    finish();
}

void TarvelCppHttpClientImpl::finish() {
    std::lock_guard lock(m_mutex);
    // Makes the end happen once: if a cancel, a suspend and curl's own result come together, the
    // first wins and the rest do nothing.
    if (m_complete)
        return;
    if (auto manager = TarvelCppNetworkClientManager::getComponent())
        manager->removeClient(shared_from_this());
    else
        Log::getComponent().write2(TARVEL_LOG_ERROR, getLogSourceTitle(),
                                   "Error in creating TarvelCppNetworkClientManager component");
    // Comes before the completion callback, so that the callback already finds a successful
    // download under its target name.
    closeTargetFile();
    // Set before the callback, so a cancel() or wait() made from inside it returns without effect.
    m_complete = true;
    writeLog(true);
    if (m_request.completionCallback)
        m_request.completionCallback(*this);
    m_condition.notify_all();
}

void TarvelCppHttpClientImpl::writeLog(bool complete) {
    Log& log = Log::getComponent();
    // Returns before any text is built, as formatting, parsing and encoding whole bodies would be
    // wasted work when the level is not logged.
    if (log.getThresholdLevel() > TARVEL_LOG_DEBUG)
        return;
    const std::string rule(60, '='), thin(60, '-');
    std::string out = "\n" + rule + "\n> REQUEST ID " + std::to_string(m_logId) + (complete ? " COMPLETE" : " BEGIN") + "\n";
    out += std::string("> ") + MethodWord(m_request.method) + m_fullUrl + "\n";
    AppendHeaders(out, m_request.headers);
    if (!m_request.data.empty())
        out += "> PAYLOAD:\n" + PayloadText(m_request.data) + "\n";
    if (complete) {
        out += thin + "\n> RESPONSE\n" + thin + "\n";
        out += "> URL: " + m_response.url + "\n";
        out += "> STATUS: " + std::to_string(m_response.statusCode) + "\n";
        AppendHeaders(out, m_response.headers);
        out += "> DATA [Expected Size = " + std::to_string(m_response.expectedSize)
               + " | Downloaded Size = " + std::to_string(m_response.downloadedSize) + "]:\n";
        // Prints only what is left in memory: bytes taken by a data callback or written to a file
        // are not in m_buffer.
        out += PayloadText(m_buffer) + "\n";
        if (!m_response.error.isNull())
            out += "> ERROR: \n" + m_response.error.getReason() + "\n";
    }
    out += rule + "\n";
    log.write(TARVEL_LOG_DEBUG, getLogSourceTitle(), out.c_str());
}

} // namespace Qo::Tarvel::Base
