#pragma once

#include "framework/platform/ios/IServiceDrivers.h"

namespace Vilo {

// The leaderboard driver of a device without score-board service: it starts
// nothing, so every read or write it is asked for fails at once.
class NullLeaderboardDriver final : public ILeaderboardDriver {
public:
    static constexpr int MAX_READ_ENTRIES = 100;

    bool Init() override { return true; }
    void Update() override {}
    void RegisterSchema(const std::string&, LeaderboardSchema*) override {}
    LeaderboardSchema* GetSchema(const std::string&) override { return nullptr; }
    int MaxReadEntries() override { return MAX_READ_ENTRIES; }
    LeaderboardWriteContext* StartWriteScore(UserProfile*, const std::string&, const std::string&,
                                             LeaderboardEntry*) override {
        return nullptr;
    }
    LeaderboardReadContext* StartReadScores(UserProfile*, const std::string&, const std::string&, Leaderboard::Type,
                                            uint32_t, uint32_t) override {
        return nullptr;
    }
};

} // namespace Vilo
