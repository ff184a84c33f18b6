/*
 * Turns a StructuredData tree into JSON by building the text in a std::string and then handing it
 * to a stream or a Buffer. The format is kept only as three strings, set together by
 * SetOutputFormat, so a single AppendValue walk serves both layouts without testing which one is
 * active. AppendValue visits the records in their stored order and leaves names and leaf values to
 * AppendString and AppendScalar.
 */
#include "framework/foundation/JsonWriter.h"

#include <cmath>
#include <vector>

namespace Vilo {

JsonWriter::JsonWriter(Format format) {
    SetOutputFormat(format);
}

void JsonWriter::SetOutputFormat(Format format) {
    if (format == Compact) {
        separator = ":";
        newline.clear();
        indentUnit.clear();
    } else {
        separator = " : ";
        newline = "\n";
        indentUnit = "   ";
    }
}

void JsonWriter::AppendIndent(std::string& out, size_t depth) const {
    for (size_t i = 0; i < depth; ++i) {
        out += indentUnit;
    }
}

// Works on single bytes, so those from 0x80 up pass through unchanged and UTF-8 text survives. The
// text must not be null and ends at its first zero byte.
void JsonWriter::AppendString(std::string& out, const char* text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char* p = text; *p != 0; ++p) {
        // Where char is signed, a byte of 0x80 or more would be negative and wrongly pass the c <
        // 0x20 test below.
        const unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void JsonWriter::WriteString(std::ostream& out, const char* text) const {
    std::string escaped;
    AppendString(escaped, text);
    out << escaped;
}

void JsonWriter::AppendScalar(std::string& out, const StructuredData::Value* value) {
    switch (value->Type()) {
    case StructuredData::String: AppendString(out, value->GetString()); break;
    case StructuredData::Number:
        // JSON has no notation for infinity or NaN.
        if (std::isfinite(value->GetNumber())) {
            value->AppendValueToString(out);
        } else {
            out += "null";
        }
        break;
    case StructuredData::Any: break; // no JSON form
    default: value->AppendValueToString(out); break;
    }
}

std::ostream& JsonWriter::Write(std::ostream& out, const StructuredData::Value* value) const {
    std::string text;
    AppendValue(text, value);
    return out << text;
}

void JsonWriter::AppendValue(std::string& out, const StructuredData::Value* value) const {
    if (value == nullptr) {
        out += "null";
        out += newline;
        return;
    }
    // The records are in pre-order, so the tree is written in one pass with a
    // stack of the containers still open (no recursion, whatever the depth).
    struct Open {
        // The record just past the container's contents; reaching it means the container must be
        // closed.
        const StructuredData::Value* end;
        bool object;
    };
    std::vector<Open> open;
    const StructuredData::Value* v = value;
    while (v != nullptr) {
        AppendIndent(out, open.size());
        // A member of an object always has its name written, "" when empty.
        if (!open.empty() && (v->HasName() || open.back().object)) {
            AppendString(out, v->HasName() ? v->Name() : "");
            out += separator;
        }
        if (v->IsContainer()) {
            out += v->IsObject() ? '{' : '[';
            out += newline;
            if (v->ChildrenBegin() != v->ChildrenEnd()) {
                open.push_back({v->ChildrenEnd(), v->IsObject()});
                v = v->ChildrenBegin();
                continue;
            }
            // An empty container was not pushed, so open.size() is still its own depth and the
            // closing bracket lines up with the opening one.
            AppendIndent(out, open.size());
            out += v->IsObject() ? '}' : ']';
        } else {
            AppendScalar(out, v);
        }
        // The element is written; the record after it is either the next
        // element of the innermost container or the end of that container.
        const StructuredData::Value* after = v->Next();
        // With no container open, v stays null and the walk ends after the starting value, even if
        // that value has siblings in its own tree.
        v = nullptr;
        // One record can end several containers. In {"a":[1]} the record after 1 is the end of the
        // array and of the object, so the loop writes ']' and then '}'.
        while (!open.empty()) {
            if (after != open.back().end) {
                out += ',';
                out += newline;
                v = after;
                break;
            }
            out += newline;
            const char close = open.back().object ? '}' : ']';
            open.pop_back();
            AppendIndent(out, open.size());
            out += close;
        }
    }
    out += newline;
}

void JsonWriter::Write(Buffer* out, const StructuredData::Value* value) const {
    std::string text;
    AppendValue(text, value);
    out->SetData(reinterpret_cast<unsigned char*>(text.data()), static_cast<int>(text.size()));
}

} // namespace Vilo
