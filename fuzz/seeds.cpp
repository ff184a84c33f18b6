// Writes the seed corpus of every fuzz target: `fuzz_seeds <corpus folder>`
// fills <corpus folder>/<target>/ with inputs made by the project's own
// writers (bundle, effect, animation, render-effect, mesh, font cache and
// structured-data writers, libpng) and small texts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "framework/anim/PIEffect.h"
#include "framework/app/ResStreams.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/JsonReader.h"
#include "framework/foundation/StructuredData.h"
#include "framework/render/KelFXFormat.h"
#include "framework/render/MeshFile.h"
#include "fuzz/AnimKit.h"
#include "fuzz/EffectKit.h"
#include "fuzz/FontKit.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gamecenter/Store.h"
#include "hostkit/keychain/Keychain.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/store/Account.h"
#include "tools/rsbpack/RsbWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A literal passed here becomes a std::string first and so ends at its first zero byte. Seeds that
// contain zeros, such as the UTF-16 ones, are therefore given as byte lists.
Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Puts one byte, such as a selector or a length, ahead of the rest. Calls nest from the outside
// in: Prefixed(0, Prefixed(3, text)) gives 0, 3 and then the text.
Bytes Prefixed(uint8_t first, const Bytes& rest) {
    Bytes bytes{first};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// Reads the whole file unchanged. A file that cannot be opened gives an empty vector rather than
// an error, which main then reports if the result is used as a seed on its own.
Bytes FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts with a UTF-8 byte order mark and covers the awkward forms of each kind: a two-byte
// character beside an entity, a self-closed string, spaces around a boolean, a hexadecimal integer
// (0x1F is 31) and a negative double with a trailing zero. The xml, properties and strings targets
// share it.
const char* const kProperties = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- settings -->\n<Properties>\n"
                                "  <String id=\"2002\">Caf\xC3\xA9 &amp; more</String>\n  <String id=\"empty\"/>\n"
                                "  <Boolean id=\"on\"> on </Boolean>\n  <Integer id=\"n\">0x1F</Integer>\n"
                                "  <Double id=\"d\">-2.50</Double>\n"
                                "  <StringArray id=\"list\"><String>a</String><String>b c</String></StringArray>\n"
                                "</Properties>\n";

// In a raw string the backslash of the images path stays a plain character. The group Hd repeats
// the id LOGO of its parent Init, with its own resolution and language.
const char* const kManifest = R"(<?xml version="1.0"?>
<ResourceManifest version="2">
  <Resources id="Init">
    <SetDefaults path="images\" idprefix="IMAGE_"/>
    <Image id="LOGO" path="logo" x="3" y="-4" rows="2" cols="1" anim="PingPong" framedelay="5"/>
    <Sound id="BOOM" path="sounds/boom.ogg" volume="0.5" pan="-20"/>
    <Font id="MAIN" path="fonts/main.txt" image="fonts/main.png" tags="big"/>
    <File id="DATA" path="data.bin"/>
  </Resources>
  <Resources id="Hd" parent="Init" res="960" loc="ENUS">
    <Image id="LOGO" path="logo"/>
  </Resources>
  <CompositeResources id="Menu">
    <Group id="Init" res="480"/>
    <Group id="Hd"/>
  </CompositeResources>
</ResourceManifest>
)";

// A manifest of one group holding the records.
std::string OneGroupManifest(const std::string& records) {
    // The records are inserted as they are, so each must bring its own indentation and closing
    // newline, as the constants below do.
    return "<?xml version=\"1.0\"?>\n<ResourceManifest version=\"2\">\n  <Resources id=\"Init\">\n" + records +
           "  </Resources>\n</ResourceManifest>\n";
}

// Cel grids no image can hold (a ping-pong strip of 888888888 rows, an end
// delay on a loop of as many columns), which the manifest refuses before it
// makes their frame tables.
const char* const kHugeRows = "    <Image id=\"ROWS\" path=\"logo\" rows=\"888888888\" anim=\"PingPong\"/>\n";
const char* const kHugeCols = "    <Image id=\"COLS\" path=\"logo\" cols=\"888888888\" anim=\"loop\" enddelay=\"5\"/>\n";

