// The two files made from the resource list: the manifest the packer and the
// resource manager read, and the game's table of resource globals.
#include <algorithm>
#include <set>
#include <sstream>

#include "tools/contentgen/ResourceList.h"

namespace contentgen {

namespace {

const char* ElementOf(Kind kind)
{
    switch (kind) {
    case Kind::Font: return "Font";
    case Kind::Image: return "Image";
    case Kind::PIEffect: return "PIEffect";
    case Kind::KelAnim: return "KelAnim";
    case Kind::Effect: return "RenderEffect";
    case Kind::Sound: return "Sound";
    case Kind::ResFile: return "File";
    }
    return "";
}

const char* MacroOf(Kind kind)
{
    switch (kind) {
    case Kind::Font: return "RES_FONT";
    case Kind::Image: return "RES_IMAGE";
    case Kind::PIEffect: return "RES_PIEFFECT";
    case Kind::KelAnim: return "RES_KELANIM";
    case Kind::Effect: return "RES_EFFECT";
    case Kind::Sound: return "RES_SOUND";
    case Kind::ResFile: return "RES_RESFILE";
    }
    return "";
}

// The group a record of this art resolution is declared in: images and fonts
// of a group G sit in G_600, G_768, G_1200 and G_1536 (children of the
// composite G), other kinds of such a group in G_Any; groups without art sets
// are plain.
std::string SectionOf(const ResourceList& list, const Resource& res, int artRes)
{
    if (!list.HasArtSets(res.mGroup))
        return res.mGroup;
    return res.mGroup + "_" + (artRes == 0 ? std::string("Any") : std::to_string(artRes));
}

void WriteRecord(std::ostream& out, const Resource& res, int artRes)
{
    out << "    <" << ElementOf(res.mKind) << " id=\"" << res.mName << "\" path=\"" << res.Path(artRes) << "\"";
    if (res.mKind == Kind::Image) {
        const Source& src = res.mSource;
        int rows = 1, cols = 1, x = 0, y = 0;
        if (src.GetPair("cels", &rows, &cols) && (rows != 1 || cols != 1))
            out << " rows=\"" << rows << "\" cols=\"" << cols << "\"";
        if (src.GetPair("at", &x, &y, ','))
            out << " x=\"" << x << "\" y=\"" << y << "\"";
        // An atlas page is drawn only through its cuts: the drawing
        // triangles of the whole page would be built at every load for
        // nothing.
        if (src.mStyle == "atlas")
            out << " atlas=\"true\" notrirep=\"true\"";
        if (src.mStyle == "cut") {
            // The cut's rectangle is given in 1536-art pixels of the page.
            std::istringstream rect(src.Get("rect"));
            int r[4] = {0, 0, 0, 0};
            char comma = 0;
            rect >> r[0] >> comma >> r[1] >> comma >> r[2] >> comma >> r[3];
            out << " parent=\"" << src.Get("atlas") << "_" << artRes << "_00\" ax=\"" << AtlasScaled(r[0], artRes)
                << "\" ay=\"" << AtlasScaled(r[1], artRes) << "\" aw=\"" << AtlasScaled(r[2], artRes) << "\" ah=\""
                << AtlasScaled(r[3], artRes) << "\"";
        }
    }
    out << "/>\n";
}

} // namespace

std::string WriteManifest(const ResourceList& list)
{
    std::ostringstream out;
    std::set<std::string> sections;
    out << "<ResourceManifest version=\"2\">\n";
    for (Kind kind : {Kind::Font, Kind::Image, Kind::PIEffect, Kind::KelAnim, Kind::Effect, Kind::Sound, Kind::ResFile}) {
        const std::vector<const Resource*> records = list.OfKind(kind);
        // Runs of one group and one set of art resolutions keep the id order
        // while sharing a section.
        for (size_t begin = 0; begin < records.size();) {
            size_t end = begin;
            while (end < records.size() && records[end]->mGroup == records[begin]->mGroup &&
                   records[end]->ArtResolutions() == records[begin]->ArtResolutions())
                ++end;
            std::vector<int> resolutions{0};
            if (kind == Kind::Image || kind == Kind::Font)
                resolutions.insert(resolutions.begin(), std::begin(kArtSets), std::end(kArtSets));
            for (int artRes : resolutions) {
                std::ostringstream body;
                for (size_t i = begin; i < end; ++i) {
                    const std::vector<int> at = records[i]->ArtResolutions();
                    if (std::find(at.begin(), at.end(), artRes) != at.end())
                        WriteRecord(body, *records[i], artRes);
                }
                if (body.str().empty())
                    continue;
                const Resource& first = *records[begin];
                sections.insert(SectionOf(list, first, artRes));
                out << "  <Resources id=\"" << SectionOf(list, first, artRes) << "\"";
                if (list.HasArtSets(first.mGroup)) {
                    if (artRes != 0)
                        out << " res=\"" << artRes << "\"";
                    out << " parent=\"" << first.mGroup << "\"";
                }
                out << ">\n" << body.str() << "  </Resources>\n";
            }
            begin = end;
        }
    }
    for (const std::string& group : list.Groups()) {
        if (!list.HasArtSets(group))
            continue;
        out << "  <CompositeResources id=\"" << group << "\">\n";
        for (int artRes : kArtSets)
            if (sections.count(group + "_" + std::to_string(artRes)) != 0)
                out << "    <Group id=\"" << group << "_" << artRes << "\" res=\"" << artRes << "\"/>\n";
        if (sections.count(group + "_Any") != 0)
            out << "    <Group id=\"" << group << "_Any\"/>\n";
        out << "  </CompositeResources>\n";
    }
    out << "</ResourceManifest>\n";
    return out.str();
}

std::string WriteTable(const ResourceList& list)
{
    std::ostringstream out;
    out << "// The resources of the game, generated from content/resources by resgen: do not edit.\n"
           "// One row per resource in id order (fonts, images, particle effects, animations,\n"
           "// render effects, sounds, plain files); include with the seven RES_ macros defined.\n";
    for (const Resource& res : list.mResources)
        out << MacroOf(res.mKind) << "(" << res.mName << ")\n";
    return out.str();
}

} // namespace contentgen
