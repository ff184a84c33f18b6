// Animation mod files and the wildcard patterns of remaps.

#include <algorithm>

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimModParser.h"
#include "framework/anim/KelAnimText.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

// Loads an animation through its mod file and answers the name remaps that the mod defines.
// Load_LoadMod runs one KelAnimModParser over the same text twice, with Load_LoadKam in between:
// pass 1 fills mModKamFile, mRemapList and mModImageVariant on the KelAnim, and pass 2 tints the
// loaded images and rewrites frame-command parameters. That order matters, because the second pass
// works on the image table and sprite definitions of the loaded animation. The wildcard functions
// serve both sides: WildcardMatches selects images and commands, while WildcardReplace and
// WildcardExpand build the names that Remap returns.
bool EqualsNoCase(const std::string& a, const std::string& b) { return StringToUpper(a) == StringToUpper(b); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// A pattern's stars and its literal part.
struct Wildcard {
    bool mLeading = false;
    bool mTrailing = false;
    std::string mLiteral;

    // Only a star at either end is special; one in the middle stays part of the literal. "*ab*"
    // gives first 1, last 3 and the literal "ab".
    explicit Wildcard(const std::string& pattern) {
        mLeading = !pattern.empty() && pattern.front() == '*';
        mTrailing = !pattern.empty() && pattern.back() == '*';
        const size_t first = mLeading ? 1 : 0;
        // In a lone "*" the same character is both leading and trailing star. It must be cut off
        // only once, or last would fall below first and the length passed to substr would wrap.
        const size_t last = pattern.size() - (mTrailing && pattern.size() > first ? 1 : 0);
        mLiteral = pattern.substr(first, last - first);
    }
    // Also true for "**", whose literal is empty as well.
    bool IsSingleStar() const { return mLeading && mTrailing && mLiteral.empty(); }
};

// Whether this load created the image (and may therefore change it once).
bool CreatedByThisLoad(const std::vector<KAImage>& table, const MemoryImage* image) {
    // mImageIsNew runs parallel to mImages. An image may be listed in several entries, and one
    // entry that marks it as new is enough.
    for (const KAImage& entry : table)
        for (size_t i = 0; i < entry.mImages.size(); ++i)
            if (entry.mImageIsNew[i] && static_cast<MemoryImage*>(entry.mImages[i]) == image) return true;
    return false;
}

// Whether a mod file's animation name keeps to the content folder: the name
// is relative to the mod file's folder, neither absolute nor climbing with a
// ".." step, and the path it makes there lies inside the content folder.
bool KamFileStaysInContent(const std::string& name, const std::string& modPath) {
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    // The name must not be empty, since front() is read unchecked; HandleCommand returns on an
    // empty name before it calls this. The second test catches drive prefixes such as "C:".
    if (separator(name.front()) || (name.size() >= 2 && name[1] == ':')) return false;
    // Checks one path step at a time. "a/../b" yields "a" and then "..", which is refused. After
    // the last step start becomes size + 1 and the loop ends.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::find_if(name.begin() + std::ptrdiff_t(start), name.end(), separator) - name.begin();
        // The whole step is compared, so a name that merely begins with two dots, such as "..x",
        // passes.
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    // The text checks look only at the name; this one resolves it against the mod file's folder
    // and tests the resulting path.
    return hostkit::fs::UnderRoot(GetPathFrom(name, GetFileDir(modPath)), hostkit::fs::Root::Content).has_value();
}

} // namespace

bool WildcardMatches(const std::string& text, const std::string& pattern) {
    if (pattern.empty()) return false;
    const Wildcard w(pattern);
    // This is the one case-sensitive branch; the starred forms below compare upper-cased text.
    if (!w.mLeading && !w.mTrailing) return text == pattern;
    if (w.IsSingleStar()) return true;
    if (!w.mLeading) return StartsWithNoCase(text, w.mLiteral);
    if (!w.mTrailing) return EndsWithNoCase(text, w.mLiteral);
    return StringToUpper(text).find(StringToUpper(w.mLiteral)) != std::string::npos;
}

