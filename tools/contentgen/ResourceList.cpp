/*
 * Reads tab-separated resource lists into one ResourceList and derives from its entries the sizes,
 * art sets and paths of the output. ReadResourceFolder gathers the files, ReadResourceList loads
 * their texts, and ParseResourceList checks each row, sorts the rows by kind and ends with
 * CheckFamilies. The first problem stops the reading and is returned as text, for a row with its
 * file and line. Resource::Path cuts name prefixes by fixed lengths, so it depends on the name
 * check made while parsing.
 */
#include "tools/contentgen/ResourceList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace contentgen {

namespace {

// Ties a kind to the word in a row's first field and to the prefixes its names may have.
struct KindInfo {
    Kind mKind;
    const char* mWord;
    // One match is enough. Resource::Path removes these prefixes by their length, so a change here
    // needs one there.
    std::vector<const char*> mPrefixes;
};

// Built on the first call and kept until the program ends, so pointers to its entries stay valid.
const std::vector<KindInfo>& Kinds()
{
    static const std::vector<KindInfo> kinds = {
        {Kind::Font, "font", {"FONT_"}},
        {Kind::Image, "image", {"ATLASIMAGE_", "IMAGE_"}},
        {Kind::PIEffect, "pieffect", {"PIEFFECT_"}},
        {Kind::KelAnim, "kelanim", {"KELANIM_"}},
        {Kind::Effect, "effect", {"EFFECT_"}},
        {Kind::Sound, "sound", {"SOUND_"}},
        {Kind::ResFile, "resfile", {"RESFILE_"}},
    };
    return kinds;
}

// The match is exact, including case; null for an unknown word.
const KindInfo* KindOfWord(const std::string& word)
{
    for (const KindInfo& info : Kinds())
        if (word == info.mWord)
            return &info;
    return nullptr;
}

bool HasPrefix(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Empty fields between separators are kept, but one after a final separator is not: with a comma,
// "a,,b," gives "a", "" and "b".
std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Where(const Resource& res) { return res.mFile + ":" + std::to_string(res.mLine) + ": "; }

// The first word is the style, the others are key=value settings separated by white space, which a
// value therefore cannot contain. Blank text or a word without a key fails.
bool ParseSource(const std::string& text, Source* source)
{
    std::istringstream in(text);
    std::string word;
    if (!(in >> source->mStyle))
        return false;
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0)
            return false;
        // The first '=' separates, so a=b=c sets a to "b=c". A key given twice keeps its last
        // value.
        source->mSettings[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return true;
}

// Every family member present is listed in the family's order with nothing
// between; a family is complete or absent.
bool CheckFamilies(const ResourceList& list, std::string* error)
{
    // Positions are those in the finished list, already grouped by kind, not those in the files.
    // The members of a family must therefore share a kind to be neighbours.
    std::map<std::string, size_t> position;
    for (size_t i = 0; i < list.mResources.size(); ++i)
        position[list.mResources[i].mName] = i;
    for (const std::vector<std::string>& family : Families()) {
        // Ends up as the last member found, whose row is the one named when another member is
        // missing.
        const std::string* present = nullptr;
        for (const std::string& name : family)
            if (position.count(name) != 0)
                present = &name;
        if (present == nullptr)
            continue;
        const Resource& anchor = list.mResources[position[*present]];
        for (const std::string& name : family)
            if (position.count(name) == 0) {
                *error = Where(anchor) + "family of " + family.front() + " lacks " + name;
                return false;
            }
        // All members are known to be present here, so the lookups add no entries to the map. If
        // the first is at 10, the second must be at 11, the third at 12.
        for (size_t i = 1; i < family.size(); ++i)
            if (position[family[i]] != position[family[i - 1]] + 1) {
                const Resource& res = list.mResources[position[family[i]]];
                *error = Where(res) + family[i] + " must follow " + family[i - 1] + " directly (family of "
                    + family.front() + ")";
                return false;
            }
    }
    return true;
}

} // namespace

// The fallback is for a missing key only; a setting written as "key=" gives its empty value.
std::string Source::Get(const std::string& key, const std::string& fallback) const
{
    auto it = mSettings.find(key);
    return it != mSettings.end() ? it->second : fallback;
}

// Empty text, text that does not start with a number and numbers too large for int all give the
// fallback. stoi ignores what follows the digits, so "12px" reads as 12.
int Source::GetInt(const std::string& key, int fallback) const
{
    const std::string text = Get(key);
    if (text.empty())
        return fallback;
    try {
        return std::stoi(text);
    } catch (...) {
        return fallback;
    }
}

// Splits at the first separator: with 'x', "640x100" gives 640 and 100. Use the results only when
// it returns true, as *a may be written before the second number fails.
bool Source::GetPair(const std::string& key, int* a, int* b, char separator) const
{
    const std::string text = Get(key);
    const size_t at = text.find(separator);
    if (at == std::string::npos)
        return false;
    try {
        *a = std::stoi(text.substr(0, at));
        *b = std::stoi(text.substr(at + 1));
    } catch (...) {
        return false;
    }
    return true;
}

int ArtScaled(int size1536, int artRes)
{
    if (artRes == 0)
        return size1536; // one image for every art set, at its listed size
    // Rounds up, so that a scaled image is never smaller than its share, and never below 1 pixel:
    // at 768, a size of 101 gives (77568 + 1535) / 1536 = 51, and 100 gives exactly 50. At 1536 a
    // positive size stays as it is.
    return std::max(1, (size1536 * artRes + 1535) / 1536);
}

std::vector<int> Resource::ArtResolutions() const
{
    // The single entry 0 means one output for every art set; ArtScaled and HasArtSets rely on this
    // mark.
    if (mKind != Kind::Image && mKind != Kind::Font)
        return {0};
    const std::string given = mSource.Get("res");
    if (given.empty())
        return {std::begin(kArtSets), std::end(kArtSets)};
    std::vector<int> sets;
    std::istringstream list(given);
    // "res=768,1536" limits the resource to those sets. atoi turns an item that is no number into
    // 0, the same value as the mark above.
    for (std::string item; std::getline(list, item, ',');)
        sets.push_back(std::atoi(item.c_str()));
    return sets;
}

std::string Resource::Path(int artRes) const
{
    const std::string res = std::to_string(artRes);
    // A given path wins for every kind and is the same at each art resolution.
    const std::string given = mSource.Get("path");
    if (!given.empty())
        return given;
    // Each number passed to substr is the length of the kind's prefix: IMAGE_GEMSSHADOW_RED at 768
    // loses 6 characters and becomes images\768\gemsshadow_red. Fonts take their file name from
    // the "kind" setting instead of the resource's name.
    switch (mKind) {
    case Kind::Font:
        return "fonts\\" + res + "\\" + mSource.Get("kind") + ".txt";
    case Kind::Image: {
        const std::string stem = HasPrefix(mName, "ATLASIMAGE_") ? mName.substr(11) : mName.substr(6);
        return "images\\" + res + "\\" + Lower(stem);
    }
    case Kind::PIEffect: {
        const std::string stem = Lower(mName.substr(9));
        return "particles\\" + stem + "\\" + stem + ".kpf";
    }
    case Kind::KelAnim: {
        // The file is named after the last folder of dir: dir=a\b gives images\1536\a\b\b.kam. The
        // 1536 is fixed, whatever artRes says.
        const std::string dir = mSource.Get("dir", Lower(mName.substr(8)));
        const size_t slash = dir.find_last_of('\\');
        const std::string leaf = slash == std::string::npos ? dir : dir.substr(slash + 1);
        return "images\\1536\\" + dir + "\\" + leaf + ".kam";
    }
    case Kind::Effect:
        return "effects\\" + Lower(mName.substr(7));
    case Kind::Sound:
        return "sounds\\" + Lower(mName.substr(6));
    case Kind::ResFile:
        return "files\\" + Lower(mName.substr(8));
    }
    return {};
}

// The pointers lead into mResources, in list order, and hold only until that vector changes.
std::vector<const Resource*> ResourceList::OfKind(Kind kind) const
{
    std::vector<const Resource*> out;
    for (const Resource& res : mResources)
        if (res.mKind == kind)
            out.push_back(&res);
    return out;
}

// A linear search; null when absent. Parsing refuses duplicate names, so in a parsed list the
// first match is the only one.
const Resource* ResourceList::Find(const std::string& name) const
{
    for (const Resource& res : mResources)
        if (res.mName == name)
            return &res;
    return nullptr;
}

// Groups come in the order of their first resource in the list.
std::vector<std::string> ResourceList::Groups() const
{
    std::vector<std::string> groups;
    for (const Resource& res : mResources)
        if (std::find(groups.begin(), groups.end(), res.mGroup) == groups.end())
            groups.push_back(res.mGroup);
    return groups;
}

// One image or font with real art sets is enough; a group of sounds alone gives false.
bool ResourceList::HasArtSets(const std::string& group) const
{
    for (const Resource& res : mResources)
        if (res.mGroup == group && res.ArtResolutions() != std::vector<int>{0})
            return true;
    return false;
}

const char* KindWord(Kind kind)
{
    for (const KindInfo& info : Kinds())
        if (info.mKind == kind)
            return info.mWord;
    return "";
}

// Built once. The order of names within a run is the order CheckFamilies demands of the list, so
// adding, removing or moving a name here changes which lists are accepted.
const std::vector<std::vector<std::string>>& Families()
{
    static const std::vector<std::vector<std::string>> families = [] {
        // The same order as the gem colours in Images.h.
        const char* const colours[] = {"RED", "WHITE", "GREEN", "YELLOW", "PURPLE", "ORANGE", "BLUE"};
        std::vector<std::vector<std::string>> out;
        for (const char* prefix : {"IMAGE_RAZE_", "IMAGE_GEMSSHADOW_", "IMAGE_GEMSNORMAL_", "IMAGE_LIGHTNING_GEMNUMS_"}) {
            std::vector<std::string> run;
            for (const char* colour : colours)
                run.push_back(std::string(prefix) + colour);
            out.push_back(run);
        }
        // Both ends are included: 0 to 29 makes a run of 30 names.
        auto numbered = [&out](const std::string& prefix, int first, int last) {
            std::vector<std::string> run;
            for (int n = first; n <= last; ++n)
                run.push_back(prefix + std::to_string(n));
            out.push_back(run);
        };
        numbered("IMAGE_PP", 0, 29);
        numbered("IMAGE_PPS", 0, 29);
        numbered("SOUND_COMBO_", 1, 7);
        numbered("SOUND_SPEEDMATCH", 1, 9);
        numbered("SOUND_MULTIPLIER_UP2_", 1, 4);
        out.push_back({"EFFECT_BADGE_GRAYSCALE", "EFFECT_BOARD_3D", "EFFECT_FRAME_INTERP", "EFFECT_GEM_3D",
                       "EFFECT_GEM_LIGHT", "EFFECT_GEM_SUN", "EFFECT_GRAYSCALE", "EFFECT_GRAYSCALE_COLORIZE",
                       "EFFECT_MASK", "EFFECT_MERGE_COLOR_ALPHA", "EFFECT_REWIND", "EFFECT_SCREEN_DISTORT",
                       "EFFECT_TUBE_3D", "EFFECT_TUBECAP_3D", "EFFECT_UNDER_DIALOG", "EFFECT_WAVE"});
        // Diamond Mine's numbered tiles: one block, in the order saved games rely on.
        std::vector<std::string> dig;
        const std::string board = "IMAGE_QUEST_DIG_BOARD_";
        for (int kind = 1; kind <= 4; ++kind) {
            const std::string diamond = board + "DIAMOND" + std::to_string(kind);
            dig.push_back(diamond);
            // Diamond 3 has three numbered images, the others four.
            for (int n = 1; n <= (kind == 3 ? 3 : 4); ++n)
                dig.push_back(diamond + "_" + std::to_string(n));
            dig.push_back(diamond + "_DIRT");
            for (int n = 1; n <= 4; ++n)
                dig.push_back(diamond + "_PART" + std::to_string(n));
        }
        // The looks of one value stand together: NUGGET1_1, NUGGET1_2, NUGGET1_3, then NUGGET2_1.
        for (int value = 1; value <= 5; ++value)
            for (int look = 1; look <= 3; ++look)
                dig.push_back(board + "NUGGET" + std::to_string(value) + "_" + std::to_string(look));
        auto append = [&dig](const std::string& prefix, int count) {
            for (int n = 1; n <= count; ++n)
                dig.push_back(prefix + std::to_string(n));
        };
        append(board + "NUGGETPART", 9);
        append(board + "GOLDGROUP", 3);
        append(board + "PEBBLES", 3);
        append(board + "STR", 4);
        append("IMAGE_QUEST_DIG_DIRT_UNDERLAY", 3);
        append("IMAGE_QUEST_DIG_DIRT_OVERLAY", 3);
        // Everything collected in dig is one family, so its 79 names must stand in the list as one
        // unbroken block.
        out.push_back(dig);
        return out;
    }();
    return families;
}

bool ParseResourceList(const std::vector<std::pair<std::string, std::string>>& texts, ResourceList* list,
                       std::string* error)
{
    // Shared by all files and kinds, so a name may occur once in the whole content.
    std::set<std::string> names;
    // Indexed by the numeric value of Kind, which must stay below 7; a further kind needs a larger
    // array.
    std::vector<Resource> byKind[7];
    for (const auto& [file, text] : texts) {
        std::istringstream in(text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            // getline leaves the carriage return of files with Windows line ends, which would
            // otherwise stick to the last field.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Skipped lines still count in number, so messages show the line as an editor does.
            if (line.empty() || line[0] == '#')
                continue;
            Resource res;
            res.mFile = file;
            res.mLine = number;
            const std::vector<std::string> fields = Split(line, '\t');
            const KindInfo* kind = fields.empty() ? nullptr : KindOfWord(fields[0]);
            if (kind == nullptr) {
                *error = Where(res) + "unknown kind '" + (fields.empty() ? "" : fields[0]) + "'";
                return false;
            }
            res.mKind = kind->mKind;
            // ParseSource runs only once four fields are known to exist. Fields after the fourth
            // are ignored.
            if (fields.size() < 4 || fields[1].empty() || fields[2].empty() || !ParseSource(fields[3], &res.mSource)) {
                *error = Where(res) + "expected kind, name, group and source";
                return false;
            }
            res.mName = fields[1];
            res.mGroup = fields[2];
            // Resource::Path needs this check: it cuts the prefix without looking, and substr
            // throws on a name shorter than that.
            if (std::none_of(kind->mPrefixes.begin(), kind->mPrefixes.end(),
                             [&](const char* prefix) { return HasPrefix(res.mName, prefix); })) {
                *error = Where(res) + res.mName + " is not named as a " + kind->mWord;
                return false;
            }
            if (!names.insert(res.mName).second) {
                *error = Where(res) + res.mName + " is listed twice";
                return false;
            }
            byKind[int(res.mKind)].push_back(std::move(res));
        }
    }
    // The list is replaced only after every row has passed, so a bad row leaves the old content
    // alone. A family error is found later, when the new content is already in place.
    list->mResources.clear();
    // The final order is by kind, then by file, then by row, so rows of other kinds between two
    // family members do no harm.
    for (auto& resources : byKind)
        for (Resource& res : resources)
            list->mResources.push_back(std::move(res));
    return CheckFamilies(*list, error);
}

// All files are read before any is parsed. Their order matters, as it carries over into the list,
// and their names appear in the messages.
bool ReadResourceList(const std::vector<std::string>& files, ResourceList* list, std::string* error)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            *error = file + ": cannot be read";
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        texts.emplace_back(file, text.str());
    }
    return ParseResourceList(texts, list, error);
}

bool ReadResourceFolder(const std::string& contentFolder, ResourceList* list, std::string* error)
{
    std::vector<std::string> files;
    std::error_code failed;
    // With the error code passed, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the reason is reported below. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder + "/resources", failed))
        if (entry.path().extension() == ".tsv")
            files.push_back(entry.path().string());
    if (failed) {
        *error = contentFolder + "/resources: " + failed.message();
        return false;
    }
    // Directory order is unspecified; sorting gives the same resource order on every run, which
    // the family check depends on when a family spans files.
    std::sort(files.begin(), files.end());
    return ReadResourceList(files, list, error);
}

} // namespace contentgen
