#include "framework/foundation/EncodingParser.h"

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/PakInterface.h"

namespace Vilo {

EncodingParser::EncodingParser()
    : file(nullptr)
    , reader(&EncodingParser::GetUTF8Char)
    , encodingForced(false)
    , atFirstChar(false)
    , swapBytes(false)
{
}

EncodingParser::~EncodingParser()
{
    p_fclose(file);
}

void EncodingParser::SetEncodingType(EncodingType type)
{
    static const Reader kReaders[] = {
        &EncodingParser::GetAsciiChar, &EncodingParser::GetUTF8Char, &EncodingParser::GetUTF16Char,
        &EncodingParser::GetUTF16LEChar, &EncodingParser::GetUTF16BEChar,
    };
    if (type < Ascii || type > Utf16Be)
        return;
    reader = kReaders[type];
    encodingForced = true;
}

bool EncodingParser::OpenFile(const std::string& path)
{
    CloseFile();
    ResStreamsManager* streams = gViloAppBase != nullptr ? gViloAppBase->mResStreamsManager : nullptr;
    if (streams != nullptr && streams->IsInitialized()) {
        unsigned group = static_cast<unsigned>(streams->GetLoadedGroupForFile(path));
        if (group == static_cast<unsigned>(-1))
            group = streams->GetGroupForFile(path);
        if (group != static_cast<unsigned>(-1)
            && (streams->IsGroupLoaded(group) || streams->ForceLoadGroup(group, path)))
            file = streams->GetPakFileFromResidentBuffer(group, path);
    }
    if (file == nullptr)
        file = p_fopen(path.c_str(), "rb", -1);
    if (file == nullptr)
        return false;

    if (!encodingForced) {
        p_fseek(file, 0, 2);
        const int size = p_ftell(file);
        p_fseek(file, 0, 0);
        reader = &EncodingParser::GetAsciiChar;
        if (size >= 2) {
            const int b0 = p_fgetc(file);
            const int b1 = p_fgetc(file);
            if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
                reader = &EncodingParser::GetUTF16Char;
            p_ungetc(b1, file);
            p_ungetc(b0, file);
        }
        if (reader == &EncodingParser::GetAsciiChar && size >= 3) {
            const int b0 = p_fgetc(file);
            const int b1 = p_fgetc(file);
            const int b2 = p_fgetc(file);
            if (b0 == 0xEF && b1 == 0xBB && b2 == 0xBF)
                reader = &EncodingParser::GetUTF8Char;
            p_ungetc(b2, file);
            p_ungetc(b1, file);
            p_ungetc(b0, file);
        }
    }
    atFirstChar = true;
    return true;
}

bool EncodingParser::CloseFile()
{
    if (file == nullptr)
        return false;
    p_fclose(file);
    file = nullptr;
    return true;
}

bool EncodingParser::EndOfFile()
{
    if (!pushBack.empty())
        return false;
    return file == nullptr || p_feof(file);
}

void EncodingParser::SetStringSource(const std::wstring& text)
{
    pushBack.assign(text.rbegin(), text.rend());
}

int EncodingParser::GetChar(wchar_t* out)
{
    if (out == nullptr)
        return CharNoTarget;
    if (!pushBack.empty()) {
        *out = pushBack.back();
        pushBack.pop_back();
        return CharRead;
    }
    if (file == nullptr || p_feof(file))
        return CharEndOfInput;
    bool invalid = false;
    if ((this->*reader)(out, &invalid))
        return CharRead;
    return invalid ? CharInvalid : CharEndOfInput;
}

bool EncodingParser::PutChar(const wchar_t& ch)
{
    pushBack.push_back(ch);
    return true;
}

bool EncodingParser::PutString(const std::wstring& text)
{
    pushBack.insert(pushBack.end(), text.rbegin(), text.rend());
    return true;
}

bool EncodingParser::GetAsciiChar(wchar_t* out, bool*)
{
    unsigned char byte = 0;
    if (p_fread(&byte, 1, 1, file) != 1)
        return false;
    *out = static_cast<wchar_t>(byte);
    return true;
}

bool EncodingParser::GetUTF8Char(wchar_t* out, bool* invalid)
{
    static const unsigned aMaskData[] = { 0xC0, 0xE0, 0xF0, 0xF8, 0xFC };

    *invalid = true;
    unsigned char lead = 0;
    if (p_fread(&lead, 1, 1, file) != 1) {
        *invalid = false;
        return false;
    }
    unsigned value = lead;
    if (lead >= 0x80) {
        if ((lead & 0xC0) != 0xC0)
            return false;
        int extra = -1;
        for (int i = 0; i < 5; ++i) {
            if ((lead & aMaskData[i]) == (aMaskData[i] & (aMaskData[i] << 1))) {
                extra = i;
                break;
            }
        }
        if (extra <= 0)
            return false;
        value = lead & ~aMaskData[extra];
        unsigned char second = 0;
        for (int i = 0; i < extra; ++i) {
            unsigned char next = 0;
            if (p_fread(&next, 1, 1, file) != 1 || (next & 0xC0) != 0x80)
                return false;
            if (i == 0)
                second = next;
            value = (value << 6) | (next & 0x3F);
        }
        const bool overlong = (extra == 1 && (lead & 0x3E) == 0)
            || (extra == 2 && (lead & 0x1F) == 0 && (second & 0x20) == 0)
            || (extra == 3 && (lead & 0x0F) == 0 && (second & 0x30) == 0)
            || (extra == 4 && (lead & 0x07) == 0 && (second & 0x38) == 0);
        if (overlong)
            return false;
    }
    if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF)
        return false;
    if (atFirstChar) {
        atFirstChar = false;
        if (value == 0xFEFF)
            return GetUTF8Char(out, invalid);
    }
    *out = static_cast<wchar_t>(value);
    *invalid = false;
    return true;
}

