/*
 * Implements the caller's side of a transfer and the fetch helpers built on it. Start arms the
 * time-outs, then takes the reply from a configured site, a policy refusal or the worker; all
 * three go through State::Deliver, which posts to the caller's loop. Handle runs there and calls
 * the events, and End makes sure that a finish, an error, a time-out or a cancel takes effect only
 * once. FetchAsync gathers the events into one result, and FetchSync runs the loop until that
 * result is there.
 */
#include "hostkit/net/Engine.h"

#include "hostkit/clock/Clock.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>

namespace hostkit::net {

using detail::Report;

std::optional<std::string> Response::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (n.size() == name.size()
            && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               }))
            return v;
    return std::nullopt;
}

// A code missing from the table keeps its number and gets an empty description.
Error MakeError(int code) {
    static const std::pair<int, const char*> kTexts[] = {
        {kCancelled, "cancelled"},
        {kBadUrl, "bad URL"},
        {kTimedOut, "The request timed out."},
        {kUnsupportedUrl, "unsupported URL"},
        {kCannotFindHost, "A server with the specified hostname could not be found."},
        {kCannotConnect, "Could not connect to the server."},
        {kConnectionLost, "The network connection was lost."},
        {kTooManyRedirects, "too many HTTP redirects"},
        {kNotConnected, "The Internet connection appears to be offline."},
        {kBadServerResponse, "bad server response"},
        {kSecureConnectionFailed, "An SSL error has occurred and a secure connection to the server cannot be made."},
        {kCannotWriteFile, "The file cannot be written."},
    };
    Error e;
    e.code = code;
    for (const auto& [c, text] : kTexts)
        if (c == code)
            e.description = text;
    return e;
}

// The caller's side of a transfer: lives on its loop, ends exactly once.
struct Transfer::State : detail::Job, std::enable_shared_from_this<Transfer::State> {
    runloop::RunLoop* loop = nullptr;
    Events events;
    uint64_t idleTimeoutMs = 0;
    runloop::TimerId idleTimer = 0;
    runloop::TimerId totalTimer = 0;
    // Guards ended, which the worker thread reads in Deliver while the caller's side sets it in
    // End.
    std::mutex mutex;
    bool ended = false;

    bool Ended() {
        std::lock_guard lock(mutex);
        return ended;
    }

    // Marks the end; false when it had ended already.
    bool End() {
        {
            std::lock_guard lock(mutex);
            if (ended)
                return false;
            ended = true;
        }
        // Runs outside the lock, and only for the one call that set ended. An id of 0 means no
        // such timer was added.
        if (idleTimer)
            loop->Invalidate(idleTimer);
        if (totalTimer)
            loop->Invalidate(totalTimer);
        idleTimer = totalTimer = 0;
        return true;
    }

    void Deliver(Report report) override {
        // The engine's in-flight mark ends when this returns; the post keeps
        // the operation counted until it has run.
        auto op = std::make_shared<runloop::InFlight>();
        // Checked and posted under the lock End takes: the engine can still
        // call back for a cancelled transfer before it drops it, and by then
        // the caller's loop may be gone (its thread ended after cancelling).
        std::lock_guard lock(mutex);
        if (ended)
            return;
        loop->Post([self = shared_from_this(), report = std::move(report), op]() mutable { self->Handle(report); });
    }

    void Handle(Report& report) {
        // Checked again because the transfer may have been cancelled between the post and this
        // run.
        if (Ended())
            return;
        // Any report restarts the idle time-out; the total one is left running.
        if (idleTimer)
            loop->SetNextFire(idleTimer, static_cast<double>(idleTimeoutMs));
        switch (report.kind) {
        case Report::Kind::Response:
            if (events.onResponse)
                events.onResponse(report.response);
            break;
        case Report::Kind::Data:
            if (events.onData)
                events.onData(report.data);
            break;
        case Report::Kind::Finish:
            // End comes before the callback, so inside it Active() is already false and the timers
            // are gone.
            if (End() && events.onFinish)
                events.onFinish();
            break;
        case Report::Kind::Error:
            Fail(report.error);
            break;
        }
    }

