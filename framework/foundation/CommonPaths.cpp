// Path functions, written once over the string type. A character policy turns
// the narrow literal characters the functions use into the string's
// character type.

#include "framework/foundation/Common.h"

namespace Vilo {

namespace {

struct CharToCharFunc {
    static char Char(char c) { return c; }
};

struct CharToWCharFunc {
    static wchar_t Char(char c) { return static_cast<wchar_t>(c); }
};

// Left undefined for other string types, so using these templates with one fails to compile.
template <class S>
struct PolicyOf;
template <>
struct PolicyOf<std::string> {
    using Type = CharToCharFunc;
};
template <>
struct PolicyOf<std::wstring> {
    using Type = CharToWCharFunc;
};

template <class S, class P = typename PolicyOf<S>::Type>
bool IsSeparator(typename S::value_type c) {
    return c == P::Char('\\') || c == P::Char('/');
}

// Index of the later of the last '\\' and the last '/', or npos.
template <class S, class P = typename PolicyOf<S>::Type>
size_t LastSeparator(const S& path) {
    // The closing 0 ends the set, because find_last_of takes a bare pointer as null-terminated
    // text.
    const typename S::value_type separators[] = {P::Char('\\'), P::Char('/'), 0};
    return path.find_last_of(separators);
}

template <class S, class P = typename PolicyOf<S>::Type>
S GetFileNameT(const S& path, bool noExtension) {
    const size_t separator = LastSeparator(path);
    const size_t start = separator == S::npos ? 0 : separator + 1;
    if (noExtension) {
        const size_t dot = path.rfind(P::Char('.'));
        // A dot before the last separator belongs to a folder name: "v1.2/save" stays "save",
        // while "v1/save.tar.gz" gives "save.tar".
        if (dot != S::npos && (separator == S::npos || dot > separator))
            return path.substr(start, dot - start);
    }
    return path.substr(start);
}

template <class S>
S GetFileDirT(const S& path, bool withSlash) {
    const size_t separator = LastSeparator(path);
    // Without withSlash, "/file" also gives an empty result, so a caller that must tell the root
    // from a bare name needs withSlash.
    if (separator == S::npos)
        return S();
    return path.substr(0, withSlash ? separator + 1 : separator);
}

// Moves components from the front of path into work until a real name is met. With path
// "../b/c.txt" and dir "/a/x", work goes from "/a/x/" to "/a/" to "/a/b/", and the remaining
// "c.txt" is appended. Later ".." components are kept as they stand.
template <class S, class P = typename PolicyOf<S>::Type>
S GetPathFromT(S path, const S& dir) {
    const auto colon = P::Char(':');
    // A path with its own drive is returned before the separators are unified, so it keeps its
    // mixture.
    if (path.size() >= 2 && path[1] == colon)
        return path;

    const auto backslash = P::Char('\\');
    const auto separator =
        (path.find(backslash) != S::npos || dir.find(backslash) != S::npos) ? backslash : P::Char('/');

    S drive;
    S work = dir;
    if (dir.size() >= 2 && dir[1] == colon) {
        drive = dir.substr(0, 2);
        work = dir.substr(2);
    }
    // The loop relies on work ending in a separator, both to find its last name and to append the
    // next one.
    if (!work.empty() && !IsSeparator<S>(work.back()))
        work.push_back(separator);

    const S dotDot(2, P::Char('.'));
    const S dot(1, P::Char('.'));
    while (!work.empty()) {
        size_t end = 0;
        while (end < path.size() && !IsSeparator<S>(path[end]))
            ++end;
        // The last component has no separator after it and is left in path, even when it is "..".
        if (end == path.size())
            break;
        const S component = path.substr(0, end);
        path.erase(0, end + 1);
        if (component == dotDot) {
            // The last name of the working folder, before its trailing separator.
            size_t start = work.size() - 1;
            while (start > 0 && !IsSeparator<S>(work[start - 1]))
                --start;
            // A work folder that already ends in ".." has no name to remove, so another level is
            // added: "../" becomes "../../".
            if (work.compare(start, work.size() - 1 - start, dotDot) != 0) {
                work.erase(start);
            } else {
                work += dotDot;
                work.push_back(separator);
            }
        } else if (component == dot) {
            continue;
        } else if (component.empty()) {
            // An empty component means path began with a separator: the folder is dropped, but the
            // drive split off above still goes in front.
            work = S(1, separator);
            break;
        } else {
            work += component;
            work.push_back(separator);
            break;
        }
    }

    S result = drive + work + path;
    const auto other = separator == backslash ? P::Char('/') : backslash;
    for (auto& c : result) {
        if (c == other)
            c = separator;
    }
    return result;
}

} // namespace

std::string GetPathFrom(const std::string& path, const std::string& dir) { return GetPathFromT(path, dir); }
std::string GetFullPath(const std::string& path) { return GetPathFrom(path, GetCurDir()); }
std::string GetFileName(const std::string& path, bool noExtension) { return GetFileNameT(path, noExtension); }
std::wstring GetFileName(const std::wstring& path, bool noExtension) { return GetFileNameT(path, noExtension); }
std::string GetFileDir(const std::string& path, bool withSlash) { return GetFileDirT(path, withSlash); }

// Takes off one separator at most: "a//" becomes "a/", and "/" becomes empty.
std::string RemoveTrailingSlash(const std::string& path) {
    if (!path.empty() && IsSeparator<std::string>(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

} // namespace Vilo