bool EncodingParser::ReadUnit(unsigned* unit, bool bigEndian)
{
    unsigned char bytes[2] = { 0, 0 };
    if (p_fread(bytes, 1, 2, file) != 2)
        return false;
    *unit = bigEndian ? (bytes[0] << 8 | bytes[1]) : (bytes[1] << 8 | bytes[0]);
    return true;
}

bool EncodingParser::DecodeUTF16(unsigned unit, bool bigEndian, wchar_t* out, bool* invalid)
{
    if ((unit & 0xFC00) == 0xD800) {
        *invalid = true;
        unsigned low = 0;
        if (!ReadUnit(&low, bigEndian) || (low & 0xFC00) != 0xDC00)
            return false;
        unit = (((unit & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
    }
    *out = static_cast<wchar_t>(unit);
    *invalid = false;
    return true;
}

bool EncodingParser::GetUTF16Char(wchar_t* out, bool* invalid)
{
    unsigned unit = 0;
    if (!ReadUnit(&unit, false))
        return false;
    if (atFirstChar) {
        atFirstChar = false;
        if (unit == 0xFEFF || unit == 0xFFFE) {
            swapBytes = unit == 0xFFFE;
            return GetUTF16Char(out, invalid);
        }
    }
    if (swapBytes)
        unit = ((unit & 0xFF) << 8) | (unit >> 8);
    return DecodeUTF16(unit, swapBytes, out, invalid);
}

bool EncodingParser::GetUTF16LEChar(wchar_t* out, bool* invalid)
{
    unsigned unit = 0;
    return ReadUnit(&unit, false) && DecodeUTF16(unit, false, out, invalid);
}

bool EncodingParser::GetUTF16BEChar(wchar_t* out, bool* invalid)
{
    unsigned unit = 0;
    return ReadUnit(&unit, true) && DecodeUTF16(unit, true, out, invalid);
}

} // namespace Vilo
