#pragma once

#include <string>
#include <vector>

struct PFILE;

namespace Vilo {

// Pull reader of wide characters from a text file or a string. It detects a
// file's encoding from its byte-order mark (or is told it), decodes single
// bytes, UTF-8 and UTF-16 of either byte order, and keeps a stack of pushed
// back characters that are read again before the input.
class EncodingParser {
public:
    enum EncodingType { Ascii = 0, Utf8 = 1, Utf16 = 2, Utf16Le = 3, Utf16Be = 4 };
    enum GetCharReturnType { CharRead = 0, CharInvalid = 1, CharEndOfInput = 2, CharNoTarget = 3 };

    EncodingParser();
    virtual ~EncodingParser();
    EncodingParser(const EncodingParser&) = delete;
    EncodingParser& operator=(const EncodingParser&) = delete;

    // Fixes the decoding for the open file and every later one.
    virtual void SetEncodingType(EncodingType type);
    virtual bool OpenFile(const std::string& path);
    virtual bool CloseFile();
    virtual bool EndOfFile();
    // Replaces the pushed-back characters by the text, read first to last.
    virtual void SetStringSource(const std::wstring& text);
    virtual int GetChar(wchar_t* out);
    virtual bool PutChar(const wchar_t& ch);
    virtual bool PutString(const std::wstring& text);

    bool GetAsciiChar(wchar_t* out, bool* invalid);
    bool GetUTF8Char(wchar_t* out, bool* invalid);
    bool GetUTF16Char(wchar_t* out, bool* invalid);
    bool GetUTF16LEChar(wchar_t* out, bool* invalid);
    bool GetUTF16BEChar(wchar_t* out, bool* invalid);

protected:
    typedef bool (EncodingParser::*Reader)(wchar_t* out, bool* invalid);

    // Reads one 16-bit unit in the given byte order. A lone last byte is
    // consumed, so that the file layer then reports the end too.
    bool ReadUnit(unsigned* unit, bool bigEndian);
    // Decodes a unit, combining a surrogate pair with the unit after it.
    bool DecodeUTF16(unsigned unit, bool bigEndian, wchar_t* out, bool* invalid);

    PFILE* file;
    std::vector<wchar_t> pushBack;
    Reader reader;
    bool encodingForced;
    bool atFirstChar;
    bool swapBytes;
};

} // namespace Vilo