    void Fail(const Error& error) {
        if (End() && events.onError)
            events.onError(error);
    }

    // Serves both timers. The worker is told to drop the job, and reports it still sends are
    // ignored once Fail has ended the transfer.
    void TimedOut() {
        detail::Cancel(shared_from_this());
        Fail(MakeError(kTimedOut));
    }
};

Transfer Transfer::Start(Request request, Events events, runloop::RunLoop& loop) {
    auto state = std::make_shared<State>();
    state->loop = &loop;
    state->events = std::move(events);
    state->idleTimeoutMs = request.idleTimeoutMs;
    // The timers hold the state weakly, so they do not prolong its life. The worker's entry and
    // the posted reports own it, which is why dropping the Transfer handle does not stop anything.
    std::weak_ptr<State> weak = state;
    auto onTimeout = [weak] {
        if (auto s = weak.lock())
            s->TimedOut();
    };
    // Common mode lets the timers fire while FetchSync serves the loop in that mode.
    if (request.idleTimeoutMs > 0)
        state->idleTimer = loop.AddTimer(static_cast<double>(request.idleTimeoutMs), 0, onTimeout, runloop::Mode::Common);
    if (request.totalTimeoutMs > 0)
        state->totalTimer = loop.AddTimer(static_cast<double>(request.totalTimeoutMs), 0, onTimeout, runloop::Mode::Common);
    // Escaped first, so that the site lookup, the policy check and curl see the same URL.
    request.url = EscapeUrl(request.url);
    // Asked before CheckUrl, so a configured site answers even when offline or limited to
    // loopback.
    if (std::optional<std::vector<Report>> answered = detail::SiteReports(request)) {
        for (Report& report : *answered)
            state->Deliver(std::move(report));
    } else if (std::optional<Error> refused = detail::CheckUrl(request.url)) {
        Report r;
        r.kind = Report::Kind::Error;
        r.error = *refused;
        state->Deliver(std::move(r));
    } else {
        detail::Submit(request, state);
    }
    return Transfer(state);
}

void Transfer::Cancel() {
    // Only the call that ends the transfer reaches the worker; cancelling twice, after the end or
    // on an empty handle does nothing.
    if (mState && mState->End())
        detail::Cancel(mState);
}

bool Transfer::Active() const {
    return mState && !mState->Ended();
}

// The closures share one result, and done runs once, on finish or on error, but not after a
// cancel. On error the status is -1, while the response and the body received so far stay in the
// result. With a target file the body stays empty.
Transfer FetchAsync(Request request, std::function<void(const FetchResult&)> done, runloop::RunLoop& loop) {
    auto result = std::make_shared<FetchResult>();
    Events events;
    events.onResponse = [result](const Response& r) { result->response = r; };
    events.onData = [result](std::span<const uint8_t> d) { result->body.insert(result->body.end(), d.begin(), d.end()); };
    events.onFinish = [result, done] {
        result->status = result->response.status;
        done(*result);
    };
    events.onError = [result, done](const Error& e) {
        result->status = -1;
        result->error = e;
        done(*result);
    };
    return Transfer::Start(std::move(request), std::move(events), loop);
}

// The caller's loop, served in its common mode until the fetch ends.
FetchResult FetchSync(Request request) {
    FetchResult out;
    bool finished = false;
    runloop::RunLoop& loop = runloop::RunLoop::Current();
    // Capturing locals by reference works because this function does not return before the
    // callback has run.
    Transfer t = FetchAsync(std::move(request), [&](const FetchResult& r) {
        out = r;
        finished = true;
    }, loop);
    // On the main loop nobody else can move the virtual clock: a silent
    // server then runs into the time-outs instead of blocking for ever.
    const bool autoAdvance = loop.AutoAdvance();
    loop.SetAutoAdvance(true);
    while (!finished)
        loop.RunOnce(runloop::Mode::Common, 1e9);
    // Puts back the caller's setting, which may have been on already.
    loop.SetAutoAdvance(autoAdvance);
    return out;
}

} // namespace hostkit::net
