#pragma once

#include "hostkit/value/Value.h"

namespace Vilo {

class StructuredData;

// Appends one platform value to a document being built, under the name (null
// for none): a null; a text as a string; a number by its stored type (8, 16,
// 32 and 64-bit integers, signed or not, as an integer; floats and doubles as
// a number; a char-sized number or a truth value of 0 or 1 as false or true,
// any other as an integer); a truth value as a boolean; a dictionary as an
// object whose members are its values under their keys; an array as an array.
// Other kinds (bytes, dates, objects, errors, UTF-16 texts) add nothing, and
// so does a container the document refuses (nested too deep, too many
// members), with everything inside it.
void AddKeyAndValueToStructuredData(const char* name, const hostkit::Value& value, StructuredData* data);

} // namespace Vilo
