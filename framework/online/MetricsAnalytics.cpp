/*
 * Passes metrics reports on to a single replaceable callback. ForwardMetricsEvent takes the event
 * name from the report and lets MetricsEventParametersOf flatten the report's top level into a
 * map.
 */
#include "framework/online/MetricsAnalytics.h"

#include <utility>

namespace Vilo {

namespace {

MetricsEventHook& Hook() {
    // Built on first use, so a hook can be installed even during static initialisation.
    static MetricsEventHook hook;
    return hook;
}

} // namespace

void SetMetricsEventHook(MetricsEventHook hook) { Hook() = std::move(hook); }

MetricsEventParameters MetricsEventParametersOf(const StructuredData::Value* report) {
    MetricsEventParameters parameters;
    if (report == nullptr || !report->IsObject()) return parameters;
    for (const StructuredData::Value* v = report->ChildrenBegin(); v != report->ChildrenEnd(); v = v->Next()) {
        if (!v->HasName()) continue;
        switch (v->Type()) {
        case StructuredData::String: parameters.emplace(v->Name(), ulqanalytics::Value(v->GetString())); break;
        case StructuredData::Boolean: parameters.emplace(v->Name(), ulqanalytics::Value(v->GetBoolean())); break;
        case StructuredData::Integer:
            parameters.emplace(v->Name(), ulqanalytics::Value(static_cast<int>(v->GetInteger())));
            break;
        case StructuredData::Number: parameters.emplace(v->Name(), ulqanalytics::Value(v->GetNumber())); break;
        default: break;
        }
    }
    return parameters;
}

void ForwardMetricsEvent(const StructuredData::Value* report) {
    const MetricsEventHook& hook = Hook();
    // Tested first, so no parameters are built when nobody listens.
    if (!hook || report == nullptr) return;
    const StructuredData::Value* type = report->ValueForName("MetricsType");
    // A report without a text "MetricsType" still goes out, under an empty name; when present, the
    // type is also among the parameters.
    hook(type != nullptr && type->IsString() ? type->GetString() : "", MetricsEventParametersOf(report));
}

} // namespace Vilo
