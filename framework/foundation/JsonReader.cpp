/*
 * Turns JSON text into calls on a StructuredData tree by recursive descent. Read sets up the range
 * and the trees, then ReadValue scans one token and either adds a plain value or goes through
 * ReadContainer into ReadObject or ReadArray, which call ReadValue again for each entry. All of
 * them share current, which only moves forward during a read. A failure travels up as false, with
 * each open object or array scanning on for its closing token. Strings are decoded over the text
 * itself, so the same text cannot be read a second time.
 */
#include "framework/foundation/JsonReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Vilo {

namespace {

const char* const kSyntaxError = "Syntax error: value, object or array expected.";
const char* const kTooDeep = "Objects and arrays nested too deeply.";
const char* const kTooMany = "Too many values in an object or array.";

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The characters other than digits that a number token holds.
bool IsNumberMark(unsigned char c) {
    return c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

bool IsWhitespace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

unsigned char* PastWhitespace(unsigned char* p, const unsigned char* end) {
    while (p < end && IsWhitespace(*p)) {
        ++p;
    }
    return p;
}

// Long runs of text are scanned eight bytes at a time.
constexpr uint64_t kEachByte = 0x0101010101010101ULL;

// memcpy allows any alignment. The caller must make sure that eight bytes can be read at p.
uint64_t Load8(const unsigned char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of each zero byte of the word; above the first zero byte
// other bytes may be marked too, so only the first mark is exact.
uint64_t ZeroBytes(uint64_t word) {
    // Taking 1 from a zero byte gives 0xFF, whose high bit survives the mask; bytes that already
    // had their high bit set are dropped by ~word. The inexact marks come from the borrow: a 0x01
    // just above a zero byte also becomes 0xFF and is marked.
    return (word - kEachByte) & ~word & (kEachByte * 0x80);
}

// The index in text order of the first of the eight bytes at p that is a or
// b; 8 when none is.
unsigned FirstOf(const unsigned char* p, unsigned char a, unsigned char b) {
    const uint64_t word = Load8(p);
    // The XOR turns the bytes equal to a, or to b, into zero bytes, which is what ZeroBytes finds.
    const uint64_t marks = ZeroBytes(word ^ (kEachByte * a)) | ZeroBytes(word ^ (kEachByte * b));
    if (marks == 0) {
        return 8;
    }
    // The mark is the high bit of its byte, so the division by 8 gives the index. On a
    // little-endian host a match at index 2 sets bit 23, and 23 / 8 is 2.
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
    return static_cast<unsigned>(bit) / 8;
}

// Numbers written plainly, [-]digits[.digits][(e|E)[+|-]digits], with at most
// 15 digits and a power of ten up to 22 either way: the digits and the power
// are both exact doubles, so one multiplication or division gives the
// correctly rounded value, as from_chars would. False for any other text.
bool ReadPlainNumber(const unsigned char* p, const unsigned char* end, double* value) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    uint64_t digits = 0;
    int count = 0;
    int power = 0;
    const unsigned char* start = p;
    // A long run of digits may wrap the unsigned total, which does no harm as the count then
    // refuses the text. Leading zeros count as digits too.
    for (; p < end && IsDigit(*p); ++p, ++count) {
        digits = digits * 10 + (*p - '0');
    }
    if (p == start || count > 15) {
        return false;
    }
    if (p < end && *p == '.') {
        start = ++p;
        for (; p < end && IsDigit(*p); ++p, ++count) {
            digits = digits * 10 + (*p - '0');
        }
        if (p == start || count > 15) {
            return false;
        }
        // The point is dropped from the digits and kept as a power: "12.75e1" gives 1275 and -2,
        // the exponent makes that -1, and 1275 / 10 is 127.5.
        power = -static_cast<int>(p - start);
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativePower = p < end && *p == '-';
        p += p < end && (*p == '-' || *p == '+') ? 1 : 0;
        int exponent = 0;
        start = p;
        // Stopping once the exponent reaches 1000 keeps it from overflowing. Such a number is
        // refused below in either case, by its unread digits or by its power.
        for (; p < end && IsDigit(*p) && exponent < 1000; ++p) {
            exponent = exponent * 10 + (*p - '0');
        }
        if (p == start) {
            return false;
        }
        power += negativePower ? -exponent : exponent;
    }
    // This check also keeps the index into kPowers within the table. Text left over, such as a
    // second point, goes to the slower conversion.
    if (p != end || power < -22 || power > 22) {
        return false;
    }
    double result = static_cast<double>(digits);
    // A negative power divides by the positive one, since 0.1 or 0.01 is not an exact double and
    // multiplying by it would round twice.
    result = power < 0 ? result / kPowers[-power] : result * kPowers[power];
    *value = negative ? -result : result;
    return true;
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
    depth = 0;
    // The entries point into the text of the previous read and would give wrong lines for this
    // one.
    rewritten.clear();
}

bool JsonReader::Read(unsigned char* textBegin, unsigned char* textEnd, StructuredData* outTree,
                      StructuredData* errorTree) {
    if (outTree == nullptr) {
        return false;
    }
    Start(textBegin, textEnd);
    tree = outTree;
    // One tree passed for both purposes counts as no error tree, so that error records do not end
    // up among the values being read.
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

// Only scans: neither the text nor a tree is written to, so the same text can be given to Read
// afterwards. The position state is reset as for a read.
bool JsonReader::Inspect(unsigned char* textBegin, unsigned char* textEnd) {
    Start(textBegin, textEnd);
    Token token;
    ScanTokenSkippingComments(token);
    return token.type == TokObjectOpen || token.type == TokArrayOpen;
}

// ---------------------------------------------------------------------------
// Tokens

void JsonReader::SkipWhitespace() {
    current = PastWhitespace(current, end);
}

bool JsonReader::ConsumeChar(unsigned char c) {
    // The whitespace stays skipped even when the character does not match, so the token scanned
    // next for an error message starts at the offending character.
    current = PastWhitespace(current, end);
    if (current < end && *current == c) {
        ++current;
        return true;
    }
    return false;
}

bool JsonReader::ConsumeLiteral(const char* literal) {
    const size_t length = std::strlen(literal);
    if (static_cast<size_t>(end - current) >= length && std::memcmp(current, literal, length) == 0) {
        current += length;
        return true;
    }
    // The literal is not there in full. Stepping over the part that matches makes the error token
    // cover it: "trux" gives a token of three bytes, and scanning goes on at the x.
    for (const char* p = literal; *p != 0; ++p) {
        if (current >= end || *current != static_cast<unsigned char>(*p)) {
            return false;
        }
        ++current;
    }
    return true;
}

void JsonReader::ScanToken(Token& token) {
    current = PastWhitespace(current, end);
    token.start = current;
    token.firstEscape = nullptr;
    token.integral = true;
    // A 0 byte ends the text as its end does.
    if (current == end || *current == 0) {
        // current stays where it is, so each further scan gives TokEnd again. The recovery loops
        // and the callers further up rely on that to stop.
        token.type = TokEnd;
        token.end = current;
        return;
    }
    const unsigned char c = *current;
    switch (c) {
    case '{': ++current; token.type = TokObjectOpen; break;
    case '}': ++current; token.type = TokObjectClose; break;
    case '[': ++current; token.type = TokArrayOpen; break;
    case ']': ++current; token.type = TokArrayClose; break;
    case ',': ++current; token.type = TokComma; break;
    case ':': ++current; token.type = TokColon; break;
    case 't': token.type = ConsumeLiteral("true") ? TokTrue : TokError; break;
    case 'f': token.type = ConsumeLiteral("false") ? TokFalse : TokError; break;
    case 'n': token.type = ConsumeLiteral("null") ? TokNull : TokError; break;
    case '"': {
        unsigned char* p = current + 1;
        token.type = TokError; // until the closing quote is found
        while (p < end) {
            // Whole words are tested only while eight bytes remain; the last few are taken one at
            // a time below.
            if (end - p >= 8) {
                const unsigned skip = FirstOf(p, '"', '\\');
                p += skip;
                if (skip == 8) {
                    continue;
                }
            }
            const unsigned char s = *p++;
            if (s == '"') {
                token.type = TokString;
                break;
            }
            if (s == '\\') {
                // Only the first backslash is kept. DecodeString copies nothing before it and
                // starts rewriting there.
                if (token.firstEscape == nullptr) {
                    token.firstEscape = p - 1;
                }
                if (p >= end) {
                    break;
                }
                // The escaped character is passed over unseen, so that the quote in \" does not
                // close the string. Whether the escape is valid is left to DecodeString.
                ++p;
            }
        }
        current = p;
        break;
    }
    case '/': {
        unsigned char* p = current + 1;
        token.type = TokError;
        if (p < end && *p == '*') {
            ++p;
            while (p < end) {
                if (*p++ == '*' && p < end && *p == '/') {
                    ++p;
                    token.type = TokComment;
                    break;
                }
            }
        } else if (p < end && *p == '/') {
            // The line break itself is left in place; the next scan skips it as whitespace.
            while (p < end && *p != '\r' && *p != '\n') {
                ++p;
            }
            token.type = TokComment;
        }
        current = p;
        break;
    }
    default: {
        unsigned char* p = current + 1;
        // The token takes every digit and mark in a row without checking their order, so "1.5.3"
        // is one token. The decoding decides later what it is worth; integral only tells whether
        // the 64-bit path can be tried.
        if (c == '-' || IsDigit(c)) {
            while (p < end) {
                if (!IsDigit(*p)) {
                    if (!IsNumberMark(*p)) {
                        break;
                    }
                    token.integral = false;
                }
                ++p;
            }
            token.type = TokNumber;
        } else {
            token.type = TokError;
        }
        // An unknown character makes an error token of one byte, so scanning always gets past it.
        current = p;
        break;
    }
    }
    token.end = current;
}

inline void JsonReader::ScanTokenSkippingComments(Token& token) {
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
        // DecodeString reports its own errors, and the tree is only asked to take the text once
        // decoding has succeeded.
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
    // Each level of nesting uses several stack frames, so this limit also bounds the recursion.
    // "Too deep" is reported at the opening bracket.
    if (depth >= kMaxDepth) {
        return AddError(kTooDeep, open);
    }
    // When the tree refuses the container nothing was opened, so returning here without
    // EndContainer keeps the calls in pairs.
    if (!Added(isObject ? tree->BeginObject(name) : tree->BeginArray(name), open)) {
        return false;
    }
    ++depth;
    const bool ok = isObject ? ReadObject() : ReadArray();
    --depth;
    // Runs after a failure as well. Every level does this on the way out, which leaves the tree
    // with its containers closed.
    tree->EndContainer(isObject ? StructuredData::Object : StructuredData::Array);
    return ok;
}

bool JsonReader::ReadObject() {
    for (bool first = true;; first = false) {
        Token token;
        ScanTokenSkippingComments(token);
        // A closing brace is accepted only in place of the first member. After a comma a name must
        // follow, so {"a":1,} is an error.
        if (first && token.type == TokObjectClose) {
            return true;
        }
        if (token.type != TokString) {
            return AddErrorAndRecover("Missing '}' or object member name", token, TokObjectClose);
        }
        const char* name;
        // The name is terminated by writing 0 over its closing quote. The scan is already past
        // that byte, so the ':' that follows is still intact.
        if (!DecodeString(token, &name)) {
            RecoverFromError(TokObjectClose);
            return false;
        }
        if (!ConsumeChar(':')) {
            ScanToken(token);
            return AddErrorAndRecover("Missing ':' after object member name", token, TokObjectClose);
        }
        if (!ReadValue(name)) {
            // The value has recorded its error already; this level only moves on to a closing
            // brace and passes the failure up.
            RecoverFromError(TokObjectClose);
            return false;
        }
        // The usual separators directly; anything else as a whole token.
        if (ConsumeChar(',')) {
            continue;
        }
        if (ConsumeChar('}')) {
            return true;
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
    // The empty array is settled before the loop. Inside it a value is required each time, so [1,]
    // fails on the bracket with the syntax error from ReadValue.
    if (current < end && *current == ']') {
        ++current;
        return true;
    }
    while (true) {
        if (!ReadValue(StructuredData::noName)) {
            RecoverFromError(TokArrayClose);
            return false;
        }
        if (ConsumeChar(',')) {
            continue;
        }
        if (ConsumeChar(']')) {
            return true;
        }
        // Reached when neither separator comes directly, for example with a comment before it. A
        // comma found after the comment continues the loop like a direct one.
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
    // The string stays where it is, its closing quote replaced by the
    // terminating 0. From the first escape on, the decoded bytes are written
    // over the text; escapes only shrink it, so the 0 still fits.
    unsigned char* const stop = token.end - 1;
    *text = reinterpret_cast<const char*>(token.start + 1);
    if (token.firstEscape == nullptr) {
        *stop = 0;
        return true;
    }
    // The breaks as written, counted before the bytes are rewritten. A string
    // whose decoding fails ends the read: no later position is asked for.
    const TextPosition written = Advanced({token.firstEscape, 0, nullptr, 0}, token.end);
    unsigned char* in = token.firstEscape;
    unsigned char* out = token.firstEscape;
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
    // Either form can hold breaks. An escaped \n has none as written, but decodes to a line feed
    // that a later count would take for a new line; a break that was really in the string may have
    // been moved or overwritten.
    if (written.line > 0 || Advanced({token.firstEscape, 0, nullptr, 0}, out).line > 0) {
        rewritten.push_back({token.firstEscape, token.end, written.line, written.lineStart});
    }
    return true;
}

bool JsonReader::DecodeUnicodeCodePoint(const Token& token, unsigned char*& in, unsigned char* stop, unsigned* code) {
    // stop is the closing quote, so the digits are never taken from beyond the string.
    if (stop - in < 4) {
        return AddError("Bad unicode escape sequence in string: four digits expected.", token, in);
    }
    unsigned value = 0;
    for (int i = 0; i < 4; ++i, ++in) {
        const int digit = HexDigit(*in);
        if (digit < 0) {
            return AddError("Bad unicode escape sequence in string: hexadecimal digit expected.", token, in);
        }
        // Each digit moves the earlier ones up by four bits: 00E9 goes through 0, 0, 0xE and ends
        // as 0xE9. in is left after the last digit.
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
    // A high surrogate carries only the upper ten bits of a code point, so a second escape of six
    // characters has to follow at once.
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
        // The shifted half leaves the low ten bits clear for the second one. For D83D and DE00:
        // 0x3D << 10 is 0xF400, plus 0x10000 is 0x1F400, and with 0x200 the result is 0x1F600.
        code = (0x10000 + ((code & 0x3FF) << 10)) | (second & 0x3FF);
    }
    out = WriteCodePointToUTF8(code, out);
    return true;
}

// Writes one to four bytes and returns the place after them. The lead byte holds the top bits and
// each following byte six more: 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC.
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
    if (!token.integral) {
        return DecodeDouble(name, token);
    }
    // The sign is applied at the end. The total stays below the largest 64-bit value, so negating
    // it cannot overflow.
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
    // A valid prefix is enough ("1.5.3" reads as 1.5). from_chars rounds as
    // strtod does; a value out of a double's range is left to strtod, which
    // gives it as infinity, zero or a subnormal.
    double value;
    // The quick path takes the common short numbers and leaves value unset when it declines.
    if (ReadPlainNumber(token.start, token.end, &value)) {
        return Added(tree->AddNumber(name, value), token);
    }
    const std::from_chars_result parsed = std::from_chars(reinterpret_cast<const char*>(token.start),
                                                          reinterpret_cast<const char*>(token.end), value);
    // Success means that some prefix was converted; parsed.ptr is not compared with the end of the
    // token, so what follows the prefix is ignored.
    if (parsed.ec == std::errc()) {
        return Added(tree->AddNumber(name, value), token);
    }
    // The token is not terminated in the text: convert a terminated copy.
    const std::string text(token.start, token.end);
    char* parsedEnd;
    value = std::strtod(text.c_str(), &parsedEnd);
    // Nothing was converted, as with "-.", so the text is quoted in the error.
    if (parsedEnd == text.c_str()) {
        const std::string message = "'" + text + "' is not a number.";
        return AddError(message.c_str(), token);
    }
    return Added(tree->AddNumber(name, value), token);
}

// ---------------------------------------------------------------------------
// Errors

// A carriage return, or a line feed that does not follow one, starts a line.
JsonReader::TextPosition JsonReader::Advanced(TextPosition from, const unsigned char* to) const {
    const unsigned char* p = from.at;
    while (p < to) {
        // Eight bytes are read while they lie in the text, also past to.
        if (end - p >= 8) {
            const unsigned skip = FirstOf(p, '\r', '\n');
            // A break at or after the target does not count. The byte before the target is still
            // noted, so that a later call can tell whether a line feed there follows a carriage
            // return.
            if (p + skip >= to) {
                from.last = to[-1];
                break;
            }
            // The bytes before the next break are skipped at once. With skip at 0 the break is
            // right here and is handled below as a single byte.
            if (skip > 0) {
                p += skip;
                from.last = p[-1];
                continue;
            }
        }
        const unsigned char c = *p++;
        if (c == '\r' || (c == '\n' && from.last != '\r')) {
            ++from.line;
            from.lineStart = p;
        }
        from.last = c;
    }
    from.at = std::max(from.at, to);
    return from;
}

// Walks the text from its beginning, putting the stored breaks in place of each rewritten stretch.
// The entries were added in reading order, so the first one at or after the position ends the
// loop. The cost grows with the text before the error and is paid for each recorded error.
JsonReader::TextPosition JsonReader::PositionOf(const unsigned char* position) const {
    TextPosition at{begin, 1, begin, 0};
    for (const RewrittenBytes& bytes : rewritten) {
        if (bytes.begin >= position) {
            break;
        }
        at = Advanced(at, bytes.begin);
        at.line += bytes.lineBreaks;
        if (bytes.lastLineStart != nullptr) {
            at.lineStart = bytes.lastLineStart;
        }
        at.at = bytes.end;
        at.last = '"'; // a string ends on its closing quote
    }
    return Advanced(at, position);
}

// Looks at tokens rather than characters, so a bracket inside a string or comment does not stop
// it. Every token but the end moves current by at least one byte, so the loop terminates.
void JsonReader::RecoverFromError(TokenType kind) {
    Token token;
    do {
        ScanToken(token);
    } while (token.type != kind && token.type != TokEnd);
}

bool JsonReader::AddError(const char* message, const Token& token, const unsigned char* position) {
    // Without an error tree no position is worked out, and the result is false all the same.
    if (errors == nullptr || !errors->BeginObject()) {
        return false;
    }
    errors->AddString("message", message);
    if (errors->BeginObject("token")) {
        const TextPosition at = PositionOf(token.start);
        errors->AddInteger("type", token.type);
        errors->AddInteger("line", at.line);
        // Columns start at 1 and count bytes, so a character of two UTF-8 bytes takes two columns.
        errors->AddInteger("column", at.at - at.lineStart + 1);
        errors->EndObject();
    }
    // The offset counts from the opening quote. For the string "a\qb" the decoder has just passed
    // the q, so extra is 4.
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
    // The error is written only when the tree refused the value; callers can return this result
    // directly.
    return added || AddError(kTooMany, token);
}

} // namespace Vilo
