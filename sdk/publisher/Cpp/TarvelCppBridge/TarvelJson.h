#pragma once

#include <json/json.h>

// The SDK's JSON values are jsoncpp's.
namespace Qo::Tarvel {
namespace Json = ::Json;
}
