#pragma once

#include <cstdint>
#include <string>

// Calls that wait on the X server (opening the display, making and drawing
// the window, reading its events). A server that stops answering leaves
// such a call waiting for ever; one left unanswered for the setting
// "display.answerSeconds" (default 30 s, counted while the process runs)
// ends the process with a line on stderr and status 1, as a lost X
// connection does.
namespace hostkit::gl {

// The display the environment names (DISPLAY), for messages.
std::string DisplayName();

class AwaitingXServer {
public:
    // what: what the call does, for the line ("making the window").
    explicit AwaitingXServer(const char* what);
    ~AwaitingXServer();
    AwaitingXServer(const AwaitingXServer&) = delete;
    AwaitingXServer& operator=(const AwaitingXServer&) = delete;

private:
    uint64_t mId;
};

} // namespace hostkit::gl
