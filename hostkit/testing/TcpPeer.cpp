/*
 * Accepts loopback connections on one thread and serves each to its end before taking the next,
 * behaving as the mode says. Both the accept loop and Serve poll a stop pipe beside their socket,
 * so the destructor can end either wait. Accepted connections are counted under a mutex because
 * the test reads the count from its own thread.
 */
#include "hostkit/testing/TcpPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace hostkit::testing {

TcpPeer::TcpPeer(Mode mode, std::string bytes) : mMode(mode), mBytes(std::move(bytes)) {
    mListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (mListen < 0 || ::bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(mListen, 8) != 0 || ::getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0
        || ::pipe(mStop) != 0) {
        ADD_FAILURE() << "the TCP peer cannot listen";
        return;
    }
    mPort = ntohs(addr.sin_port);
    mThread = std::thread([this] {
        for (;;) {
            pollfd fds[2] = {{mListen, POLLIN, 0}, {mStop[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
                return;
            const int fd = ::accept(mListen, nullptr, nullptr);
            if (fd < 0)
                continue;
            {
                std::lock_guard lock(mMutex);
                ++mAccepted;
            }
            // Further clients meanwhile wait in the listen backlog and are not counted until
            // accepted.
            Serve(fd);
            ::close(fd);
        }
    });
}

TcpPeer::~TcpPeer() {
    if (mStop[1] >= 0) {
        const char stop = 's';
        // The byte is never read, so the pipe stays readable: it ends Serve first and then the
        // accept loop.
        [[maybe_unused]] const ssize_t n = ::write(mStop[1], &stop, 1);
    }
    if (mThread.joinable())
        mThread.join();
    for (int fd : {mListen, mStop[0], mStop[1]})
        if (fd >= 0)
            ::close(fd);
}

std::string TcpPeer::Address() const {
    return "127.0.0.1:" + std::to_string(mPort);
}

int TcpPeer::Accepted() {
    std::lock_guard lock(mMutex);
    return mAccepted;
}

void TcpPeer::Serve(int fd) {
    auto sendAll = [fd](const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // closed client into an error instead of a SIGPIPE that would kill the process.
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    };
    if (mMode == Mode::SendThenClose) {
        sendAll(mBytes);
        return;
    }
    std::string head;
    bool replied = false;
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {mStop[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        if (mMode == Mode::Echo) {
            sendAll(std::string(buf, static_cast<size_t>(n)));
        } else if (mMode == Mode::ReplyThenClose && !replied) {
            // Collected across reads because the blank line ending the head may arrive split
            // between two of them.
            head.append(buf, static_cast<size_t>(n));
            if (head.find("\r\n\r\n") != std::string::npos) {
                sendAll(mBytes);
                // Half-closes, then reads on until the client closes, so the
                // close sends no reset.
                ::shutdown(fd, SHUT_WR);
                // From here on received bytes are discarded, as in Silent mode.
                replied = true;
            }
        }
    }
}

} // namespace hostkit::testing
