#pragma once

#include <map>
#include <string>

namespace Vilo {

// Values of a board's parameter map by the configuration files' rules: a
// missing key reads as empty (and is inserted); integers in base 10 as far
// as digits go (none: 0), kept inside the int range; decimals by the wide
// conversion; a switch is on only for "TRUE" in any letter case.
using ParamMap = std::map<std::string, std::wstring>;
int ParamInt(ParamMap& params, const std::string& key);
double ParamDouble(ParamMap& params, const std::string& key);
bool ParamSwitch(ParamMap& params, const std::string& key);
std::wstring UpperCase(std::wstring text);

} // namespace Vilo