// Images that alias themselves, directly and through a chain of aliases
// (with a sound alias cycle and an alias of a plain file).
const char* const kSelfAlias = "    <Image id=\"SELF\" path=\"!ref:SELF\"/>\n";
// A leads to B, B to C and C back to A, a cycle of three; S1 and S2 close theirs in two. LINK
// differs in that it ends at DATA, which has a real path.
const char* const kAliasCycles = "    <Image id=\"A\" path=\"!ref:B\"/>\n    <Image id=\"B\" path=\"!ref:C\"/>\n"
                                 "    <Image id=\"C\" path=\"!ref:A\"/>\n    <Sound id=\"S1\" path=\"!ref:S2\"/>\n"
                                 "    <Sound id=\"S2\" path=\"!ref:S1\"/>\n    <File id=\"DATA\" path=\"data.bin\"/>\n"
                                 "    <File id=\"LINK\" path=\"!ref:DATA\"/>\n";

// Characters, rectangles and widths are lists of equal length that pair up by position: 'B' takes
// the rectangle at x 3 and width 4, while the space has an empty rectangle but still a width of 2.
// The rectangles use the first nine columns and five rows, which fit the 32 x 8 sheet from
// WriteSheet.
const char* const kFontDescriptor = "SetDefaultPointSize 12;\nDefine Rects ((0 0 3 5) (3 0 3 5) (6 0 3 5) (0 0 0 0));\n"
                                    "CreateLayer Main;\nLayerSetImage Main 'sheet.png';\n"
                                    "LayerSetImageMap Main ('A' 'B' 'V' ' ') Rects;\n"
                                    "LayerSetCharWidths Main ('A' 'B' 'V' ' ') (4 4 4 2);\n"
                                    "LayerSetAscent Main 5;\nLayerSetKerningPairs Main ('AV' 'AB') (-2 1);\n"
                                    "LayerSetCharOffsets Main ('V') ((1 -1));\nSetCharMap ('a') ('A');\n"
                                    "CreateLayerFrom Shadow Main;\nLayerSetOffset Shadow (1 1);\n"
                                    "LayerSetPointSize Shadow 24;\nLayerSetColorMult Shadow (0 0 0 0.5);\n"
                                    "LayerSetHeight Main 7;\nLayerSetLineSpacingOffset Main 2;\n";

// A damaged descriptor: 62 glyphs whose offsets pad the sheet to 1205 rows,
// drawn from point size 1 at 12, a scaled sheet of 200 MB were it built.
std::string DamagedFontDescriptor() {
    // Three parallel lists, grown together in one loop so that their nth entries describe the same
    // glyph. A new glyph needs an entry in each.
    std::string chars, rects, offsets;
    // Each string gives the first and last character of a range, both included: 26 + 26 + 10 makes
    // the 62 glyphs. The inner loop relies on the characters of a range being consecutive.
    for (const char* range : {"AZ", "az", "09"})
        for (char c = range[0]; c <= range[1]; ++c) {
            chars += std::string(" '") + c + "'";
            rects += " (0 0 3 5)";
            // These two offsets make the height: 'A' starts at row -600 and 'B', five rows tall,
            // ends at 605, which spans 1205 rows.
            offsets += c == 'A' ? " (0 -600)" : c == 'B' ? " (0 600)" : " (0 0)";
        }
    return "SetDefaultPointSize 12;\nCreateLayer Main;\nLayerSetImage Main 'sheet.png';\nLayerSetPointSize Main 1;\n"
           "LayerSetImageMap Main (" + chars + ") (" + rects + ");\nLayerSetCharOffsets Main (" + chars + ") (" +
           offsets + ");\nLayerSetAscent Main 5;\n";
}

// A square texture whose data length follows from its side and format, so the pixel data agrees
// with the dimensions declared beside it. The cast to size_t comes first so that the product is
// computed in that type. The fill value 0x5A is repeated over all the data.
rsb::Texture Texture(const std::string& path, uint32_t side, uint32_t format) {
    rsb::Texture texture{path, side, side, format, {}, 0};
    texture.mData.resize(size_t(side) * side * Vilo::ResStreamBytesPerPixel(format), 0x5A);
    return texture;
}

