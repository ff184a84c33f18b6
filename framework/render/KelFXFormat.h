#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vilo {

// The binary render-effect file (".kelfx"). All words are 32-bit
// little-endian and offsets count from the first byte of the file:
//
//   header, 96 bytes: 0 magic "xfnt"; 8 technique count; 12 technique table
//   offset; 16 technique record size; 36 string table offset; 40 string record
//   size; 60 pass table offset; 64 pass record size; 84 shader table offset;
//   88 shader record size; 92 string data offset (the other words are unused).
//   technique record: 0 name (string index); 4 its own index in the table;
//   8 pass count; 12 first pass (pass index; the passes are consecutive).
//   pass record: 20 vertex shader, 24 fragment shader (shader index, -1 none).
//   shader record: 4 source (string index).
//   string record: 8 offset of the zero-terminated text from the string data.
//
// A record is addressed as table offset + index x record size, so records may
// be longer than the fields named here. Read checks every offset, size, index
// and text against the file's bytes, so a damaged file is refused as a whole
// instead of being read out of bounds.
class KelFXFormat {
public:
    static constexpr uint32_t kMagic = 0x746E6678;
    static constexpr size_t kHeaderSize = 96;

    // Smallest record sizes: each must cover the last field read from it.
    static constexpr uint32_t kTechniqueRecordSize = 16;
    static constexpr uint32_t kPassRecordSize = 28;
    static constexpr uint32_t kShaderRecordSize = 8;
    static constexpr uint32_t kStringRecordSize = 12;

    // One pass: the GLSL source of each shader it names.
    struct KelFXPass {
        std::optional<std::string> vertexShader;
        std::optional<std::string> fragmentShader;
    };

    // One technique, with its passes resolved from the pass table.
    struct KelFXTechnique {
        std::string name;
        uint32_t techniqueIndex = 0; // the record's stored position in the technique table
        std::vector<KelFXPass> passes;
    };

    // The techniques in file order; empty until a Read succeeds.
    std::vector<KelFXTechnique> mTechniques;

    // True when the magic matches and every value lies inside the data; the
    // techniques are then filled. False otherwise, with no techniques.
    bool Read(const unsigned char* data, size_t size);

    // The file for the given techniques, each technique's stored index being
    // its position. Every record is written extraRecordBytes longer than the
    // fields need, to exercise readers that honour the stored record sizes.
    static std::vector<unsigned char> Write(const std::vector<KelFXTechnique>& techniques,
                                            uint32_t extraRecordBytes = 0);
};

} // namespace Vilo
