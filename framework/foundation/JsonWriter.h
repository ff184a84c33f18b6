#pragma once

#include <ostream>
#include <string>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/StructuredData.h"

namespace Vilo {

// Writes a value of a StructuredData tree as JSON text, compact or indented.
// Numbers are written in the shortest form that reads back as the same
// double; a number that is not finite is written as null.
class JsonWriter {
public:
    enum Format { Compact = 0, Pretty = 1 };

    explicit JsonWriter(Format format = Compact);
    void SetOutputFormat(Format format);

    // The value as JSON followed by the format's newline.
    std::ostream& Write(std::ostream& out, const StructuredData::Value* value) const;
    // The same text; out's content is replaced by it.
    void Write(Buffer* out, const StructuredData::Value* value) const;
    // Appends the same text to out.
    void Append(std::string& out, const StructuredData::Value* value) const { AppendValue(out, value); }
    // One quoted string with '"', '\\' and control characters escaped.
    void WriteString(std::ostream& out, const char* text) const;

private:
    void AppendValue(std::string& out, const StructuredData::Value* value) const;
    void AppendIndent(std::string& out, size_t depth) const;
    static void AppendString(std::string& out, const char* text);
    static void AppendScalar(std::string& out, const StructuredData::Value* value);

    std::string separator;
    std::string newline;
    std::string indentUnit;
};

} // namespace Vilo
