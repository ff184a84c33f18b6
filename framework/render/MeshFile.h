#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vilo {

// The binary mesh file. Numbers are little-endian; a string is an unsigned
// 16-bit length followed by that many bytes:
//
//   u32 magic 0x3DBEEF00; i32 version (below 3); i16 set count;
//   per set: string name; i16 piece count;
//     per piece: (version 2 only) u8 present flag, 0 = nothing more of it;
//       string name; i16 property count; per property: string key, string value;
//       u16 (unused); u32 vertex format; i16 vertex count; 36-byte vertices;
//       i16 triangle count; three u16 vertex indices per triangle.
//
// Read checks the whole file before anything uses it: every count is
// non-negative and covered by the bytes, every vertex format fits in the 36
// bytes of a vertex and every index names a vertex, so a draw can never read
// past the vertex data.
class MeshFile {
public:
    static constexpr uint32_t kMagic = 0x3DBEEF00;
    static constexpr int kVersionLimit = 3;
    static constexpr uint32_t kVertexSize = 36;

    struct Piece {
        bool present = true; // written as absent by version 2 files; Read keeps only present pieces
        std::string name;
        std::vector<std::pair<std::string, std::string>> properties; // key, value in file order
        uint32_t vertexFormat = 0;
        int vertexCount = 0;                 // Write stores it as given, so a test can write a bad count
        std::vector<unsigned char> vertices; // vertexCount x kVertexSize bytes
        std::vector<uint16_t> indices;       // three per triangle
    };

    struct Set {
        std::string name;
        std::vector<Piece> pieces;
    };

    int32_t mVersion = 2;
    std::vector<Set> mSets;

    // Why Read refused a file, for the loader's message.
    enum class Error { None, BadMagic, BadVersion, Truncated, NegativeCount, IndexOutOfRange, VertexFormatTooLarge };

    Error Read(const unsigned char* data, size_t size);
    static const char* Describe(Error error);
    // The file; vertex bytes missing from a piece are written as zeros.
    std::vector<unsigned char> Write() const;
};

} // namespace Vilo
