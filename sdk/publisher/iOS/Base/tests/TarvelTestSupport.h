#pragma once

#include "sdk/publisher/iOS/Base/TarvelBaseCore.h"
#include "sdk/publisher/iOS/Base/TarvelLog.h"

#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

#include <memory>
#include <string>
#include <vector>

// A component that records its stages as "<id>.<stage>".
class RecordingComponent : public TarvelComponent {
public:
    RecordingComponent(std::string id, std::vector<std::string>& calls) : m_id(std::move(id)), m_calls(calls) {}
    std::string getComponentId() override { return m_id; }
    void setup() override { m_calls.push_back(m_id + ".setup"); }
    void restore() override { m_calls.push_back(m_id + ".restore"); }
    void suspend() override { m_calls.push_back(m_id + ".suspend"); }
    void resume() override { m_calls.push_back(m_id + ".resume"); }
    void cleanup() override { m_calls.push_back(m_id + ".cleanup"); }
    void teardown() override { m_calls.push_back(m_id + ".teardown"); }

private:
    std::string m_id;
    std::vector<std::string>& m_calls;
};

// A clean host and a fresh SDK core, with console lines captured.
class SdkTest : public hostkit::testing::HostTest {
protected:
    SdkTest() {
        hostkit::log::Capture(true);
        TarvelBaseCore::injectMock(nullptr);
        core = TarvelBaseCore::getInstance();
        TarvelLog::getComponent().setThresholdLevel(0);
        hostkit::log::Take();
    }
    ~SdkTest() override { TarvelBaseCore::injectMock(nullptr); }

    // The captured console lines since the last call.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const hostkit::log::Line& l : hostkit::log::Take())
            lines.push_back(l.text);
        return lines;
    }
    static bool Contains(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    void WriteInfo(const std::string& json) { roots.WriteContent("Info.json", json); }

    std::shared_ptr<TarvelBaseCore> core;
};
