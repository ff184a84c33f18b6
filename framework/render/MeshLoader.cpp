/*
 * Builds a mesh's drawable pieces from its file, taking textures from the listener or from the
 * application's shared images. The file is parsed and checked in full before the old pieces are
 * dropped. Then, piece by piece, the properties are walked to inform the listener and pick out
 * texture names, the textures are loaded, and the vertex and index data is moved over from the
 * parsed file.
 */
#include "framework/render/MeshLoader.h"

#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Common.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/render/Mesh.h"
#include "framework/render/MeshFile.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/log/Log.h"

namespace Vilo {

namespace {

const char* const kTextureKey = "texture0.fileName";
const char* const kBumpKey = "bump.fileName";

// Returns false so that a caller can log and fail in one statement.
bool Fail(const Mesh& mesh, const std::string& why) {
    hostkit::log::Write(hostkit::log::Stream::System, "Mesh file " + mesh.mFileName + ": " + why);
    return false;
}

// The image for one texture property: the listener's, else the file relative
// to the mesh file's folder. Texture names come from the file, so one that
// climbs out of the content folder (or is absolute outside it) gets nothing.
SharedImageRef LoadTexture(Mesh* mesh, const GLMeshPiece& piece, const std::string& key, const std::string& file) {
    SharedImageRef image;
    if (mesh->mListener != nullptr)
        image = mesh->mListener->MeshLoadTex(mesh, piece.mSetName, piece.mPieceName, key, file);
    // Reached with an empty reference both when there is no listener and when the listener
    // supplies no image.
    if (static_cast<MemoryImage*>(image) == nullptr) {
        const std::string path = GetPathFrom(file, GetFileDir(mesh->mFileName, false));
        // The check is made on the joined path, the same string that is then loaded.
        if (hostkit::fs::Resolve(path, hostkit::fs::Root::Content))
            image = gViloAppBase->GetSharedImage(path, "", nullptr, true, false);
    }
    return image;
}

// Loads a texture into slot when file is named; false when it is named and no image comes.
bool SetTexture(Mesh* mesh, GLMeshPiece* piece, SharedImageRef* slot, const std::string& key,
                const std::string& file, unsigned long flags) {
    // A piece that names no file for this slot keeps it empty and still loads.
    if (file.empty()) return true;
    SharedImageRef image = LoadTexture(mesh, *piece, key, file);
    if (static_cast<MemoryImage*>(image) == nullptr) return Fail(*mesh, "no image for " + key + " " + file);
    image->AddImageFlags(flags);
    *slot = image;
    return true;
}

} // namespace

bool LoadGLMesh(Mesh* mesh, bool withBumpTextures) {
    Buffer buffer;
    if (gViloAppBase == nullptr || !gViloAppBase->ReadBufferFromFile(mesh->mFileName, &buffer, false))
        return Fail(*mesh, "cannot be read");
    MeshFile file;
    const MeshFile::Error error = file.Read(buffer.GetDataPtr(), size_t(buffer.GetDataLen()));
    if (error != MeshFile::Error::None) return Fail(*mesh, MeshFile::Describe(error));

    // From here on the old pieces are gone, so MeshPreLoad sees a mesh without any.
    mesh->Cleanup();
    MeshListener* listener = mesh->mListener;
    if (listener != nullptr) listener->MeshPreLoad(mesh);
    for (MeshFile::Set& set : file.mSets) {
        for (MeshFile::Piece& source : set.pieces) {
            auto owned = std::make_unique<GLMeshPiece>();
            GLMeshPiece* piece = owned.get();
            // The piece joins the mesh before its textures load, so a texture failure leaves it
            // there with its names but without vertices or indices. The raw pointer stays valid as
            // the list grows, since only the owning pointers move.
            mesh->mPieces.push_back(std::move(owned));
            piece->mSetName = set.name;
            piece->mPieceName = source.name;

            std::string textureFile, bumpFile;
            for (const auto& [key, value] : source.properties) {
                if (listener != nullptr) listener->MeshHandleProperty(mesh, set.name, source.name, key, value);
                // When a key occurs twice, its last value wins.
                if (key == kTextureKey) textureFile = value;
                if (key == kBumpKey) bumpFile = value;
            }
            if (!SetTexture(mesh, piece, &piece->mTexture, kTextureKey, textureFile,
                            IMGFLAG_NOTRIREP | IMGFLAG_MINSUBDIVIDE))
                return false;
            // Without bump textures the listener has still seen the property, but a missing bump
            // file cannot fail the load.
            if (withBumpTextures
                && !SetTexture(mesh, piece, &piece->mBumpTexture, kBumpKey, bumpFile, IMGFLAG_MINSUBDIVIDE))
                return false;

            piece->mVertexFormat = source.vertexFormat;
            piece->mVertexSize = MeshFile::kVertexSize;
            piece->mVertexCount = uint32_t(source.vertexCount);
            // Counted before the move below takes the elements out of source.indices.
            piece->mIndexCount = uint32_t(source.indices.size());
            piece->mVertices = std::move(source.vertices);
            piece->mIndices = std::move(source.indices);
        }
    }
    return true;
}

} // namespace Vilo
