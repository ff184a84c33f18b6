/*
 * Runs one long-lived connection through libcurl's connect-only mode. setup() prepares the handle
 * and a wake-up pipe and starts loopWorkThread() on a pool thread, which connects and then
 * alternates between select() without the lock and reads with it. Received bytes gather in
 * m_buffer until the data callback consumes them. Failures in the loop pass through onError() or
 * report() to the error callback and end in close(), which also stops the loop when another thread
 * calls it. State, handle and callbacks are used under m_mutex; methods take it again while
 * holding it, so it has to be recursive.
 */
#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppSocketClientImpl.h"

#include "sdk/publisher/Cpp/TarvelBase2/TarvelCppThread.h"
#include "sdk/publisher/Cpp/TarvelCppBridge/TarvelCppBridge.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Qo::Tarvel::Base {

namespace {

const char* const kSocketTitle = "SocketClient";

// A line of the socket client's log; a macro, so that the compiler checks
// each format against its arguments.
#define TARVEL_SOCKET_LOG(level, ...) Log::getComponent().write2(level, kSocketTitle, __VA_ARGS__)

} // namespace

TarvelCppSocketClientImpl::TarvelCppSocketClientImpl(const TarvelCppSocketRequest& request) : m_request(request) {}

TarvelCppSocketClientImpl::~TarvelCppSocketClientImpl() {
    close();
    // The pipe outlives close() because the loop may still be in select() on its read end. The
    // loop's task owns a reference to the client, so the destructor cannot run before the loop has
    // let go.
    for (int* end : {&m_pipeRead, &m_pipeWrite})
        if (*end) {
            ::close(*end);
            *end = 0;
        }
}

// Needs a shared_ptr that already owns the client, so setup() must not be called from the
// constructor or on a stack object.
std::shared_ptr<TarvelCppSocketClientImpl> TarvelCppSocketClientImpl::self() {
    return std::static_pointer_cast<TarvelCppSocketClientImpl>(shared_from_this());
}

TarvelCppSocketClient::State TarvelCppSocketClientImpl::getState() {
    std::lock_guard lock(m_mutex);
    return static_cast<State>(m_state);
}

// Returns false only when the base setup fails. The lock is held to the end, so the new work
// thread waits at its first lock until setup() has returned.
bool TarvelCppSocketClientImpl::setup() {
    std::lock_guard lock(m_mutex);
    if (!TarvelCppNetworkClientImpl::setup())
        return false;
    CURL* c = m_curl;
    if (m_request.useTls) {
        // The https scheme makes libcurl do the TLS handshake; with CURLOPT_CONNECT_ONLY no HTTP
        // request follows, and the bytes on the connection are the caller's own.
        const std::string url = "https://" + m_request.address;
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, m_request.verifySsl ? 2L : 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, m_request.verifySsl ? 1L : 0L);
    } else {
        curl_easy_setopt(c, CURLOPT_URL, m_request.address.c_str());
    }
    curl_easy_setopt(c, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m_request.connectTimeout);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a process with many
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (m_request.keepAliveInterval > 0) {
        if (curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L) != CURLE_OK) {
            TARVEL_SOCKET_LOG(TARVEL_LOG_WARN, "Keep-alive probes not supported by OS.");
        } else {
            // One interval serves both settings: with 30, the first probe goes out after 30 quiet
            // seconds and unanswered ones repeat every 30 seconds.
            curl_easy_setopt(c, CURLOPT_TCP_KEEPIDLE, m_request.keepAliveInterval);
            curl_easy_setopt(c, CURLOPT_TCP_KEEPINTVL, m_request.keepAliveInterval);
        }
    }
    if (Log::getComponent().getThresholdLevel() == TARVEL_LOG_VERBOSE)
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    int ends[2];
    // A missing pipe is not fatal: both fields stay 0, which means no pipe, and the loop notices a
    // close() when its select() returns or times out.
    if (::pipe(ends) != 0) {
        TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Error creating self-pipe");
    } else {
        m_pipeRead = ends[0];
        m_pipeWrite = ends[1];
        // Non-blocking, so that the write in close() cannot hang while it holds the lock.
        for (int end : ends)
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    TarvelCppThreadPool::execute([client = self()] { client->loopWorkThread(); },
                                 "TarvelCppSocketClientImpl::loopWorkThread");
    return true;
}

