#pragma once

// What the metrics manager's tests share: an application whose app driver
// is the platform's, fresh bridges caches, JSON fixtures and the reports of
// a queue as their fields.

#include <string>
#include <utility>
#include <vector>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/JsonReader.h"
#include "framework/online/MetricsManager.h"
#include "framework/platform/ios/bridges/ViloBridges.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::metricstest {

class MetricsTest : public hostkit::testing::HostTest {
protected:
    MetricsTest() {
        bridges::testing::ForgetCaches();
        SetAppDriver(static_cast<iPhoneOSAppDriver*>(app.mAppDriver));
    }
    ~MetricsTest() override {
        SetAppDriver(nullptr);
        bridges::testing::ForgetCaches();
    }

    iPhoneOSAppDriver* driver() { return static_cast<iPhoneOSAppDriver*>(app.mAppDriver); }

    ViloAppBase app;
};

inline StructuredData Json(const std::string& text) {
    StructuredData tree;
    Buffer* area = tree.GetBufferForTextRead();
    area->SetData(std::vector<unsigned char>(text.begin(), text.end()));
    JsonReader().Read(area, &tree, nullptr);
    return tree;
}

// A report's members as (name, value text), in order.
using Fields = std::vector<std::pair<std::string, std::string>>;

inline Fields FieldsOf(const MetricsManager::Report& report) {
    Fields fields;
    const StructuredData::Value* root = report.mData.Root();
    if (root == nullptr || !root->IsObject()) return fields;
    for (const StructuredData::Value* v = root->ChildrenBegin(); v != root->ChildrenEnd(); v = v->Next())
        fields.emplace_back(v->Name(), v->StringValue());
    return fields;
}

inline std::string Field(const MetricsManager::Report& report, const std::string& name) {
    for (const auto& [key, value] : FieldsOf(report))
        if (key == name) return value;
    return "<absent>";
}

} // namespace Vilo::metricstest
