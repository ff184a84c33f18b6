#pragma once

#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/StructuredData.h"

namespace Vilo {

// Reads JSON text into a StructuredData tree. Block (/* */) and line (//)
// comments are accepted; strings are decoded in place, so the text must be
// writable. For a tree prepared with GetBufferForTextRead the tree points
// straight into the text; a tree being built copies its strings.
//
// Errors make the read fail and, with an error tree, are appended to an array
// "jsonParseErrors" of records {"message", "token": {"type", "line",
// "column"}, "extra"}. After a failure the tree holds what was read before the
// error with every container closed. Objects and arrays nested deeper than
// kMaxDepth, or holding more values than a container counts, fail the read.
class JsonReader {
public:
    enum TokenType {
        TokEnd = 0,
        TokObjectOpen = 1,
        TokObjectClose = 2,
        TokArrayOpen = 3,
        TokArrayClose = 4,
        TokString = 5,
        TokNumber = 6,
        TokTrue = 7,
        TokFalse = 8,
        TokNull = 9,
        TokComma = 10,
        TokColon = 11,
        TokComment = 12,
        TokError = 13
    };

    struct Token {
        TokenType type;
        unsigned char* start;
        unsigned char* end;
        // A string's first backslash (null when it has no escapes).
        unsigned char* firstEscape;
        // A number of digits alone, with at most a leading '-'.
        bool integral;
    };

    static constexpr unsigned kMaxDepth = StructuredData::kMaxDepth;

    bool Read(unsigned char* begin, unsigned char* end, StructuredData* tree, StructuredData* errors);
    bool Read(unsigned char* text, unsigned length, StructuredData* tree, StructuredData* errors);
    // The buffer's whole content.
    bool Read(Buffer* buffer, StructuredData* tree, StructuredData* errors);
    // True when the first token that is not a comment opens an object or array.
    bool Inspect(unsigned char* begin, unsigned char* end);

private:
    void Start(unsigned char* textBegin, unsigned char* textEnd);
    void SkipWhitespace();
    // Moves past the next character after whitespace when it is c.
    bool ConsumeChar(unsigned char c);
    // Moves past the longest prefix of the literal at the current position;
    // true when that is the whole literal.
    bool ConsumeLiteral(const char* literal);
    void ScanToken(Token& token);
    void ScanTokenSkippingComments(Token& token);
    bool ReadValue(const char* name);
    bool ReadContainer(const char* name, const Token& open);
    bool ReadObject();
    bool ReadArray();
    bool DecodeString(const Token& token, const char** text);
    bool DecodeNumber(const char* name, const Token& token);
    bool DecodeDouble(const char* name, const Token& token);
    bool DecodeUnicodeEscapeSequence(const Token& token, unsigned char*& in, unsigned char* stop,
                                     unsigned char*& out);
    bool DecodeUnicodeCodePoint(const Token& token, unsigned char*& in, unsigned char* stop, unsigned* code);
    static unsigned char* WriteCodePointToUTF8(unsigned code, unsigned char* out);
    void RecoverFromError(TokenType kind);
    // Records the error (with the offset of position inside the token when
    // position is given) and returns false.
    bool AddError(const char* message, const Token& token, const unsigned char* position = nullptr);
    bool AddErrorAndRecover(const char* message, const Token& token, TokenType kind);
    // The result of adding a value to the tree: false with an error when the
    // tree refused it.
    bool Added(bool added, const Token& token);

    // Lines and columns are counted only for an error, over the text before
    // its token. Decoding a string with escapes rewrites its bytes from the
    // first escape on; where that changes the line breaks, the breaks as
    // written are kept and stand for those bytes.
    struct TextPosition {
        const unsigned char* at; // every byte before it counted
        int line;
        const unsigned char* lineStart;
        unsigned char last; // the byte before at, as it was read
    };
    struct RewrittenBytes {
        const unsigned char* begin;
        const unsigned char* end;
        int lineBreaks;
        const unsigned char* lastLineStart; // null without breaks
    };
    TextPosition Advanced(TextPosition from, const unsigned char* to) const;
    TextPosition PositionOf(const unsigned char* position) const;

    StructuredData* tree = nullptr;
    StructuredData* errors = nullptr;
    unsigned char* begin = nullptr;
    unsigned char* end = nullptr;
    unsigned char* current = nullptr;
    unsigned depth = 0;
    std::vector<RewrittenBytes> rewritten;
};

} // namespace Vilo