// hugeGrid: the image's strip has more columns than an image has pixels a
// side, with a looping animation that ends on a delay.
Bytes Bundle(bool hugeGrid) {
    // The names tie the parts together: the composite Menu lists the two groups by name, and the
    // manifest's records are listed under Common. Renaming a group means changing each of these
    // places.
    rsb::Bundle bundle;
    rsb::Group common{"Common", {{"a.txt", FromText("hello")}}, {Texture("t.ptx", 8, 0)}, true, 0};
    rsb::Group extra{"Extra", {{"b.bin", FromText("0123")}}, {Texture("tiled.ptx", 32, 21)}, false, 2};
    bundle.mGroups = {common, extra};
    bundle.mComposites = {{"Menu", {{"Common", 0, 0}, {"Extra", 960, 0}}}};
    // The two attributes cover both forms, one with a value and one, "nobits", that is a bare name
    // without any.
    rsb::Resource image{0, "IMAGE_T", "t", {{"anim", "loop"}, {"nobits", std::nullopt}}, {}};
    image.mImage = rsb::ImageRecord{1, -2, 3, 1, 2, 4, 4, 2, 2, "IMAGE_ATLAS"};
    if (hugeGrid) {
        // Changed on the finished record, so the two bundles differ just in the column count and
        // the added end delay. This has to happen before the manifest is built below, because the
        // manifest takes a copy of the image.
        image.mImage.mCols = 32767;
        image.mAttributes.emplace_back("enddelay", "5");
    }
    rsb::Resource sound{1, "SOUND_BOOM", "sounds/boom", {{"volume", "0.5"}}, {}};
    bundle.mManifest = {{"Common", {{"Common", 0, 0, {image, sound}}, {"Common_960", 960, 0, {}}}}};
    std::string error;
    // The error text is not passed on; a bundle that comes back empty is stopped by the check in
    // main.
    return rsb::Write(bundle, &error);
}

// Each call reuses the same file name, so the bytes are read back before returning and the next
// call replaces the file. The empty write comes first because it makes the content folder that the
// image writer then writes into.
Bytes Png(int width, int height) {
    fuzz::Host& host = fuzz::TheHost();
    ImageLib::Image image(width, height);
    // The top byte is a half-transparent alpha and the product fills the colour bytes below it.
    // For the 4 x 3 image the last pixel adds 11 * 0x030507 = 0x21374D, which stays within 24
    // bits. From pixel 85 on the product would spill into the alpha byte.
    for (int i = 0; i < width * height; ++i) image.GetBits()[i] = 0x80000000u | uint32_t(i * 0x030507);
    host.Write("seed.png", "");
    ImageLib::WritePNGImage(host.Path("seed.png"), &image);
    return FileBytes(host.Path("seed.png"));
}

// A 2 x 2 GIF with a four-colour table and a transparent index.
Bytes Gif() {
    return {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,                  // screen, 4-entry table
            0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,                              // colours
            0x21, 0xF9, 4, 1, 0, 0, 3, 0,                                          // transparent index 3
            0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0,                                       // image
            2, 3, 0x44, 0x34, 0x05, 0,                                             // LZW data
            0x3B};
}

