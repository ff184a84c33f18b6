#pragma once

// The framework's free string functions: conversions between narrow, wide and
// UTF-8 text, case mapping and trimming, strict number parsers, URL and
// XML-entity helpers, path functions, the file functions that forward to the
// file driver, and the formatting front ends (implemented in xprintf.cpp).
//
// No locale is ever set: classification and case mapping are those of the
// "C" locale (only ASCII letters change case; white space is exactly
// space, \t, \n, \v, \f and \r). A wide character is one 32-bit code point.

#include <cstdarg>
#include <string>

namespace Vilo {

// The display string: all text shown to the player.
using ViloString = std::wstring;

// ---- Conversions (none fails) ----

// Each byte b becomes the character b & 0xFF.
std::wstring StringToWString(const std::string& text);
// Each character keeps its low 8 bits. When ok is given it is set true, and
// false as soon as a character >= 256 is met.
std::string WStringToString(const std::wstring& text, bool* ok = nullptr);
// UTF-8 decoding; stops at the first undecodable sequence.
std::wstring UTF8StringToWString(const std::string& text);
// UTF-8 encoding; a character that is not a code point becomes U+FFFD.
std::string WStringToUTF8String(const std::wstring& text);
// Decodes one character from at most len bytes at *p. Returns the bytes used
// and advances *p, or 0 (nothing changed) for a bad or incomplete sequence.
int GetNextUTF8CharFromStream(const char** p, int len, wchar_t* out);

inline ViloString StringToViloString(const std::string& text) { return StringToWString(text); }
inline ViloString ToViloString(const std::string& text) { return StringToWString(text); }
inline std::wstring ToWString(const std::string& text) { return StringToWString(text); }
inline ViloString UTF8StringToViloString(const std::string& text) { return UTF8StringToWString(text); }
inline ViloString WStringToViloString(const std::wstring& text) { return text; }
inline ViloString ToViloString(const std::wstring& text) { return text; }
inline std::wstring ViloStringToWString(const ViloString& text) { return text; }
inline std::string ViloStringToString(const ViloString& text) { return WStringToString(text); }
inline std::string ToString(const std::wstring& text) { return WStringToString(text); }
inline std::string ToString(const std::string& text) { return text; }

// ---- Case and white space ("C" locale) ----

std::string StringToUpper(const std::string& text);
std::wstring StringToUpper(const std::wstring& text);
std::string Upper(const std::string& text);
std::wstring Upper(const std::wstring& text);
std::string StringToLower(const std::string& text);
std::string Lower(const std::string& text);
std::string Trim(const std::string& text);
std::wstring Trim(const std::wstring& text);

// ---- Numbers and text ----

// Strict integer parser: an optional leading '-', decimal digits, or hex
// digits after an 'x' in second place while the value is still 0 ("0x1F").
// Anything else: *out = 0 and false. Overflow wraps.
bool StringToInt(const std::string& text, int* out);
bool StringToInt(const std::wstring& text, int* out);
// Strict decimal parser: an optional leading '-', digits and at most one
// '.'; no exponent, no '+'. Anything else: *out = 0 and false.
bool StringToDouble(const std::string& text, double* out);
bool StringToDouble(const std::wstring& text, double* out);

// The value's digits grouped with the locale's grouping and separator.
ViloString CommaSeperate(int value);
// Percent-encodes every byte outside the URL-safe set (letters, digits, '-',
// '.', '_', '~') as '%' and two upper-case hex digits.
std::string URLEncode(const std::string& text);
// Replaces the XML entities (&lt; &amp; &gt; &quot; &apos; &nbsp; &cr; and
// numeric references) by their characters.
ViloString XMLDecodeString(const ViloString& text);

// ---- Paths ----

// Resolves path against the folder dir (leading "." and ".." components).
std::string GetPathFrom(const std::string& path, const std::string& dir);
std::string GetFullPath(const std::string& path);    // against the current folder
std::string GetAppFullPath(const std::string& path); // against the shipped-data folder
// The part after the last '/' or '\\' (the whole path when there is none);
// with noExtension, without the text from the last '.' after it.
std::string GetFileName(const std::string& path, bool noExtension = false);
std::wstring GetFileName(const std::wstring& path, bool noExtension = false);
// The part before the last separator (empty when there is none), with the
// separator when withSlash is set.
std::string GetFileDir(const std::string& path, bool withSlash = false);
std::string RemoveTrailingSlash(const std::string& path);

// ---- File functions (forward to gFileDriver, which must exist) ----

std::string GetAppDataFolder();
std::string GetCurDir();
bool FileExists(const std::string& path, bool* isFolder = nullptr);
bool MkDir(const std::string& path);
bool Deltree(const std::string& path);

// ---- Formatting (the framework's printf engine, see xprintf.h) ----
// These read their format as text that may come from data (localised
// texts): a format holding "%n" or a "register" directive gives the empty
// string.

std::string vformat(const char* format, va_list args);
std::wstring vformat(const wchar_t* format, va_list args);
std::string StrFormat(const char* format, ...);
ViloString StrFormat(const wchar_t* format, ...);
// Registers the framework's handlers ("pvec3", "switch", "if"), once.
void InitXprintf();

} // namespace Vilo
