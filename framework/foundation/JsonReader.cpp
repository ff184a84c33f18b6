#include "framework/foundation/JsonReader.h"

#include <cstdlib>
#include <cstring>

namespace Vilo {

namespace {

const char* const kSyntaxError = "Syntax error: value, object or array expected.";
const char* const kTooDeep = "Objects and arrays nested too deeply.";
const char* const kTooMany = "Too many values in an object or array.";

bool IsNumberChar(unsigned char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Entry points

void JsonReader::Start(unsigned char* textBegin, unsigned char* textEnd) {
    begin = textBegin;
    end = textEnd;
    current = textBegin;
    line = 1;
    column = 1;
    lastChar = 0;
    depth = 0;
}

bool JsonReader::Read(unsigned char* textBegin, unsigned char* textEnd, StructuredData* outTree,
                      StructuredData* errorTree) {
    if (outTree == nullptr) {
        return false;
    }
    Start(textBegin, textEnd);
    tree = outTree;
    ErrorArray records(errorTree != outTree ? errorTree : nullptr, "jsonParseErrors");
    errors = records.Tree();

    const bool ok = ReadValue(StructuredData::noName);
    // Comments after the value are skipped and one more token is looked at;
    // the rest of the text is not.
    Token after;
    ScanTokenSkippingComments(after);
    return records.End(ok);
}

bool JsonReader::Read(unsigned char* text, unsigned length, StructuredData* outTree, StructuredData* errorTree) {
    return Read(text, text + length, outTree, errorTree);
}

bool JsonReader::Read(Buffer* buffer, StructuredData* outTree, StructuredData* errorTree) {
    unsigned char* text = buffer->GetDataPtr();
    return Read(text, text + buffer->GetDataLen(), outTree, errorTree);
}

bool JsonReader::Inspect(unsigned char* textBegin, unsigned char* textEnd) {
    Start(textBegin, textEnd);
    Token token;
    ScanTokenSkippingComments(token);
    return token.type == TokObjectOpen || token.type == TokArrayOpen;
}

// ---------------------------------------------------------------------------
// Tokens

unsigned char JsonReader::Peek() const {
    return current < end ? *current : 0;
}

unsigned char JsonReader::GetChar() {
    const unsigned char c = *current++;
    if (c == '\r' || (c == '\n' && lastChar != '\r')) {
        ++line;
        column = 1;
    } else {
        ++column;
    }
    lastChar = c;
    return c;
}

void JsonReader::SkipWhitespace() {
    while (current < end && (*current == ' ' || *current == '\t' || *current == '\r' || *current == '\n')) {
        GetChar();
    }
}

bool JsonReader::ConsumeLiteral(const char* literal) {
    for (const char* p = literal; *p != 0; ++p) {
        if (current >= end || *current != static_cast<unsigned char>(*p)) {
            return false;
        }
        GetChar();
    }
    return true;
}

void JsonReader::ScanToken(Token& token) {
    SkipWhitespace();
    token.start = current;
    token.line = line;
    token.column = column;
    const unsigned char c = Peek();
    if (c == 0) {
        token.type = TokEnd;
        token.end = current;
        return;
    }
    switch (c) {
    case '{': GetChar(); token.type = TokObjectOpen; break;
    case '}': GetChar(); token.type = TokObjectClose; break;
    case '[': GetChar(); token.type = TokArrayOpen; break;
    case ']': GetChar(); token.type = TokArrayClose; break;
    case ',': GetChar(); token.type = TokComma; break;
    case ':': GetChar(); token.type = TokColon; break;
    case 't': token.type = ConsumeLiteral("true") ? TokTrue : TokError; break;
    case 'f': token.type = ConsumeLiteral("false") ? TokFalse : TokError; break;
    case 'n': token.type = ConsumeLiteral("null") ? TokNull : TokError; break;
    case '"':
        GetChar();
        token.type = TokError; // until the closing quote is found
        while (current < end) {
            const unsigned char s = GetChar();
            if (s == '"') {
                token.type = TokString;
                break;
            }
            if (s == '\\') {
                if (current >= end) {
                    break;
                }
                GetChar();
            }
        }
        break;
    case '/':
        GetChar();
        token.type = TokError;
        if (Peek() == '*') {
            GetChar();
            while (current < end) {
                if (GetChar() == '*' && Peek() == '/') {
                    GetChar();
                    token.type = TokComment;
                    break;
                }
            }
        } else if (Peek() == '/') {
            while (current < end && *current != '\r' && *current != '\n') {
                GetChar();
            }
            token.type = TokComment;
        }
        break;
    default:
        GetChar();
        if (c == '-' || (c >= '0' && c <= '9')) {
            while (current < end && IsNumberChar(*current)) {
                GetChar();
            }
            token.type = TokNumber;
        } else {
            token.type = TokError;
        }
        break;
    }
    token.end = current;
}

void JsonReader::ScanTokenSkippingComments(Token& token) {
    do {
        ScanToken(token);
    } while (token.type == TokComment);
}

// ---------------------------------------------------------------------------
// Values

bool JsonReader::ReadValue(const char* name) {
    Token token;
    ScanTokenSkippingComments(token);
    switch (token.type) {
    case TokObjectOpen:
    case TokArrayOpen: return ReadContainer(name, token);
    case TokString: {
        const char* text;
        return DecodeString(token, &text) && Added(tree->AddString(name, text), token);
    }
    case TokNumber: return DecodeNumber(name, token);
    case TokTrue:
    case TokFalse: return Added(tree->AddBoolean(name, token.type == TokTrue), token);
    case TokNull: return Added(tree->AddNull(name), token);
    default: return AddError(kSyntaxError, token);
    }
}

bool JsonReader::ReadContainer(const char* name, const Token& open) {
    const bool isObject = open.type == TokObjectOpen;
    if (depth >= kMaxDepth) {
        return AddError(kTooDeep, open);
    }
    if (!Added(isObject ? tree->BeginObject(name) : tree->BeginArray(name), open)) {
        return false;
    }
    ++depth;
    const bool ok = isObject ? ReadObject() : ReadArray();
    --depth;
    tree->EndContainer(isObject ? StructuredData::Object : StructuredData::Array);
    return ok;
}

bool JsonReader::ReadObject() {
    for (bool first = true;; first = false) {
        Token token;
        ScanTokenSkippingComments(token);
        if (first && token.type == TokObjectClose) {
            return true;
        }
        if (token.type != TokString) {
            return AddErrorAndRecover("Missing '}' or object member name", token, TokObjectClose);
        }
        const char* name;
        if (!DecodeString(token, &name)) {
            RecoverFromError(TokObjectClose);
            return false;
        }
        ScanToken(token);
        if (token.type != TokColon) {
            return AddErrorAndRecover("Missing ':' after object member name", token, TokObjectClose);
        }
        if (!ReadValue(name)) {
            RecoverFromError(TokObjectClose);
            return false;
        }
        ScanToken(token);
        if (token.type != TokComma && token.type != TokObjectClose && token.type != TokComment) {
            return AddErrorAndRecover("Missing ',' or '}' in object declaration", token, TokObjectClose);
        }
        while (token.type == TokComment) {
            ScanToken(token);
        }
        if (token.type == TokObjectClose) {
            return true;
        }
        // Any other token stands for the ','.
    }
}

bool JsonReader::ReadArray() {
    SkipWhitespace();
    if (current < end && *current == ']') {
        GetChar();
        return true;
    }
    while (true) {
        if (!ReadValue(StructuredData::noName)) {
            RecoverFromError(TokArrayClose);
            return false;
        }
        Token token;
        ScanTokenSkippingComments(token);
        if (token.type == TokArrayClose) {
            return true;
        }
        if (token.type != TokComma) {
            return AddErrorAndRecover("Missing ',' or ']' in array declaration", token, TokArrayClose);
        }
    }
}

// ---------------------------------------------------------------------------
// Strings and numbers

bool JsonReader::DecodeString(const Token& token, const char** text) {
    // The decoded bytes are written from the opening quote on; escapes only
    // shrink the text, so the terminating 0 fits at the latest on the closing
    // quote.
    unsigned char* in = token.start + 1;
    unsigned char* const stop = token.end - 1;
    unsigned char* out = token.start;
    while (in < stop) {
        const unsigned char c = *in++;
        if (c != '\\') {
            *out++ = c;
            continue;
        }
        if (in == stop) {
            return AddError("Empty escape sequence in string", token, in);
        }
        const unsigned char e = *in++;
        switch (e) {
        case '"': *out++ = '"'; break;
        case '\\': *out++ = '\\'; break;
        case '/': *out++ = '/'; break;
        case 'b': *out++ = 0x08; break;
        case 'f': *out++ = 0x0C; break;
        case 'n': *out++ = 0x0A; break;
        case 'r': *out++ = 0x0D; break;
        case 't': *out++ = 0x09; break;
        case 'u':
            if (!DecodeUnicodeEscapeSequence(token, in, stop, out)) {
                return false;
            }
            break;
        default: return AddError("Bad escape sequence in string", token, in);
        }
    }
    *out = 0;
    *text = reinterpret_cast<const char*>(token.start);
    return true;
}

bool JsonReader::DecodeUnicodeCodePoint(const Token& token, unsigned char*& in, unsigned char* stop, unsigned* code) {
    if (stop - in < 4) {
        return AddError("Bad unicode escape sequence in string: four digits expected.", token, in);
    }
    unsigned value = 0;
    for (int i = 0; i < 4; ++i, ++in) {
        const int digit = HexDigit(*in);
        if (digit < 0) {
            return AddError("Bad unicode escape sequence in string: hexadecimal digit expected.", token, in);
        }
        value = value << 4 | static_cast<unsigned>(digit);
    }
    *code = value;
    return true;
}

bool JsonReader::DecodeUnicodeEscapeSequence(const Token& token, unsigned char*& in, unsigned char* stop,
                                             unsigned char*& out) {
    unsigned code;
    if (!DecodeUnicodeCodePoint(token, in, stop, &code)) {
        return false;
    }
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (stop - in < 6) {
            return AddError("additional six characters expected to parse unicode surrogate pair.", token, in);
        }
        if (in[0] != '\\' || in[1] != 'u') {
            return AddError("expecting another \\u token to begin the second half of a unicode surrogate pair",
                            token, in);
        }
        in += 2;
        unsigned second;
        if (!DecodeUnicodeCodePoint(token, in, stop, &second)) {
            return false;
        }
        code = (0x10000 + ((code & 0x3FF) << 10)) | (second & 0x3FF);
    }
    out = WriteCodePointToUTF8(code, out);
    return true;
}

unsigned char* JsonReader::WriteCodePointToUTF8(unsigned code, unsigned char* out) {
    if (code <= 0x7F) {
        *out++ = static_cast<unsigned char>(code);
    } else if (code <= 0x7FF) {
        *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code <= 0xFFFF) {
        *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
        *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
        *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    return out;
}

bool JsonReader::DecodeNumber(const char* name, const Token& token) {
    for (const unsigned char* p = token.start; p < token.end; ++p) {
        if (*p == '.' || *p == 'e' || *p == 'E' || *p == '+' || (*p == '-' && p != token.start)) {
            return DecodeDouble(name, token);
        }
    }
    const bool negative = *token.start == '-';
    long long value = 0;
    for (const unsigned char* p = token.start + (negative ? 1 : 0); p < token.end; ++p) {
        // One more digit could leave the 64-bit range.
        if (value >= 922337203685477580LL) {
            return DecodeDouble(name, token);
        }
        value = value * 10 + (*p - '0');
    }
    return Added(tree->AddInteger(name, negative ? -value : value), token);
}

bool JsonReader::DecodeDouble(const char* name, const Token& token) {
    // The token is not terminated in the text: convert a terminated copy. A
    // valid prefix is enough ("1.5.3" reads as 1.5).
    const std::string text(token.start, token.end);
    char* parsedEnd;
    const double value = std::strtod(text.c_str(), &parsedEnd);
    if (parsedEnd == text.c_str()) {
        const std::string message = "'" + text + "' is not a number.";
        return AddError(message.c_str(), token);
    }
    return Added(tree->AddNumber(name, value), token);
}

// ---------------------------------------------------------------------------
// Errors

void JsonReader::RecoverFromError(TokenType kind) {
    Token token;
    do {
        ScanToken(token);
    } while (token.type != kind && token.type != TokEnd);
}

bool JsonReader::AddError(const char* message, const Token& token, const unsigned char* position) {
    if (errors == nullptr || !errors->BeginObject()) {
        return false;
    }
    errors->AddString("message", message);
    if (errors->BeginObject("token")) {
        errors->AddInteger("type", token.type);
        errors->AddInteger("line", token.line);
        errors->AddInteger("column", token.column);
        errors->EndObject();
    }
    if (position != nullptr && position >= token.start && position < token.end) {
        errors->AddInteger("extra", position - token.start);
    }
    errors->EndObject();
    return false;
}

bool JsonReader::AddErrorAndRecover(const char* message, const Token& token, TokenType kind) {
    AddError(message, token);
    RecoverFromError(kind);
    return false;
}

bool JsonReader::Added(bool added, const Token& token) {
    return added || AddError(kTooMany, token);
}

} // namespace Vilo
