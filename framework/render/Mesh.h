#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/SharedImage.h"

namespace Vilo {

class MeshListener;

// One piece of a mesh: the set and piece it was loaded as, and its textures.
class MeshPiece {
public:
    MeshPiece() = default;
    MeshPiece(const MeshPiece&) = delete;
    MeshPiece& operator=(const MeshPiece&) = delete;
    virtual ~MeshPiece() = default;

    std::string mSetName;
    std::string mPieceName;
    SharedImageRef mTexture;
    SharedImageRef mBumpTexture;
};

// The piece the GL devices load: its vertices and triangle indices, kept in
// main memory and handed to GL at each draw.
class GLMeshPiece : public MeshPiece {
public:
    uint32_t mVertexFormat = 0; // vertex-format flags as stored in the file
    uint32_t mVertexSize = 0;   // bytes per vertex
    uint32_t mVertexCount = 0;
    uint32_t mIndexCount = 0;   // three per triangle
    std::vector<unsigned char> mVertices;
    std::vector<uint16_t> mIndices;
};

// A 3D model loaded from a mesh file by a 3D device. It registers with the
// application's graphics driver for its whole life.
class Mesh {
public:
    using PieceList = std::vector<std::unique_ptr<MeshPiece>>;

    Mesh();
    // Tells the listener, deletes the pieces and unregisters.
    virtual ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Deletes every piece.
    virtual void Cleanup();
    virtual void SetListener(MeshListener* listener);

    std::string mFileName;
    MeshListener* mListener = nullptr; // not owned
    PieceList mPieces;                 // in file order
};

} // namespace Vilo