void TarvelCppSocketClientImpl::loopWorkThread() {
    const char* address = m_request.address.c_str();
    TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Work thread for connection %s started", address);
    curl_socket_t socket = CURL_SOCKET_BAD;
    {
        std::lock_guard lock(m_mutex);
        // close() may have run between setup() and the start of this thread; connecting now would
        // bring a closed client back to life.
        if (m_state == Closed) {
            TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Connection %s found to be closed. Dropping work thread.", address);
            return;
        }
        // Set before the connect, because onError() drops errors while m_running is false.
        m_running = true;
        m_state = Connecting;
        TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Connecting to %s", address);
        // The connect runs under the lock, so getState(), sendData() and close() on other threads
        // wait for its outcome.
        const CURLcode connected = curl_easy_perform(m_curl);
        if (connected != CURLE_OK) {
            onError(connected);
            return;
        }
        const CURLcode got = curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &socket);
        // FD_SET on a descriptor of FD_SETSIZE or more would write outside the fd_set.
        if (got != CURLE_OK || socket == CURL_SOCKET_BAD || socket >= FD_SETSIZE) {
            TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Failed to get socket. Curl code: %d, sockfd: %d", got, static_cast<int>(socket));
            // No socket select() can watch: the connection is unusable.
            if (got != CURLE_OK)
                onError(got);
            else
                report(1010, "No usable socket for the connection");
            return;
        }
        m_state = Connected;
        TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Connected to %s", address);
        // Runs on the work thread with the lock held. The callback may send or close; after a
        // close the loop ends at its first check.
        if (m_request.connectedCallback)
            m_request.connectedCallback(*this);
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (!m_running)
                break;
        }
        // Waits without the lock, so other threads can send or close meanwhile. A timeout also
        // goes on to the read below, which gives CURLE_AGAIN when there is nothing to take.
        const int ready = waitOnSocket(socket, READABLE | EXCEPTION);
        if (!(ready & (READABLE | TIMED_OUT | EXCEPTION)))
            continue; // woken through the pipe
        std::lock_guard lock(m_mutex);
        if (!m_running)
            break; // closed meanwhile (its socket with it)
        if (ready & EXCEPTION) {
            TARVEL_SOCKET_LOG(TARVEL_LOG_ERROR, "Error flag set by waitOnSocket(). Unknown Socket exception.");
            // Fills the buffer so that onError() reports this text; the curl code chosen here maps
            // to 1010.
            std::snprintf(m_errorBuffer, sizeof m_errorBuffer, "%s", "Socket Exception");
            onError(CURLE_COULDNT_CONNECT);
            break;
        }
        size_t received = 0;
        const CURLcode result = curl_easy_recv(m_curl, m_receive, sizeof m_receive, &received);
        if (result == CURLE_AGAIN)
            continue;
        if (result != CURLE_OK) {
            onError(result);
            break;
        }
        if (received == 0) {
            // The peer closed the connection: the socket stays readable with
            // nothing more to read.
            close();
            break;
        }
        TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "%d bytes received with curl code %d on connection %s", static_cast<int>(received),
              result, address);
        // Bytes the callback leaves stay in front of the next ones: with 10 held and 6 consumed, 4
        // remain, and 5 new bytes make the next view 9 long. The view points into m_buffer, so it
        // must not be kept after the callback.
        m_buffer.append(m_receive, received);
        if (m_request.dataCallback) {
            const TarvelCppData view{reinterpret_cast<const unsigned char*>(m_buffer.data()), m_buffer.size()};
            const size_t consumed = m_request.dataCallback(*this, view);
            if (consumed > 0) {
                m_buffer.erase(0, std::min(consumed, m_buffer.size()));
                TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "%d bytes consumed on connection %s", static_cast<int>(consumed), address);
            }
        }
    }
    TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Work thread for connection %s stopped", address);
}

// Maps a curl failure to an SDK code and closes the client. Errors after a close are dropped, so
// the caller hears nothing more from a connection it has ended. A connect that times out, for
// example, is reported as 1007; a curl code without a case is logged and reported as 0.
void TarvelCppSocketClientImpl::onError(CURLcode result) {
    if (result == CURLE_OK || result == CURLE_AGAIN)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_running)
        return;
    TarvelCppError::Code code = 0;
    switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_PEER_FAILED_VERIFICATION: code = 1001; break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: code = 1010; break;
    case CURLE_OPERATION_TIMEDOUT: code = 1007; break;
    default: TARVEL_SOCKET_LOG(TARVEL_LOG_ERROR, "Unhandled curl error code %d", result); break;
    }
    if (m_request.errorCallback)
        TARVEL_SOCKET_LOG(TARVEL_LOG_ERROR, "%s encountered error [Curl %d][Tarvel %d] %s", m_request.address.c_str(), result,
              static_cast<int>(code), m_errorBuffer);
    report(code, m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(result));
}

