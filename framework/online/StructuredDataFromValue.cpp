#include "framework/online/StructuredDataFromValue.h"

#include "framework/foundation/StructuredData.h"

namespace Vilo {
namespace {

void AddNumber(const char* name, const hostkit::Number& number, StructuredData* data) {
    switch (number.typeCode) {
    case 'c':
    case 'B':
        // The platform reports truth values as char-sized numbers.
        if (number.i == 0 || number.i == 1)
            data->AddBoolean(name, number.i == 1);
        else
            data->AddInteger(name, number.i);
        return;
    case 's':
    case 'i':
    case 'q':
    case 'C':
    case 'S':
    case 'I':
    case 'Q':
        data->AddInteger(name, number.AsInt());
        return;
    case 'f':
    case 'd':
        data->AddNumber(name, number.d);
        return;
    default:
        return;
    }
}

} // namespace

void AddKeyAndValueToStructuredData(const char* name, const hostkit::Value& value, StructuredData* data) {
    using Kind = hostkit::Value::Kind;
    switch (value.kind()) {
    case Kind::Null:
        data->AddNull(name);
        return;
    case Kind::Bool:
        data->AddBoolean(name, *value.Bool());
        return;
    case Kind::Number:
        AddNumber(name, *value.Num(), data);
        return;
    case Kind::Text:
        data->AddString(name, *value.Text());
        return;
    case Kind::Dict:
        if (!data->BeginObject(name))
            return;
        for (const auto& [key, member] : *value.Map())
            AddKeyAndValueToStructuredData(key.c_str(), member, data);
        data->EndObject();
        return;
    case Kind::Array:
        if (!data->BeginArray(name))
            return;
        for (const hostkit::Value& element : *value.List())
            AddKeyAndValueToStructuredData(StructuredData::noName, element, data);
        data->EndArray();
        return;
    default:
        return;
    }
}

} // namespace Vilo
