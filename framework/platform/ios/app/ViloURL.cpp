/*
 * Splits a URL into ranges over one stored copy of the text and cuts strings out only when asked.
 * The constructor takes the scheme, then has Separate hand out the remaining parts in delimiter
 * order, and divides the authority with SplitFirst and SplitLast. Query pairs are parsed on the
 * first QueryValueForKey call and kept for later ones. DictionaryFromQueryString works on a bare
 * query string, apart from the class and with its own pair and escape rules.
 */
#include "framework/platform/ios/app/ViloURL.h"

#include "hostkit/events/Events.h"
#include "hostkit/net/Net.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Vilo {

namespace {

// Gives -1 for a character that is not a hex digit, so a caller can test both digits of an escape
// before combining them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Splits at every c, as the platform's component split does (empty parts kept).
std::vector<std::string> Components(const std::string& s, char c) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(c, start);
        // The part after the last separator is added too, so "a&&b" gives "a", "" and "b", and an
        // empty string gives one empty part.
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

} // namespace

ViloURL::ViloURL(const std::string& text) : mText(text) {
    const Range all{0, mText.size()};
    Range rest;
    // Text without a ':' has no scheme, and every component stays empty.
    if (!SplitFirst(all, ':', mScheme, rest))
        return;
    if (rest.Length() < 2 || mText.compare(rest.start, 2, "//") != 0) {
        // Without "//" there is no authority, and the rest is not divided further: a '?' or '#' in
        // it stays part of the path.
        mPath = rest;
        return;
    }
    Range authority;
    Range* parts[] = {&authority, &mPort, &mPath, &mParameters, &mQuery, &mFragment};
    // User information may hold ':' itself: the authority's own delimiters
    // are looked for after its last '@'.
    const Range afterSlashes{rest.start + 2, rest.end};
    uint64_t userInfoEnd = afterSlashes.start;
    for (uint64_t i = afterSlashes.start; i < afterSlashes.end && !std::strchr("/?#", mText[i]); ++i)
        if (mText[i] == '@')
            userInfoEnd = i + 1;
    Separate(afterSlashes, userInfoEnd, ":/;?#", parts, 6);
    if (authority.Empty())
        return;
    Range userInfo;
    if (!SplitFirst(authority, '@', userInfo, mHost)) {
        mHost = authority;
        return;
    }
    // The last ':' divides, so "a:b:c" gives user "a:b" and password "c". Without a ':' the whole
    // range is the user.
    SplitLast(userInfo, ':', mUser, mPassword);
}

std::string ViloURL::Cut(const Range& r) const {
    return r.Empty() ? std::string() : mText.substr(r.start, r.end - r.start);
}

std::string ViloURL::Scheme() const {
    return Lower(Cut(mScheme));
}

std::string ViloURL::Host() const {
    return Lower(Cut(mHost));
}

bool ViloURL::SplitFirst(const Range& r, char c, Range& head, Range& tail) const {
    const size_t at = r.start < mText.size() ? mText.find(c, r.start) : std::string::npos;
    // The search runs over the whole text, so a hit beyond the range has to be rejected. On a
    // miss, head is empty and tail is the whole range.
    if (at != std::string::npos && at < r.end) {
        head = {r.start, at};
        tail = {at + 1, r.end};
        return true;
    }
    head = {r.start, r.start};
    tail = r;
    return false;
}

bool ViloURL::SplitLast(const Range& r, char c, Range& head, Range& tail) const {
    // An empty range may end at 0, where r.end - 1 would wrap around. On a miss the whole range
    // goes to head, the reverse of SplitFirst.
    if (!r.Empty()) {
        const size_t at = mText.rfind(c, r.end - 1);
        if (at != std::string::npos && at >= r.start) {
            head = {r.start, at};
            tail = {at + 1, r.end};
            return true;
        }
    }
    head = r;
    tail = {r.end, r.end};
    return false;
}

// Each delimiter opens the part after it, and parts must hold one more entry than there are
// delimiters. For "host/p?q" the '/' skips ':' and leaves the port empty, "p" becomes the path,
// and the '?' skips ';' and leaves the parameters empty before "q" becomes the query. The
// delimiters themselves belong to no part.
void ViloURL::Separate(const Range& r, uint64_t firstSearchFrom, const char* delimiters, Range* const* parts,
                       size_t count) {
    uint64_t pos = r.start;
    size_t part = 0;
    const char* remaining = delimiters;
    while (pos < r.end && part < count) {
        uint64_t end = r.end;
        if (*remaining) {
            for (uint64_t i = part == 0 ? std::max(pos, firstSearchFrom) : pos; i < r.end; ++i)
                if (std::strchr(remaining, mText[i])) {
                    end = i;
                    break;
                }
        }
        *parts[part++] = {pos, end};
        pos = end;
        if (pos >= r.end)
            break;
        // The delimiter found decides which part comes next; parts whose
        // delimiters were skipped stay empty.
        while (*remaining && mText[pos] != *remaining && part < count) {
            *parts[part++] = {pos, pos};
            ++remaining;
        }
        if (!*remaining)
            break;
        ++remaining;
        ++pos;
    }
}

void ViloURL::ParseQuery() {
    mQueryParsed = true;
    Range rest = mQuery;
    while (!rest.Empty()) {
        Range pair, tail;
        if (!SplitFirst(rest, '&', pair, tail)) {
            pair = rest;
            tail = {rest.end, rest.end};
        }
        Range key, value;
        // A component without '=' is dropped. The last '=' divides, so "a=b=c" has the key "a=b"
        // and the value "c".
        if (SplitLast(pair, '=', key, value))
            mQueryPairs.push_back({key, value});
        rest = tail;
    }
}

std::string ViloURL::QueryValueForKey(const char* key) {
    if (!mQueryParsed)
        ParseQuery();
    for (const KeyedValue& kv : mQueryPairs) {
        // Keys are compared as they stand in the text, still escaped; only the value is decoded.
        if (Cut(kv.key) != key)
            continue;
        const std::string v = Cut(kv.value);
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            // Both digits must exist and be hex, otherwise the '%' is kept as it is. "%41+b"
            // becomes "A b": 4 * 16 + 1 is 65, and the '+' turns into a space.
            if (v[i] == '%' && i + 2 < v.size() && HexDigit(v[i + 1]) >= 0 && HexDigit(v[i + 2]) >= 0) {
                out.push_back(static_cast<char>(HexDigit(v[i + 1]) * 16 + HexDigit(v[i + 2])));
                i += 2;
            } else {
                out.push_back(v[i] == '+' ? ' ' : v[i]);
            }
        }
        return out;
    }
    return {};
}

std::map<std::string, std::string> DictionaryFromQueryString(const std::string& query) {
    std::map<std::string, std::string> out;
    for (const std::string& component : Components(query, '&')) {
        const std::vector<std::string> kv = Components(component, '=');
        if (kv.size() != 2)
            continue;
        std::optional<std::string> key = hostkit::net::PercentDecode(kv[0]);
        std::optional<std::string> value = hostkit::net::PercentDecode(kv[1]);
        if (!key || !value || !hostkit::events::DecodeUtf8(*key) || !hostkit::events::DecodeUtf8(*value))
            continue;
        out[*key] = *value;
    }
    return out;
}

} // namespace Vilo
