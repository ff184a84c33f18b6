#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vilo {

// A URL split into its components once, at construction. Each component is
// a range of positions into the URL's own copy of the text; only the scheme
// and host (lower-cased) and query values (percent-decoded) are transformed.
// The text is outside data: its parts are never used as paths or commands.
class ViloURL {
public:
    struct Range {
        uint64_t start = 0;
        uint64_t end = 0;
        bool Empty() const { return start >= end; }
        uint64_t Length() const { return Empty() ? 0 : end - start; }
    };
    struct KeyedValue {
        Range key;
        Range value;
    };

    explicit ViloURL(const std::string& text);

    std::string Scheme() const;
    std::string Host() const;
    std::string User() const { return Cut(mUser); }
    std::string Password() const { return Cut(mPassword); }
    std::string Port() const { return Cut(mPort); }
    std::string Path() const { return Cut(mPath); }
    std::string Parameters() const { return Cut(mParameters); }
    std::string Query() const { return Cut(mQuery); }
    std::string Fragment() const { return Cut(mFragment); }
    // The decoded value of the first pair whose key is exactly key; empty
    // when there is none.
    std::string QueryValueForKey(const char* key);

private:
    std::string Cut(const Range& r) const;
    bool SplitFirst(const Range& r, char c, Range& head, Range& tail) const;
    bool SplitLast(const Range& r, char c, Range& head, Range& tail) const;
    void Separate(const Range& r, uint64_t firstSearchFrom, const char* delimiters, Range* const* parts, size_t count);
    void ParseQuery();

    std::string mText;
    Range mScheme, mUser, mPassword, mHost, mPort, mPath, mParameters, mQuery, mFragment;
    std::vector<KeyedValue> mQueryPairs;
    std::vector<KeyedValue> mOtherPairs; // kept empty
    bool mQueryParsed = false;
};

// The query's key=value components (split at '&', then at '='; only a
// component with exactly two parts counts), both percent-decoded as UTF-8 with
// '+' kept; a later key replaces an earlier one. A component whose escapes do
// not decode to UTF-8 is skipped.
std::map<std::string, std::string> DictionaryFromQueryString(const std::string& query);

} // namespace Vilo