// 2 x 2 TGAs: uncompressed 32-bit, and run-length coded 24-bit.
Bytes Tga(bool runLength) {
    // The fixed 18-byte TGA header. Sizes are two bytes, low byte first, so "2, 0, 2, 0" is width
    // 2 and height 2. The image type (10 or 2) and the bits per pixel (24 or 32) must change
    // together with the pixel data appended below.
    Bytes header{0, 0, uint8_t(runLength ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0,
                 uint8_t(runLength ? 24 : 32), 8};
    if (runLength) {
        // Two packets that make up four pixels: 0x81 repeats one three-byte pixel twice, and 0x01
        // is followed by two literal pixels.
        for (uint8_t b : {0x81, 10, 20, 30, 0x01, 40, 50, 60, 70, 80, 90}) header.push_back(b);
    } else {
        // Four pixels of four bytes need 16 values; steps of 17 run from 0 to 255 without
        // wrapping.
        for (int i = 0; i < 16; ++i) header.push_back(uint8_t(i * 17));
    }
    return header;
}

// The sheet and the descriptor must both be on disk before the font is constructed, since the
// descriptor names sheet.png and both lie in the fonts folder.
Bytes FontCache() {
    fuzz::Host& host = fuzz::TheHost();
    fuzz::WriteSheet(host);
    host.Write("fonts/seed.txt", kFontDescriptor);
    Vilo::ImageFont font(&host.app, host.Path("fonts/seed.txt"));
    // With a null buffer the call returns the size needed, and the second call fills a payload of
    // that size. The font must not change between the two, or the size would no longer fit.
    Bytes payload(size_t(font.SerializeWrite(nullptr, 0)));
    font.SerializeWrite(payload.data(), int(payload.size()));
    return Prefixed(0, payload);
}

// The leading byte repeats the versioned flag, 1 or 0, so that it agrees with the form the effect
// was written in. The flag is set before writing because the writer reads it from the file
// structure.
Bytes Effect(bool versioned) {
    Vilo::PIEffectFile file = fuzz::SeedEffect();
    file.mVersioned = versioned;
    const std::vector<uint8_t> bytes = Vilo::WritePIEffect(file);
    return Prefixed(versioned ? 1 : 0, bytes);
}

// Saves the state of a freshly loaded effect after a number of updates; with 0 it is the state
// straight after loading. EffectHost is called for its side effect: it writes the effect file and
// its texture, which LoadEffect needs.
Bytes EffectState(int updates, bool shortForm) {
    fuzz::EffectHost();
    Vilo::PIEffect effect;
    effect.LoadEffect(fuzz::kStateEffect);
    for (int i = 0; i < updates; ++i) effect.Update();
    Vilo::Buffer state;
    effect.SaveState(state, shortForm);
    return Bytes(state.GetDataPtr(), state.GetDataPtr() + state.GetDataLen());
}

// Parses JSON and writes the tree out in the binary form. The sample nests an empty-named key in
// an array and includes -9000000000, which is below the range of a 32-bit integer. The text is a
// local, non-const string because the reader takes a pointer to mutable bytes.
Bytes Structured() {
    Vilo::StructuredData tree;
    std::string text = R"({"a":[1,2.5,"s",true,null,{"":{}}],"b":-9000000000})";
    Vilo::JsonReader().Read(reinterpret_cast<unsigned char*>(text.data()), unsigned(text.size()), &tree, nullptr);
    Vilo::Buffer out;
    tree.WriteToBuffer(&out);
    return Bytes(out.GetDataPtr(), out.GetDataPtr() + out.GetDataLen());
}

// A metrics queue file of the version: sampling number, stored tag (version
// 2) or the skipped word (older), throttles and two reports.
Bytes MetricsQueue(int version) {
    // Takes the text by value, since the reader needs mutable characters and the callers pass
    // literals.
    auto tree = [](std::string text) {
        Vilo::StructuredData parsed;
        Vilo::JsonReader().Read(reinterpret_cast<unsigned char*>(text.data()), unsigned(text.size()), &parsed, nullptr);
        return parsed;
    };
    Vilo::Buffer out;
    out.WriteLong(0x4D4D5243);
    out.WriteLong(version);
    out.WriteDouble(0.25);
    // The field at this position depends on the version just written: a long before version 2, a
    // string from then on. The fields after it are the same for both.
    if (version < 2)
        out.WriteLong(0);
    else
        out.WriteString("0");
    tree(R"({"Throttles":{"Session":{"value":0.5,"admin":false}}})").WriteToBuffer(&out);
    // Counts the reports the loop below writes, so adding one there means raising this number too.
    out.WriteLong(2);
    for (const char* report : {R"({"MetricsType":"Session","SamplingProb":0.5,"N":3})",
                               R"({"MetricsType":"Ad","On":true,"UnixTime":1766000123})"}) {
        out.WriteLong(1);
        tree(report).WriteToBuffer(&out);
    }
    return Bytes(out.GetDataPtr(), out.GetDataPtr() + out.GetDataLen());
}

// The parts must agree with each other: three vertices take 3 * kVertexSize bytes, and the indices
// 2, 1, 0 stay below the vertex count. The second set has no pieces, to cover an empty one.
Bytes Mesh() {
    Vilo::MeshFile file;
    Vilo::MeshFile::Piece piece;
    piece.name = "roof";
    piece.properties = {{"shine", "2"}, {"tex", "t.png"}};
    piece.vertexFormat = 0x152;
    piece.vertexCount = 3;
    piece.vertices.assign(3 * Vilo::MeshFile::kVertexSize, 7);
    piece.indices = {2, 1, 0};
    file.mSets = {{"temple", {piece}}, {"empty", {}}};
    return file.Write();
}

// A preferences domain's file with a value of every kind, as the domain
// writes it.
Bytes PreferencesFile() {
    // The host must exist before the domain is opened, because its constructor points the data
    // root at a temporary folder. StoreFiles and Seeds both call this; the second call sets the
    // same keys to the same values again.
    fuzz::TheHost();
    hostkit::prefs::Domain* domain = hostkit::prefs::Open("fuzz");
    domain->Set("t", true);
    domain->Set("n", int32_t{5});
    domain->Set("s", std::string("caf\xC3\xA9"));
    domain->Set("w", std::u16string(u"wide"));
    domain->Set("b", std::vector<uint8_t>{0, 9, 255});
    // 2 to the power of 40 does not fit in 32 bits, so it exercises the wide integer kind.
    domain->Set("l", int64_t{1} << 40);
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, so this is an object with "a" and "b", while {1, 2} inside it stays an array.
    domain->Set("o", hostkit::prefs::Object{nlohmann::json{{"a", {1, 2}}, {"b", nullptr}}});
    return FileBytes(hostkit::fs::DataDir() + "/Library/Preferences/fuzz.json");
}

// hostkit's store files as its services write them, each after the byte that
// chooses it, and a host settings file.
std::vector<Bytes> StoreFiles() {
    // Made first so that the services below write under the temporary data root.
    fuzz::TheHost();
    hostkit::keychain::Add({"service", "account", "group", "attr", {1, 2, 255}});
    const Bytes preferences = PreferencesFile();
    const std::string player = hostkit::gamecenter::LocalPlayer::PlayerId();
    hostkit::gamecenter::detail::ChangeStore([&player](nlohmann::json& store) {
        // Replaces the whole store rather than adding to it. The score and the achievement are
        // filed under the local player's own id, fetched beforehand.
        store = {{"signedIn", true}, {"scores", {{"fuzz", {{player, 12}}}}}, {"achievements", {{player, {{"fuzz", 25.0}}}}}};
    });
    hostkit::store::ChangeAccount([](hostkit::store::Account& account) {
        account.unfinished.push_back({"1000", "com.pack", hostkit::store::TxState::Purchased, 0});
        account.owned.push_back("com.unlock");
        // One past the unfinished transaction's id of 1000, so the next number does not repeat it.
        account.nextTransaction = 1001;
    });
    const std::string data = hostkit::fs::DataDir();
    return {Prefixed(0, FileBytes(hostkit::keychain::FilePath())),
            Prefixed(1, preferences),
            Prefixed(2, FromText(R"({"clock":{"epoch":1766000000},"net":{"offline":false},"screen":{"scale":2.0},)"
                                 R"("sim":{"gamecenter":{"player":{"id":"G:7"},"friends":[{"id":"G:8","alias":"Bo"}]}}})")),
            Prefixed(3, FileBytes(hostkit::gamecenter::detail::StorePath())),
            Prefixed(4, FileBytes(data + "/Library/StoreKit/account.json"))};
}

// Formats as the string tables hold them, for the narrow (0) and the wide (1)
// engine.
std::vector<Bytes> Formats() {
    // The same text goes to both engines and the seeds differ in their first byte alone. It mixes
    // plain printf conversions with the braced forms, including arguments named out of order, as
    // in %{1:s}%{0:d}.
    const std::string format = "%d|%5.2f|%-8s|%S|%c|%{0:switch:zero|one|two}|%{IF:yes|no}|%{pvec3:.2}|%,d|%'c|"
                               "%^.3d|%{1:s}%{0:d}|%e|%g|%x|%#o|%lld|%m|%{@0:d:4}|%*d|%%";
    return {Prefixed(0, FromText(format)), Prefixed(1, FromText(format))};
}

// Builds all the seeds in memory before main writes any. The key is the name of the target's
// folder, and a seed's place in its list becomes its number in the file name, so inserting one
// ahead of others renumbers them.
std::map<std::string, std::vector<Bytes>> Seeds() {
    using Technique = Vilo::KelFXFormat::KelFXTechnique;
    // The first technique has one pass with both texts and one with the first text absent; the
    // second technique has no passes at all.
    const std::vector<Technique> techniques = {
        {"Default", 0, {{"void main(){}", "frag A"}, {std::nullopt, "frag B"}}},
        {"Empty", 1, {}},
    };
    std::vector<Bytes> anims;
    // The same animation is written in versions 1 to 5. The leading byte is the version's lowest
    // bit, so 1, 3 and 5 get 1 while 2 and 4 get 0, and both values occur.
    for (int version = 1; version <= 5; ++version) {
        Vilo::KamFile file = fuzz::SeedKam();
        file.mVersion = version;
        anims.push_back(Prefixed(uint8_t(version % 2), FromText(Vilo::WriteKam(file))));
    }
    const std::string mod = Vilo::KelAnimModWriter()
                                .SetKamFile("base.kam")
                                .Remap("dot*", "dot")
                                .Colorize("dot", {255, 0, 0, 128})
                                .HueShift("*", 40)
                                .SetParam("sound", 0, "bang")
                                .Text();
    // Some entries are cut on purpose. The little-endian UTF-16 text ends in a full surrogate
    // pair, the big-endian one in a lone high half. In prefs_texts the length byte splits what
    // follows: with length 2, "k\xE4\xB8" divides inside a character, leaving \xB8 as the text.
    // Literals such as "\xFF" "a" are kept apart because a hexadecimal escape would otherwise take
    // in the next digit.
    return {
        {"xml", {FromText("<?xml version=\"1.0\"?><a b=\"1\" c='x &amp; y'>text<b/><!-- c --><![CDATA[z]]></a>"),
                 FromText(kProperties)}},
        {"properties", {FromText(kProperties)}},
        {"strings", {FromText(kProperties)}},
        {"descriptor", {FromText("Define X (1 2 'a');\nCmd X \"q\" (3 (4 5)) 0x1F -2.5;\n# note\nOther;")}},
        {"encoding", {FromText("\xEF\xBB\xBFplain caf\xC3\xA9"), {0xFF, 0xFE, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE},
                      {0xFE, 0xFF, 0, 'a', 0xD8, 0x3D}}},
        {"json", {FromText(R"({"a":[1,2.5e-3,"s\u00e9\n",true,null,{"":{}}],"b":-9000000000})")}},
        {"moregames_manifest",
         {FromText(R"({"manual_version_id":"3","default_item_width":200,"default_item_gap":"12","skus":["x",)"
                   R"({"DISPLAY_NAME":"Caf\u00e9","text":"t","url":"https://a/b","image":"http://h/c/d.png",)"
                   R"("bg":"","image_x":"center","image_y":"Bottom","nid":"1","vid":"2","width":5}]})")}},
        {"structured", {Structured()}},
        {"metrics_queue", {MetricsQueue(2), MetricsQueue(1)}},
        {"curve", {FromText("b+0,1,0.003333,1,#### Q~###      ~~### O#### "), FromText("b#0,1,0.015,1,#         ~~"),
                   FromText("b3-100,0,0.01,1,~         ~#"), FromText("b;0,1,0.01,1,#A>^~IKR~")}},
        {"base64", {FromText("SGVsbG8gd29ybGQ="), FromText("aGk_-w"), FromText("U2V\r\nl ZA==")}},
        {"png", {Png(4, 3), Png(1, 1)}},
        {"gif", {Gif()}},
        {"tga", {Tga(false), Tga(true)}},
        {"font_descriptor",
         {Prefixed(0, FromText(kFontDescriptor)), Prefixed(0, FromText(DamagedFontDescriptor())),
          Prefixed(1, FromText("4 6\nA 3\nB 3\nV 3\na 5\n"))}},
        {"font_cache", {FontCache()}},
        {"manifest", {FromText(kManifest), FromText(OneGroupManifest(kSelfAlias)), FromText(OneGroupManifest(kAliasCycles)),
                      FromText(OneGroupManifest(kHugeRows)), FromText(OneGroupManifest(kHugeCols))}},
        {"bundle", {Bundle(false), Bundle(true)}},
        {"effect", {Effect(true), Effect(false)}},
        {"effect_state", {EffectState(0, false), EffectState(5, false), EffectState(5, true)}},
        {"anim", anims},
        // The second tints with components whose products with a channel pass an int's range.
        {"anim_mod",
         {FromText(mod), FromText("SetKamFile \"base.kam\"\nColorize \"dot*\" (66666666666117, 66666666666117, 0)\n")}},
        {"render_effect", {Vilo::KelFXFormat::Write(techniques, 0), Vilo::KelFXFormat::Write(techniques, 4)}},
        {"mesh", {Mesh()}},
        {"printf_format", Formats()},
        {"hostkit_store_files", StoreFiles()},
        // Numbers their kinds cannot hold beside good entries.
        {"prefs_file", {PreferencesFile(),
                        FromText(R"({"w":{"t":"wtext","v":[1e30]},"b":{"t":"bytes","v":[-1e20,256]},)"
                                 R"("n":{"t":"i32","v":4294967296},"k":{"t":"wtext","v":[65,66]}})")}},
        // kind, key length, key, text
        {"prefs_texts", {Prefixed(0, Prefixed(3, FromText("keycaf\xC3\xA9"))),
                         Prefixed(1, Prefixed(1, FromText(std::string("k010000\xB0") + "0"))),
                         Prefixed(0, Prefixed(2, FromText("k\xE4\xB8"))), Prefixed(2, Prefixed(2, FromText("\xFF" "a")))}},
        {"publisher_device_facts",
         {FromText(R"({"screen":{"points":[1024,768],"scale":2.0,"idiom":1},)"
                   R"("device":{"cores":4,"cpuFrequency":2400000000,"memory":3221225472,"gpu":{"name":"G"}}})"),
          FromText(R"({"screen":{"points":[1e30,768],"scale":1e300},"device":{"cores":-3,"memory":1e30}})")}},
        {"web_title", {FromText("\"Caf\\u00e9 & more\""), FromText("null"), FromText("\"\""), FromText("{\"title\":1}")}},
        {"sound", {hostkit::audio::EncodeCafPcm16(44100, 1, {0, 1000, -1000, 32767, -32768}),
                   hostkit::audio::EncodeCafPcm16(22050, 2, std::vector<int16_t>(64, 512))}},
    };
}

} // namespace

// Returns 2 for wrong usage, 1 when a seed is empty and 0 once all are written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    for (const auto& [target, seeds] : Seeds()) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
        std::filesystem::create_directories(folder);
        for (size_t i = 0; i < seeds.size(); ++i) {
            // An empty seed means that a writer or a file read gave nothing, so the run stops
            // here. Seeds written before it stay in the folder.
            if (seeds[i].empty()) {
                std::fprintf(stderr, "seed %zu of %s is empty\n", i, target.c_str());
                return 1;
            }
            // Files are named by position, from seed-0. An existing file of that name is replaced,
            // but higher-numbered ones from an earlier, longer list are left in place. The
            // explicit size lets zero bytes through.
            std::ofstream(folder / ("seed-" + std::to_string(i)), std::ios::binary)
                .write(reinterpret_cast<const char*>(seeds[i].data()), std::streamsize(seeds[i].size()));
        }
    }
    return 0;
}
