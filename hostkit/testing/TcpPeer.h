#pragma once

#include <mutex>
#include <string>
#include <thread>

// A small TCP peer on loopback for tests of raw connections: it takes one
// connection at a time and echoes, sends fixed bytes and closes, answers a
// request's head with fixed bytes and closes, or stays silent.
namespace hostkit::testing {

class TcpPeer {
public:
    enum class Mode {
        Echo,          // sends back every byte it receives
        SendThenClose, // sends the bytes at once, then closes
        ReplyThenClose, // reads up to the end of a request head, sends the bytes, closes
        Silent,        // reads and discards, never answers, keeps the connection open
    };

    explicit TcpPeer(Mode mode, std::string bytes = "");
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int Port() const { return mPort; }
    // "127.0.0.1:<port>".
    std::string Address() const;
    // Connections accepted so far.
    int Accepted();

private:
    void Serve(int fd);

    Mode mMode;
    std::string mBytes;
    int mListen = -1;
    int mPort = 0;
    int mStop[2] = {-1, -1};
    int mAccepted = 0;
    std::mutex mMutex;
    std::thread mThread;
};

} // namespace hostkit::testing
