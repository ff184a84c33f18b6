// Returns from main while publishers and the shared bus are busy: the
// process must end at once with status 0, the bus worker touching no freed
// state on the way.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "platforms/common/ulqcentralservices/src/eventbus/eventbus.h"

namespace {

std::atomic<long> gDelivered{0};

void Count(ulqeventbus_EventBus*, ulqeventbus_TokenInternal*, const char*, size_t, const ulqeventbus_Event*, void*) {
    ++gDelivered;
}

} // namespace

int main() {
    ulqeventbus_EventBus* bus = ulqeventbus_shared();
    const char* channels[] = {"#busy", nullptr};
    for (int i = 0; i < 3; ++i)
        ulqeventbus_subscribe(bus, ulqeventbus_globalToken(), ("@busy" + std::to_string(i)).c_str(), channels, &Count,
                              nullptr);
    for (int t = 0; t < 4; ++t)
        std::thread([bus] {
            for (;;) {
                const ulqeventbus_Event evt{"#busy", "tick", nullptr, "{\"n\": 1}"};
                ulqeventbus_publish(bus, ulqeventbus_globalToken(), sizeof evt, &evt);
            }
        }).detach();
    while (gDelivered < 10000) std::this_thread::yield();
    std::printf("delivered at least %ld events, returning\n", gDelivered.load());
    return 0;
}