bool WildcardReplace(const std::string& source, const std::string& pattern, const std::string& replacement,
                     std::string* result) {
    if (pattern.empty()) return false;
    const Wildcard w(pattern);
    if (!w.mLeading && !w.mTrailing) {
        // A pattern without stars must equal the whole source. A star in the replacement then
        // stands for that whole source: "Arm" with "*_big" becomes "Arm_big", and with "old_*" it
        // becomes "old_Arm".
        if (!EqualsNoCase(source, pattern)) return false;
        if (replacement.empty())
            result->clear();
        else if (replacement.front() == '*')
            *result = source + replacement.substr(1);
        else if (replacement.back() == '*')
            *result = replacement.substr(0, replacement.size() - 1) + source;
        else
            *result = replacement;
        return true;
    }
    // The branches below set [start, end) to the part of source that the pattern's literal covers;
    // a lone star covers everything.
    size_t start = 0, end = 0;
    if (w.IsSingleStar()) {
        end = source.size();
    } else if (!w.mLeading) {
        if (!StartsWithNoCase(source, w.mLiteral)) return false;
        end = w.mLiteral.size();
    } else if (!w.mTrailing) {
        if (!EndsWithNoCase(source, w.mLiteral)) return false;
        start = source.size() - w.mLiteral.size();
        end = source.size();
    } else {
        // The first occurrence counts. Its offset comes from the upper-cased copy but is applied
        // to source, so StringToUpper has to keep the length unchanged.
        start = StringToUpper(source).find(StringToUpper(w.mLiteral));
        if (start == std::string::npos) return false;
        end = start + w.mLiteral.size();
    }
    *result = WildcardExpand(source, start, end, replacement);
    return true;
}

std::string WildcardExpand(const std::string& source, size_t start, size_t end, const std::string& replacement) {
    if (replacement.empty()) return std::string();
    const Wildcard w(replacement);
    // Without a star the replacement takes the place of the whole name, not just of the matched
    // range.
    if (!w.mLeading && !w.mTrailing) return replacement;
    const std::string before = source.substr(0, start);
    const std::string after = source.substr(end);
    if (w.IsSingleStar()) return before + after;
    // For "arm_left" matched by "arm*" the range is [0, 3), so "leg*" gives "leg" + "_left".
    if (!w.mLeading) return w.mLiteral + after;
    // For "arm_left" matched by "*_left" the range is [3, 8), so "*_right" gives "arm" + "_right".
    if (!w.mTrailing) return before + w.mLiteral;
    return before + w.mLiteral + after;
}

KelAnimModParser::KelAnimModParser(KelAnim* kelAnim, const std::string& path)
    : mErrorHeader(L"KelAnim Mod File Error in " + StringToWString(path) + L"\r\n"), mKelAnim(kelAnim), mPath(path) {
    separators = SeparatorUnindented;
}

bool KelAnimModParser::Error(const std::wstring& message) {
    hostkit::log::Write(hostkit::log::Stream::System, WStringToString(mErrorHeader + message));
    return false;
}

std::string KelAnimModParser::StringParam(const ListDataElement& params, size_t i) {
    std::wstring text;
    // The problem is only logged here; the command carries on with what was read. Index 0 is the
    // command word, so parameters start at 1.
    if (!DataToString(params.elements[i], &text)) Error(L"Invalid Paramater Type");
    return WStringToString(text);
}

bool KelAnimModParser::HandleCommand(const ListDataElement& params) {
    // The cast is unchecked: the first element has to be a single word, not a list.
    const std::wstring& word = static_cast<const SingleDataElement*>(params.elements[0])->text;
    const size_t count = params.elements.size() - 1;
    if (word == L"SetKamFile") {
        // In the other pass a command is accepted with true but has no effect, so nothing is
        // applied twice.
        if (mPass != 1) return true;
        if (count != 1) return Error(L"Invalid Number of Parameters");
        const std::string file = StringParam(params, 1);
        // The first usable SetKamFile wins. An empty name is passed over, and if no other follows,
        // Load_LoadMod reports that no file was specified.
        if (!mKelAnim->mModKamFile.empty() || file.empty()) return true;
        if (!KamFileStaysInContent(file, mPath))
            return Error(L"Kam file outside the content folder: " + StringToWString(file));
        mKelAnim->Load_SetModKamFile(file);
        return true;
    }
    if (word == L"Remap") {
        if (mPass != 1) return true;
        if (count != 2) return Error(L"Invalid Number of Parameters");
        const std::string pattern = StringParam(params, 1);
        // Remaps are stored in file order, which decides which one Remap tries first.
        mKelAnim->Load_AddRemap(pattern, StringParam(params, 2));
        return true;
    }
    if (word == L"Colorize" || word == L"HueShift") {
        if (mPass == 1) {
            // Tinted images are this mod file's own, apart from the plain
            // animation's, so that a second load finds them tinted already.
            mKelAnim->mModImageVariant = "MOD:" + mPath;
            return true;
        }
        return HandleTint(params, word == L"Colorize");
    }
    if (word == L"SetParam") return mPass == 2 ? HandleSetParam(params) : true;
    return Error(L"Unknown Command");
}

