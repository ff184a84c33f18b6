/*
 * Exercises mesh files from the byte format up to drawing. Pieces built in memory go through
 * MeshFile::Write to bytes or to a file in the content folder, and are then read by MeshFile::Read
 * or loaded into a Mesh by LoadGLMesh or a device's LoadMesh. A listener logs its callbacks in
 * order, so tests can compare whole event sequences as strings. MeshLoaderTest uses a driver that
 * has no devices, while GLMeshTest builds on it and runs its tests on an ES2 and an ES1 device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <type_traits>

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/Mesh.h"
#include "framework/render/MeshFile.h"
#include "framework/render/MeshLoader.h"
#include "framework/render/tests/GLDeviceTestKit.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"
#include "hostkit/testing/Testing.h"

namespace Vilo::testing {
namespace {

// Builds a piece whose content can be predicted from its name and vertex count, so a test can call
// it again to get the expected data. Vertex byte i is i * 7 plus the name length, cut to 8 bits.
// Indices count down, for example 2, 1, 0 for three vertices, so each one is below the vertex
// count. The count should be a multiple of 3 to give whole triangles.
MeshFile::Piece MakePiece(const std::string& name, std::vector<std::pair<std::string, std::string>> properties,
                          int vertexCount = 3) {
    MeshFile::Piece piece;
    piece.name = name;
    piece.properties = std::move(properties);
    piece.vertexFormat = 0x152;
    piece.vertexCount = vertexCount;
    for (int i = 0; i < vertexCount * int(MeshFile::kVertexSize); ++i)
        piece.vertices.push_back(static_cast<unsigned char>(i * 7 + name.size()));
    for (int i = 0; i < vertexCount; ++i) piece.indices.push_back(uint16_t(vertexCount - 1 - i));
    return piece;
}

// The absent piece stands between two present ones, so a reader that mishandled it would also
// misread "wall" after it. The second set is empty to cover a set without pieces.
std::vector<unsigned char> SampleFile() {
    MeshFile file;
    MeshFile::Piece absent = MakePiece("gone", {});
    absent.present = false;
    file.mSets = {{"temple", {MakePiece("roof", {{"shine", "2"}}), absent, MakePiece("wall", {}, 6)}},
                  {"empty", {}}};
    return file.Write();
}

TEST(MeshFile, WrittenFileReadsBackWithoutItsAbsentPieces) {
    const std::vector<unsigned char> bytes = SampleFile();
    MeshFile file;
    ASSERT_EQ(file.Read(bytes.data(), bytes.size()), MeshFile::Error::None);
    ASSERT_EQ(file.mSets.size(), 2u);
    EXPECT_EQ(file.mSets[0].name, "temple");
    // Three pieces were written and two come back: "gone" is dropped and "wall" moves up from
    // position 2 to 1.
    ASSERT_EQ(file.mSets[0].pieces.size(), 2u);
    const MeshFile::Piece& roof = file.mSets[0].pieces[0];
    const MeshFile::Piece expected = MakePiece("roof", {{"shine", "2"}});
    EXPECT_EQ(roof.name, "roof");
    EXPECT_EQ(roof.properties, expected.properties);
    EXPECT_EQ(roof.vertexFormat, 0x152u);
    EXPECT_EQ(roof.vertices, expected.vertices);
    EXPECT_EQ(roof.indices, expected.indices);
    EXPECT_EQ(file.mSets[0].pieces[1].name, "wall");
    EXPECT_EQ(file.mSets[0].pieces[1].vertexCount, 6);
    EXPECT_TRUE(file.mSets[1].pieces.empty());

    // Version 1 files have no present flags.
    MeshFile old;
    old.mVersion = 1;
    old.mSets = {{"s", {MakePiece("p", {})}}};
    const std::vector<unsigned char> oldBytes = old.Write();
    ASSERT_EQ(file.Read(oldBytes.data(), oldBytes.size()), MeshFile::Error::None);
    EXPECT_EQ(file.mVersion, 1);
    EXPECT_EQ(file.mSets[0].pieces[0].indices, MakePiece("p", {}).indices);
}

TEST(MeshFile, DamagedFilesAreRefusedWithTheReason) {
    // Wraps one piece in a file with a single set, so the piece's own data ends the byte stream.
    // The triangle count patch below depends on that.
    auto single = [](MeshFile::Piece piece) {
        MeshFile file;
        file.mSets = {{"s", {std::move(piece)}}};
        return file.Write();
    };
    std::vector<unsigned char> badMagic = SampleFile();
    // Flipping one bit is enough to make the first byte differ from the expected magic.
    badMagic[0] ^= 1;
    std::vector<unsigned char> version3 = SampleFile();
    version3[4] = 3;
    MeshFile::Piece farIndex = MakePiece("p", {});
    farIndex.indices[1] = 3; // one past the last vertex
    MeshFile::Piece wideFormat = MakePiece("p", {});
    wideFormat.vertexFormat = 0x252; // a second texture set: 44 bytes a vertex
    MeshFile::Piece negativeVertices = MakePiece("p", {});
    // Set after MakePiece has filled the vertices, so only the stored count is negative while the
    // vertex and index data remain.
    negativeVertices.vertexCount = -2;
    // A piece with no triangles ends with its triangle count: make it -1.
    MeshFile::Piece noTriangles = MakePiece("p", {});
    noTriangles.indices.clear();
    std::vector<unsigned char> negativeTriangles = single(noTriangles);
    // The triangle count is a signed 16-bit value in the last two bytes, and 0xFFFF reads as -1.
    negativeTriangles[negativeTriangles.size() - 2] = 0xFF;
    negativeTriangles[negativeTriangles.size() - 1] = 0xFF;
    std::vector<unsigned char> negativeSets = SampleFile();
    // Byte 9 is the high byte of the 16-bit set count that starts at byte 8. The count 2 becomes
    // 0x8002, which is -32766 as a signed value.
    negativeSets[9] = 0x80;

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        MeshFile::Error error;
    };
    const Case cases[] = {
        {"magic", badMagic, MeshFile::Error::BadMagic},
        {"version 3", version3, MeshFile::Error::BadVersion},
        {"index past the vertices", single(farIndex), MeshFile::Error::IndexOutOfRange},
        {"vertex format wider than the stored vertices", single(wideFormat), MeshFile::Error::VertexFormatTooLarge},
        {"negative vertex count", single(negativeVertices), MeshFile::Error::NegativeCount},
        {"negative triangle count", negativeTriangles, MeshFile::Error::NegativeCount},
        {"negative set count", negativeSets, MeshFile::Error::NegativeCount},
        {"empty", {}, MeshFile::Error::BadMagic},
    };
    for (const Case& c : cases) {
        MeshFile file;
        // One set is put in beforehand so that the check after Read can tell an untouched object
        // from a cleared one.
        file.mSets.resize(1);
        EXPECT_EQ(file.Read(c.bytes.data(), c.bytes.size()), c.error) << c.what;
        EXPECT_EQ(file.mSets.size(), 1u) << c.what << ": a refused file changes nothing";
    }

    const std::vector<unsigned char> good = SampleFile();
    // Starts at 8 because the magic and the version take the first eight bytes. From there on both
    // are intact, so the only possible complaint is the missing rest.
    for (size_t length = 8; length < good.size(); ++length) {
        MeshFile file;
        EXPECT_EQ(file.Read(good.data(), length), MeshFile::Error::Truncated) << "cut to " << length;
    }
}

// Records what the mesh tells it and supplies the images it was given.
class RecordingListener : public MeshListener {
public:
    // Callbacks in the order they arrive, one string each. Tests clear it before the step they
    // want to observe.
    std::vector<std::string> mLog;
    std::map<std::string, SharedImageRef> mImages; // by file name

    void MeshPreLoad(Mesh*) override { mLog.push_back("PreLoad"); }
    void MeshHandleProperty(Mesh*, const std::string& set, const std::string& piece, const std::string& key,
                            const std::string& value) override {
        mLog.push_back("Property " + set + "/" + piece + " " + key + "=" + value);
    }
    // An empty reference means that the listener has no image for this name; the loader then reads
    // the texture file itself. The request is logged in both cases.
    SharedImageRef MeshLoadTex(Mesh*, const std::string& set, const std::string& piece, const std::string& key,
                               const std::string& fileName) override {
        mLog.push_back("LoadTex " + set + "/" + piece + " " + key + " " + fileName);
        auto it = mImages.find(fileName);
        return it != mImages.end() ? it->second : SharedImageRef();
    }
    void MeshPreDeleted(Mesh*) override { mLog.push_back("PreDeleted"); }
};

// A driver without devices that records the meshes registering with it.
class CountingDriver : public IGraphicsDriver {
public:
    std::vector<std::string> mMeshLog;
    // Without devices a mesh can be loaded and inspected here, but not drawn.
    RenderDevice3D* GetRenderDevice3D() override { return nullptr; }
    RenderDevice* GetRenderDevice() override { return nullptr; }
    unsigned long GetRenderModeFlags() override { return 0; }
    void AddMesh(Mesh*) override { mMeshLog.push_back("AddMesh"); }
    void RemoveMesh(Mesh*) override { mMeshLog.push_back("RemoveMesh"); }
};

class MeshLoaderTest : public hostkit::testing::HostTest {
protected:
    // The file driver is set up before a test reads or writes files, and log capture is turned on
    // so that LogLines can return the loader's error messages.
    MeshLoaderTest() {
        ViloAppBase::InitFileDriver();
        mApp.mGraphicsDriver = &mDriver;
        hostkit::log::Capture(true);
    }
    // Runs before the members are destroyed, so the application no longer points to the driver
    // while it is torn down.
    ~MeshLoaderTest() override { mApp.mGraphicsDriver = nullptr; }

    // Takes a full path, unlike WriteMesh, and creates the folder first because the image writer
    // is given a path that may not exist yet. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    void WritePng(const std::string& path, uint32_t pixel) {
        ImageLib::Image image(1, 1);
        image.GetBits()[0] = pixel;
        ASSERT_TRUE(hostkit::fs::MakeFolders(GetFileDir(path, false)).ok());
        ASSERT_TRUE(ImageLib::WritePNGImage(path, &image));
    }
    void WriteMesh(const std::string& relativePath, const MeshFile& file) {
        const std::vector<unsigned char> bytes = file.Write();
        roots.WriteContent(relativePath, std::string(bytes.begin(), bytes.end()));
    }
    // Taking the lines also removes them from the capture, so each call returns just what was
    // logged since the previous one. The tests that expect exactly one line per failed load depend
    // on this.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        for (const hostkit::log::Line& line : hostkit::log::Take()) lines.push_back(line.text);
        return lines;
    }

    CountingDriver mDriver; // outlives the application's images, which know it
    ViloAppBase mApp;
    // Declared after mApp and therefore destroyed before it, so the image references held here are
    // dropped while the application still exists.
    RecordingListener mListener;
};

// The cast is not checked at run time, so use this only on meshes filled by the GL loader. An
// index past the last piece throws from at().
GLMeshPiece& Piece(Mesh& mesh, size_t i) {
    return static_cast<GLMeshPiece&>(*mesh.mPieces.at(i));
}

TEST_F(MeshLoaderTest, LoadsPiecesWithListenerAndFileTextures) {
    WritePng(roots.Content() + "/meshes/tex/stone.png", 0xFF112233);
    // The raw pointer is kept to check later that the piece got this very object and not another
    // image with the same content.
    MemoryImage* supplied = new MemoryImage(&mApp);
    SharedImageRef suppliedRef;
    suppliedRef = supplied;
    suppliedRef.mOwnsPrivate = true;
    mListener.mImages["gem.png"] = suppliedRef;

    MeshFile file;
    // No file of this name exists, so the load would fail if the loader tried to fetch textures
    // for an absent piece.
    MeshFile::Piece absent = MakePiece("gone", {{"texture0.fileName", "missing.png"}});
    absent.present = false;
    // Texture names are relative to the mesh's folder: "tex/stone.png" of meshes/temple.msh is
    // meshes/tex/stone.png. The roof names a file that does not exist twice, once in a texture0
    // entry that a later one replaces and once as a bump texture. The load succeeds only if
    // neither is opened.
    file.mSets = {{"temple",
                   {MakePiece("roof", {{"texture0.fileName", "tex/none.png"},
                                       {"bump.fileName", "tex/none.png"},
                                       {"texture0.fileName", "tex/stone.png"}}),
                    absent, MakePiece("gem", {{"texture0.fileName", "gem.png"}}, 6)}},
                  {"plain", {MakePiece("floor", {{"shine", "1"}})}}};
    WriteMesh("meshes/temple.msh", file);

    Mesh mesh;
    mesh.SetListener(&mListener);
    mesh.mFileName = "meshes/temple.msh";
    // The second argument tells whether pixel shaders are available; false makes the loader leave
    // out bump textures.
    ASSERT_TRUE(LoadGLMesh(&mesh, false)) << ::testing::PrintToString(LogLines());
    // A piece reports all its properties before its texture is requested, which is what allows the
    // last texture0 entry to win. The absent piece leaves no trace in the log.
    const std::vector<std::string> expectedLog = {
        "PreLoad",
        "Property temple/roof texture0.fileName=tex/none.png",
        "Property temple/roof bump.fileName=tex/none.png",
        "Property temple/roof texture0.fileName=tex/stone.png",
        "LoadTex temple/roof texture0.fileName tex/stone.png",
        "Property temple/gem texture0.fileName=gem.png",
        "LoadTex temple/gem texture0.fileName gem.png",
        "Property plain/floor shine=1",
    };
    EXPECT_EQ(mListener.mLog, expectedLog) << "the last texture0 wins; no bump without pixel shaders";

    ASSERT_EQ(mesh.mPieces.size(), 3u);
    GLMeshPiece& roof = Piece(mesh, 0);
    EXPECT_EQ(roof.mSetName, "temple");
    EXPECT_EQ(roof.mPieceName, "roof");
    ASSERT_NE(static_cast<MemoryImage*>(roof.mTexture), nullptr);
    EXPECT_EQ(roof.mTexture->GetBits()[0], 0xFF112233u);
    // Masking checks that both bits are set and ignores other flags. The image supplied by the
    // listener has to pass the same check further down.
    EXPECT_EQ(roof.mTexture->GetImageFlags() & 0x81u, 0x81u);
    EXPECT_EQ(static_cast<MemoryImage*>(roof.mBumpTexture), nullptr);
    EXPECT_EQ(roof.mVertexFormat, 0x152u);
    EXPECT_EQ(roof.mVertexSize, 36u);
    EXPECT_EQ(roof.mVertexCount, 3u);
    EXPECT_EQ(roof.mVertices, MakePiece("roof", {}).vertices);
    EXPECT_EQ(roof.mIndexCount, 3u);
    EXPECT_EQ(roof.mIndices, MakePiece("roof", {}).indices);

    GLMeshPiece& gem = Piece(mesh, 1);
    EXPECT_EQ(static_cast<MemoryImage*>(gem.mTexture), supplied);
    EXPECT_EQ(supplied->GetImageFlags() & 0x81u, 0x81u);
    // This counts indices, not triangles: six vertices from MakePiece give six indices, or two
    // triangles.
    EXPECT_EQ(gem.mIndexCount, 6u);
    EXPECT_EQ(static_cast<MemoryImage*>(Piece(mesh, 2).mTexture), nullptr) << "no texture key: no texture";
}

// The same file is loaded twice. Without pixel shaders the missing bump image of "two" does not
// matter and all three pieces arrive; with them the load stops at "two".
TEST_F(MeshLoaderTest, BumpTexturesNeedPixelShadersAndEveryTextureMustLoad) {
    WritePng(roots.Content() + "/meshes/a.png", 0xFF000001);
    WritePng(roots.Content() + "/meshes/a_bump.png", 0xFF000002);
    MeshFile file;
    file.mSets = {{"s",
                   {MakePiece("one", {{"texture0.fileName", "a.png"}, {"bump.fileName", "a_bump.png"}}),
                    MakePiece("two", {{"texture0.fileName", "a.png"}, {"bump.fileName", "missing.png"}}),
                    MakePiece("three", {})}}};
    WriteMesh("meshes/bump.msh", file);

    Mesh mesh;
    mesh.mFileName = "meshes/bump.msh";
    ASSERT_TRUE(LoadGLMesh(&mesh, false));
    EXPECT_EQ(mesh.mPieces.size(), 3u);

    EXPECT_FALSE(LoadGLMesh(&mesh, true));
    // "two" is already in the list when its bump texture fails, and "three" is not reached. The
    // three pieces of the first load are gone, or the count would be 5.
    ASSERT_EQ(mesh.mPieces.size(), 2u) << "the pieces read before the failure stay";
    ASSERT_NE(static_cast<MemoryImage*>(Piece(mesh, 0).mBumpTexture), nullptr);
    EXPECT_EQ(Piece(mesh, 0).mBumpTexture->GetBits()[0], 0xFF000002u);
    EXPECT_TRUE(Piece(mesh, 0).mBumpTexture->HasImageFlag(0x01));
    const std::vector<std::string> log = LogLines();
    // One line in total also proves that the first, successful load logged nothing.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("meshes/bump.msh"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("missing.png"), std::string::npos) << log[0];
}

TEST_F(MeshLoaderTest, TextureNamesCannotLeaveTheContentFolder) {
    // The same image inside and outside the content folder; only the inside one may load.
    WritePng(roots.Content() + "/shared/ok.png", 0xFF00FF00);
    WritePng(roots.Data() + "/escape.png", 0xFFFF0000);
    struct Case {
        const char* meshPath; // relative to the content folder, or absolute when it starts with '/'
        // A std::string because some names are put together at run time; a plain pointer into such
        // a temporary would dangle once the table is built.
        std::string texture;
        bool loads;
    };
    // Must stay alive as long as the table below, which keeps only a pointer to its characters.
    const std::string absoluteMesh = roots.Content() + "/meshes/deep/m.msh";
    // Names are resolved from the mesh's folder. From meshes/, "../shared/ok.png" ends in the
    // content folder, while a second "../" climbs above it. From meshes/deep/, two steps up are
    // still inside and the third one leaves. An absolute texture name outside the folder is
    // refused as well, and an absolute mesh path changes none of this.
    const Case cases[] = {
        {"meshes/m.msh", "../shared/ok.png", true},
        {"meshes/m.msh", "../../data/escape.png", false},
        {"meshes/m.msh", roots.Data() + "/escape.png", false},
        {absoluteMesh.c_str(), "../../shared/ok.png", true},
        {absoluteMesh.c_str(), "../../../data/escape.png", false},
    };
    for (const Case& c : cases) {
        MeshFile file;
        file.mSets = {{"s", {MakePiece("p", {{"texture0.fileName", c.texture}})}}};
        const std::string meshPath = c.meshPath;
        // WriteMesh wants a path relative to the content folder, so the root and the slash after
        // it are cut from an absolute one.
        const std::string relative =
            meshPath[0] == '/' ? meshPath.substr(roots.Content().size() + 1) : meshPath;
        WriteMesh(relative, file);
        Mesh mesh;
        mesh.mFileName = meshPath;
        EXPECT_EQ(LoadGLMesh(&mesh, false), c.loads) << meshPath << " " << c.texture;
        if (c.loads) {
            // The two images differ in colour, so this shows which of them was loaded.
            EXPECT_EQ(Piece(mesh, 0).mTexture->GetBits()[0], 0xFF00FF00u);
        }
        // Discards the messages of this case so that they do not pile up over the loop.
        LogLines();
    }
}

TEST_F(MeshLoaderTest, UnreadableOrDamagedFileFailsByNameAndKeepsTheMesh) {
    MeshFile file;
    file.mSets = {{"s", {MakePiece("p", {})}}};
    WriteMesh("m.msh", file);
    const std::vector<unsigned char> whole = file.Write();
    // Drops just the last byte, the smallest possible truncation.
    roots.WriteContent("cut.msh", std::string(whole.begin(), whole.end() - 1));
    MeshFile version3 = file;
    version3.mVersion = 3;
    WriteMesh("v3.msh", version3);

    Mesh mesh;
    mesh.SetListener(&mListener);
    mesh.mFileName = "m.msh";
    ASSERT_TRUE(LoadGLMesh(&mesh, false));
    // Forgets the events of the good load, so anything found at the end comes from the refused
    // files.
    mListener.mLog.clear();
    for (const char* name : {"missing.msh", "cut.msh", "v3.msh"}) {
        mesh.mFileName = name;
        EXPECT_FALSE(LoadGLMesh(&mesh, false)) << name;
        // The piece from m.msh survives because the whole file is read and checked before the mesh
        // is changed. A texture failure comes later and does leave the mesh partly replaced, as
        // the bump texture test shows.
        EXPECT_EQ(mesh.mPieces.size(), 1u) << name;
        const std::vector<std::string> log = LogLines();
        ASSERT_EQ(log.size(), 1u) << name;
        EXPECT_NE(log[0].find(name), std::string::npos) << log[0];
    }
    // Not even PreLoad is sent, so a listener cannot take that call as a sign that each attempted
    // load begins with it.
    EXPECT_TRUE(mListener.mLog.empty()) << "a refused file reaches no listener";
}

TEST_F(MeshLoaderTest, ReloadReplacesThePiecesAndTheMeshLivesRegistered) {
    MeshFile two;
    two.mSets = {{"s", {MakePiece("a", {}), MakePiece("b", {})}}};
    WriteMesh("two.msh", two);
    MeshFile one;
    one.mSets = {{"t", {MakePiece("c", {})}}};
    WriteMesh("one.msh", one);
    {
        // The inner scope destroys the mesh before the final checks, which look at what its
        // destructor tells the listener and the driver.
        Mesh mesh;
        mesh.SetListener(&mListener);
        mesh.mFileName = "two.msh";
        ASSERT_TRUE(LoadGLMesh(&mesh, false));
        mesh.mFileName = "one.msh";
        ASSERT_TRUE(LoadGLMesh(&mesh, false));
        ASSERT_EQ(mesh.mPieces.size(), 1u);
        EXPECT_EQ(Piece(mesh, 0).mPieceName, "c");
        // Two loads of the same mesh register it once. The matching RemoveMesh comes only when the
        // mesh is destroyed.
        EXPECT_EQ(mDriver.mMeshLog, std::vector<std::string>{"AddMesh"});
        mListener.mLog.clear();
    }
    EXPECT_EQ(mListener.mLog, std::vector<std::string>{"PreDeleted"});
    EXPECT_EQ(mDriver.mMeshLog, (std::vector<std::string>{"AddMesh", "RemoveMesh"}));
}


// ---------------------------------------------------------------- on the GL devices

// A piece covering the whole clip space: two triangles of 36-byte vertices
// (position, normal, colour, texture coordinates) in one colour.
MeshFile::Piece QuadPiece(const std::string& name, uint32_t rgba,
                          std::vector<std::pair<std::string, std::string>> properties = {}) {
    MeshFile::Piece piece;
    piece.name = name;
    piece.properties = std::move(properties);
    piece.vertexFormat = FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_TEX1;
    piece.vertexCount = 4;
    // Corners run counterclockwise from the lower left. The indices below split the quad along the
    // diagonal from corner 0 to corner 2.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : corners) {
        struct {
            float position[3];
            float normal[3];
            uint32_t color;
            float uv[2];
        } vertex = {{corner[0], corner[1], 0.0f}, {0.0f, 0.0f, 1.0f}, rgba, {0.0f, 0.0f}};
        // The struct is copied byte for byte into the piece, so it must have no padding: 12 + 12 +
        // 4 + 8 = 36 bytes.
        static_assert(sizeof(vertex) == MeshFile::kVertexSize);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&vertex);
        piece.vertices.insert(piece.vertices.end(), bytes, bytes + sizeof(vertex));
    }
    piece.indices = {0, 1, 2, 0, 2, 3};
    return piece;
}

// Records the drawing calls and the depth function each piece is drawn with.
class DrawListener : public RecordingListener {
public:
    // Must be set before the first draw, since calling an empty std::function throws. SetUp does
    // so.
    std::function<unsigned long()> mDepthFunction;
    void MeshPreDraw(Mesh*) override { mLog.push_back("PreDraw"); }
    void MeshPostDraw(Mesh*) override { mLog.push_back("PostDraw"); }
    void MeshPreDrawSet(Mesh*, const std::string& set, const std::string& piece, bool hasBump) override {
        // The depth function is read during the callback, so the log shows the state in force for
        // this piece and not the one before or after the whole mesh.
        mLog.push_back("PreDrawSet " + set + "/" + piece + (hasBump ? " bump" : "") + " zfunc "
                       + std::to_string(mDepthFunction()));
    }
    void MeshPostDrawSet(Mesh*, const std::string& set, const std::string& piece) override {
        mLog.push_back("PostDrawSet " + set + "/" + piece);
    }
};

class GLMeshTest : public MeshLoaderTest, public ::testing::WithParamInterface<GLApi> {
protected:
    void SetUp() override {
        mGL = std::make_unique<GLDevice>(GetParam(), 16, 16);
        ASSERT_TRUE(mGL->ok());
        // The lambda given to With is generic because the state manager's type depends on the
        // device; S picks up that type to name its depth function state.
        mListener.mDepthFunction = [this] {
            return mGL->With([](auto& device) {
                using S = std::remove_reference_t<decltype(*device.GetStateManager())>;
                return device.GetStateManager()->RenderState(S::RS_ZFUNC).GetDword();
            });
        };
    }
    ~GLMeshTest() override {
        // The textures outlive the device in the application's shared images:
        // their render data goes with the device.
        if (mMesh && mGL) {
            // Both pointers can be null, when SetUp failed or the test loaded no mesh, and a piece
            // may have no texture or no bump texture.
            for (const std::unique_ptr<MeshPiece>& piece : mMesh->mPieces) {
                for (MemoryImage* image : {static_cast<MemoryImage*>(piece->mTexture),
                                           static_cast<MemoryImage*>(piece->mBumpTexture)})
                    if (image != nullptr) mGL->device().RemoveImageRenderData(image);
            }
        }
        // The mesh goes before the device and while mListener still exists, because its destructor
        // calls the listener.
        mMesh.reset();
        mGL.reset();
    }

    // Goes through the device's LoadMesh, so the device and not the test decides whether bump
    // textures are loaded. Each call overwrites the same file and replaces the previous mesh.
    bool Load(const MeshFile& file) {
        WriteMesh("meshes/quad.msh", file);
        mMesh = std::make_unique<Mesh>();
        mMesh->SetListener(&mListener);
        mMesh->mFileName = "meshes/quad.msh";
        return mGL->device().LoadMesh(mMesh.get());
    }
    uint32_t Pixel() {
        std::vector<uint32_t> pixels = mGL->Pixels();
        // The middle of the 16 by 16 surface, which the full-size quad covers.
        return mGL->Pixel(pixels, 8, 8);
    }
    bool IsES1() const { return GetParam() == GLApi::ES1; }

    std::unique_ptr<GLDevice> mGL;
    // Hides the listener of the base fixture; tests and helpers of this class use this one.
    DrawListener mListener;
    std::unique_ptr<Mesh> mMesh;
};

TEST_P(GLMeshTest, RenderMeshRunsTheListenerAroundEachPieceAndOnlyES11Draws) {
    MeshFile file;
    file.mSets = {{"s", {QuadPiece("red", 0xFF0000FF)}}};
    ASSERT_TRUE(Load(file)) << ::testing::PrintToString(LogLines());
    ViloMatrix4 identity;
    identity.LoadIdentity();
    mGL->device().SetViewTransform(&identity);
    mGL->device().SetProjectionTransform(&identity);
    mListener.mLog.clear();

    // A depth function other than the default one makes both the change during drawing and the
    // return to the caller's state visible.
    mGL->device().SetDepthState(Graphics3D::CMP_GREATER, false);
    mGL->device().RenderMesh(mMesh.get(), identity, Color::White, true);
    const std::vector<std::string> withDefaults = {"PreDraw", "PreDrawSet s/red zfunc 4", "PostDrawSet s/red",
                                                   "PostDraw"};
    EXPECT_EQ(mListener.mLog, withDefaults);
    EXPECT_EQ(mListener.mDepthFunction(), unsigned(Graphics3D::CMP_GREATER)) << "the caller's states come back";
    // The vertex colour 0xFF0000FF lies in memory as FF 00 00 FF, red first, while the pixel read
    // back has red in bits 16 to 23, hence 0xFFFF0000. On ES2 the callbacks run as well, but the
    // pixel stays black.
    EXPECT_EQ(Pixel(), IsES1() ? 0xFFFF0000u : 0xFF000000u);

    mListener.mLog.clear();
    mGL->Clear(0xFF000000);
    mGL->device().SetDepthState(Graphics3D::CMP_GREATER, false);
    mGL->device().RenderMesh(mMesh.get(), identity, Color::White, false);
    // Entry 0 is PreDraw, so entry 1 belongs to the piece. Here 5 is the caller's CMP_GREATER,
    // where the first draw showed the default 4.
    EXPECT_EQ(mListener.mLog.at(1), "PreDrawSet s/red zfunc 5") << "without the default state the caller's depth test holds";
}

TEST_P(GLMeshTest, BumpTexturesLoadOnlyOnDevicesWithPixelShaders) {
    WritePng(roots.Content() + "/meshes/colour.png", 0xFF102030);
    WritePng(roots.Content() + "/meshes/bump.png", 0xFF405060);
    MeshFile file;
    file.mSets = {{"s", {QuadPiece("p", 0xFFFFFFFF, {{"texture0.fileName", "colour.png"},
                                                     {"bump.fileName", "bump.png"}})}}};
    ASSERT_TRUE(Load(file)) << ::testing::PrintToString(LogLines());
    const auto& piece = static_cast<const GLMeshPiece&>(*mMesh->mPieces.at(0));
    ASSERT_NE(static_cast<MemoryImage*>(piece.mTexture), nullptr);
    // Both image files exist, so a missing bump texture on ES1 comes from the device's choice and
    // not from a failed load.
    EXPECT_EQ(static_cast<MemoryImage*>(piece.mBumpTexture) != nullptr, !IsES1());

    mListener.mLog.clear();
    ViloMatrix4 identity;
    identity.LoadIdentity();
    mGL->device().RenderMesh(mMesh.get(), identity, Color::White, true);
    EXPECT_EQ(mListener.mLog.at(1), IsES1() ? "PreDrawSet s/p zfunc 4" : "PreDrawSet s/p bump zfunc 4");
}

// Runs each GLMeshTest test once per device, with ApiName supplying the readable part of the test
// name.
INSTANTIATE_TEST_SUITE_P(Devices, GLMeshTest, ::testing::Values(GLApi::ES2, GLApi::ES1), ApiName);

} // namespace
} // namespace Vilo::testing