// The error callback comes before close(), so it still sees the state in which the failure
// happened. A failed connect gives no disconnected callback, since the state never reached
// Connected.
void TarvelCppSocketClientImpl::report(TarvelCppError::Code code, const std::string& text) {
    std::lock_guard lock(m_mutex);
    if (m_request.errorCallback)
        m_request.errorCallback(*this, TarvelCppError(code, text));
    close();
}

// Returns the WaitFlags that came true, or 0 when only the pipe woke it. The wake byte is left
// unread: close() alone writes it, and the loop ends after that.
int TarvelCppSocketClientImpl::waitOnSocket(int socket, int interest) {
    fd_set read, write, error;
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&error);
    if (m_pipeRead)
        FD_SET(m_pipeRead, &read);
    if (interest & READABLE)
        FD_SET(socket, &read);
    if (interest & WRITABLE)
        FD_SET(socket, &write);
    if (interest & EXCEPTION)
        FD_SET(socket, &error);
    int ready;
    do {
        // Set anew each round, as select() may change it.
        timeval limit{5, 0};
        // select() wants the highest descriptor plus one: socket 7 and pipe end 9 give 10.
        ready = ::select(std::max(socket, m_pipeRead) + 1, &read, &write, &error, &limit);
    } while (ready < 0 && errno == EINTR);
    // This may also be a socket that close() has just closed; the loop checks m_running again
    // before it treats the result as an error.
    if (ready < 0)
        return EXCEPTION;
    if (ready == 0)
        return TIMED_OUT;
    if (m_pipeRead && FD_ISSET(m_pipeRead, &read))
        TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Received select() break command.");
    int result = FD_ISSET(socket, &error) ? EXCEPTION : 0;
    if (FD_ISSET(socket, &read))
        result |= READABLE;
    if (FD_ISSET(socket, &write))
        result |= WRITABLE;
    return result;
}

// Can be called repeatedly and from any state; the disconnected callback fires only on the way out
// of Connected, so a second call does not repeat it.
void TarvelCppSocketClientImpl::close() {
    std::lock_guard lock(m_mutex);
    const bool wasConnected = m_state == Connected;
    if (wasConnected) {
        m_state = Disconnecting;
        TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Disconnecting connection %s", m_request.address.c_str());
    }
    // Cleared before the handle is released, under the same lock: the loop checks it again before
    // each read and so does not touch a released handle.
    m_running = false;
    if (m_pipeWrite) {
        const char wake = 'x';
        [[maybe_unused]] const ssize_t written = ::write(m_pipeWrite, &wake, 1);
    }
    cleanupEasyHandle();
    m_state = Closed;
    if (wasConnected && m_request.disconnectedCallback)
        m_request.disconnectedCallback(*this);
}

// Returns the bytes libcurl accepted, which may be fewer than data.length; the caller has to send
// the rest. A failure goes to the error callback but does not close the connection.
size_t TarvelCppSocketClientImpl::sendData(const TarvelCppData& data) {
    std::lock_guard lock(m_mutex);
    TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "Sending %d bytes to connection %s", static_cast<int>(data.length),
          m_request.address.c_str());
    size_t sent = 0;
    if (!m_curl || m_state != Connected) {
        if (m_request.errorCallback)
            m_request.errorCallback(*this, TarvelCppError(1005, "Socket disconnected"));
    } else {
        const CURLcode result = curl_easy_send(m_curl, data.bytes, data.length, &sent);
        if (result != CURLE_OK && m_request.errorCallback)
            m_request.errorCallback(*this, TarvelCppError(1010, m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(result)));
    }
    TARVEL_SOCKET_LOG(TARVEL_LOG_VERBOSE, "%d bytes sent on connection %s", static_cast<int>(sent), m_request.address.c_str());
    return sent;
}

} // namespace Qo::Tarvel::Base

#undef TARVEL_SOCKET_LOG