bool KelAnimModParser::HandleTint(const ListDataElement& params, bool colorize) {
    // The count includes the command word, so 3 means a pattern and a value.
    if (params.elements.size() < 3) return Error(L"Invalid Number of Parameters");
    const std::string pattern = StringParam(params, 1);
    DataElement* value = params.elements[2];
    Color color;
    bool validColor = false;
    int delta = 0;
    if (colorize) {
        std::vector<int> rgba;
        // A colour is a list of three or four integers; without the fourth, alpha is 255.
        validColor = value->isList && DataToIntVector(value, &rgba) && (rgba.size() == 3 || rgba.size() == 4);
        if (validColor)
            color = Color(rgba[0], rgba[1], rgba[2], rgba.size() == 4 ? rgba[3] : 255);
        else
            Error(L"Invalid Paramater Type");
    } else if (!DataToInt(value, &delta)) {
        return false;
    }

    bool found = false;
    std::vector<MemoryImage*> tinted;
    const std::vector<KAImage>& table = mKelAnim->mImageVector;
    for (const KAImage& entry : table) {
        if (!WildcardMatches(entry.mImageName, pattern)) continue;
        // Set for a matching name even if all its images are skipped below, so a load that reuses
        // already tinted images doesn't report a missing element.
        found = true;
        for (const SharedImageRef& ref : entry.mImages) {
            MemoryImage* image = ref;
            // Each image once per command, and only when this load made it.
            if (image == nullptr || !CreatedByThisLoad(table, image) ||
                std::find(tinted.begin(), tinted.end(), image) != tinted.end())
                continue;
            // Entries can share an image, and a second hue rotation would add to the first, so
            // handled images are remembered.
            tinted.push_back(image);
            if (!colorize)
                gViloAppBase->RotateImageHue(image, delta);
            else if (validColor)
                gViloAppBase->ColorizeImage(image, color);
        }
    }
    return found || Error(L"Unable to locate specified element");
}

bool KelAnimModParser::HandleSetParam(const ListDataElement& params) {
    if (params.elements.size() != 3) return Error(L"Invalid Number of Parameters");
    const std::string target = StringParam(params, 1);
    const std::string value = StringParam(params, 2);
    // A target may carry a count in brackets: "playsample[2]" means the second matching command.
    // Without a bracket the index is -1 and every match is changed.
    const size_t bracket = target.find('[');
    const std::string pattern = target.substr(0, bracket);
    int index = bracket == std::string::npos ? -1 : ParseLeadingInt(target.substr(bracket + 1));
    KelAnimDef* def = mKelAnim->mMainAnimDef;
    if (def == nullptr) return true;
    // The same index variable is passed to each sprite, so matches are counted across the main
    // sprite first and then the others in order.
    if (def->mMainSpriteDef) SetParamHelper(def->mMainSpriteDef.get(), pattern, &index, value);
    for (KASpriteDef& sprite : def->mSpriteDefVector) SetParamHelper(&sprite, pattern, &index, value);
    return true;
}

void KelAnimModParser::SetParamHelper(KASpriteDef* spriteDef, const std::string& pattern, int* index,
                                      const std::string& value) {
    // Zero means that the counted match has already been handled, possibly in an earlier sprite.
    if (*index == 0) return;
    for (KAFrame& frame : spriteDef->mFrames)
        for (KACommand& command : frame.mCommandVector) {
            if (!WildcardMatches(command.mCommand, pattern)) continue;
            // With index 2 the first match only lowers it to 1; the second is written, lowers it
            // to 0 and ends the search. A negative index is never lowered, so all matches are
            // written.
            if (*index <= 1) command.mParam = value;
            if (*index >= 0) {
                const bool last = *index == 1;
                --*index;
                if (last) return;
            }
        }
}

bool KelAnim::Load_LoadMod(const std::string& path) {
    KelAnimModParser parser(this, path);
    if (!parser.LoadDescriptor(path)) return false;
    if (mModKamFile.empty()) return Fail("No Kam file specified");
    // The name is taken relative to the mod file's folder, the same base that
    // KamFileStaysInContent checked.
    if (!Load_LoadKam(GetPathFrom(mModKamFile, GetFileDir(path))))
        return parser.Error(L"Failed to load Kam: " + StringToWString(mModKamFile) + L"\r\n\r\n" +
                            StringToWString(mError));
    // The same parser object reads the file again; only mPass tells HandleCommand which commands
    // to apply now.
    parser.mPass = 2;
    if (parser.LoadDescriptor(path)) return true;
    // A failed patch leaves no half-patched animation behind.
    return FailLoad(std::string());
}

void KelAnim::Load_SetModKamFile(const std::string& name) { mModKamFile = name; }

void KelAnim::Load_AddRemap(const std::string& pattern, const std::string& replacement) {
    mRemapList.emplace_back(pattern, replacement);
}

// The first pattern that matches decides and its result is not remapped again. A name that matches
// nothing comes back unchanged.
std::string KelAnim::Remap(const std::string& name) const {
    std::string result;
    for (const auto& [pattern, replacement] : mRemapList)
        if (WildcardReplace(name, pattern, replacement, &result)) return result;
    return name;
}

} // namespace Vilo
