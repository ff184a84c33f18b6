#pragma once

#include <map>
#include <string>
#include <vector>

// The game's resource list: one line per resource in content/resources/*.tsv
// ("kind<TAB>name<TAB>group<TAB>source"), read into records in list order.
// The order of the records of one kind is the order of their ids.
namespace contentgen {

enum class Kind { Font, Image, PIEffect, KelAnim, Effect, Sound, ResFile };

// The art sets the game's screen modes select: the art heights of the
// 800x600, 1024x768, 1600x1200 and 2048x1536 screens.
inline constexpr int kArtSets[] = {600, 768, 1200, 1536};
// A size given in 1536-art pixels at another art set, rounded up (768 art
// halves it), never below 1; at art set 0 (one image for every set) the
// size as listed.
int ArtScaled(int size1536, int artRes);
// A cut's rectangle in its atlas page (1536-art pixels) at another art set,
// rounded down: the page is drawn and the manifest cut with the same values.
inline int AtlasScaled(int value1536, int artRes) { return value1536 * artRes / 1536; }

// How a resource is made: a style word and key=value settings.
struct Source {
    std::string mStyle;
    std::map<std::string, std::string> mSettings;

    std::string Get(const std::string& key, const std::string& fallback = "") const;
    int GetInt(const std::string& key, int fallback) const;
    // "WxH" of the key (sizes are in 1536-art pixels); false when absent or malformed.
    bool GetPair(const std::string& key, int* a, int* b, char separator = 'x') const;
};

struct Resource {
    Kind mKind = Kind::Image;
    std::string mName;
    std::string mGroup;
    Source mSource;
    std::string mFile; // where it was listed, for messages
    int mLine = 0;

    // The art resolutions it exists at: every art set for images and fonts,
    // or those its "res" lists (comma-separated; 0 alone meaning any), 0 for
    // every other kind.
    std::vector<int> ArtResolutions() const;
    // The path the manifest gives it at an art resolution, as the game writes
    // it: its "path" when it names one.
    std::string Path(int artRes) const;
};

struct ResourceList {
    std::vector<Resource> mResources; // fonts, images, effects, animations, render effects, sounds, plain files; list order within each

    // The records of one kind, in id order.
    std::vector<const Resource*> OfKind(Kind kind) const;
    const Resource* Find(const std::string& name) const;
    // Group names in the order they first appear.
    std::vector<std::string> Groups() const;
    // Whether the group holds images or fonts of an art resolution (then it
    // is a composite of its parts per art set and its resolution-free part).
    bool HasArtSets(const std::string& group) const;
};

// Reads the list from the given files; false with "file:line: text" in error
// on an unknown kind, a name whose prefix does not match its kind, a name
// listed twice, a missing group or source, or a broken family.
bool ReadResourceList(const std::vector<std::string>& files, ResourceList* list, std::string* error);
// The list of a content folder: its resources/*.tsv in name order.
bool ReadResourceFolder(const std::string& contentFolder, ResourceList* list, std::string* error);
// The same over texts already read (file name, contents), for tests.
bool ParseResourceList(const std::vector<std::pair<std::string, std::string>>& texts, ResourceList* list,
                       std::string* error);

// The families whose members code finds by a base id plus an offset: each is
// listed completely, contiguously and in this order, or not at all.
const std::vector<std::vector<std::string>>& Families();

// The word a kind is written with in the list ("image", "sound" ...).
const char* KindWord(Kind kind);

// The manifest "properties/resources.xml" of the list.
std::string WriteManifest(const ResourceList& list);
// The game's resource table: one RES_<KIND>(name) row per resource, in id order.
std::string WriteTable(const ResourceList& list);

} // namespace contentgen
