/*
 * Parses and builds a binary effect container: a header of 32-bit words that locates tables of
 * techniques, passes, shaders and strings, followed by the string data. Read takes the table
 * descriptions from the header into a Layout, then follows indices from technique to pass to
 * shader to string through the bounds-checked Reader. Write goes the other way: it collects
 * strings and shaders first, works out the table offsets from their counts, then fills in the
 * words. The field offsets used by the two sides must stay in step.
 */
#include "framework/render/KelFXFormat.h"

#include <cstring>

namespace Vilo {

namespace {

// Header word positions.
enum : size_t {
    // Byte offsets from the start of the file. Write leaves the header words between them zero,
    // and Read ignores them.
    kMagicAt = 0,
    kTechniqueCountAt = 8,
    kTechniqueTableAt = 12,
    kTechniqueSizeAt = 16,
    kStringTableAt = 36,
    kStringSizeAt = 40,
    kPassTableAt = 60,
    kPassSizeAt = 64,
    kShaderTableAt = 84,
    kShaderSizeAt = 88,
    kStringDataAt = 92,
};

// Stored in a pass record as the word 0xFFFFFFFF, which Pass casts back to a signed index.
constexpr int32_t kNoShader = -1;

// Bounds-checked reads of the file's words, records and texts.
class Reader {
public:
    // The bytes are borrowed, not copied, so the buffer must outlive the reader.
    Reader(const unsigned char* data, size_t size) : mData(data), mSize(size) {}

    std::optional<uint32_t> Word(uint64_t offset) const {
        // The first test keeps the subtraction from wrapping. In a file of 10 bytes, offset 6 is
        // the last that can be read; at 7 only 3 bytes remain.
        if (offset > mSize || mSize - offset < 4) return std::nullopt;
        uint32_t value;
        // Offsets come from the file and may be unaligned, hence the copy; the word is taken in
        // the machine's own byte order.
        std::memcpy(&value, mData + offset, 4);
        return value;
    }

    // A table: its offset and record size from the header, the record size
    // refused when it is smaller than the fields read from the records.
    struct Table {
        uint64_t offset = 0;
        uint64_t recordSize = 0;
    };
    std::optional<Table> TableAt(size_t offsetAt, size_t sizeAt, uint32_t minRecordSize) const {
        std::optional<uint32_t> offset = Word(offsetAt), recordSize = Word(sizeAt);
        if (!offset || !recordSize || *recordSize < minRecordSize) return std::nullopt;
        // A record size above the minimum is kept as the stride, so records may carry extra bytes
        // that are skipped.
        return Table{*offset, *recordSize};
    }

    // The word at fieldOffset of record index; nothing when the whole record
    // does not lie inside the file. 64-bit sums cannot overflow with 32-bit
    // operands.
    std::optional<uint32_t> Field(const Table& table, uint64_t index, uint64_t fieldOffset) const {
        // With a table at 200 and records of 16 bytes, field 4 of record 2 is read at 200 + 32 + 4
        // = 236.
        const uint64_t start = table.offset + index * table.recordSize;
        if (start > mSize || mSize - start < table.recordSize) return std::nullopt;
        return Word(start + fieldOffset);
    }

    // The zero-terminated text at offset, which must end inside the file.
    std::optional<std::string> Text(uint64_t offset) const {
        if (offset >= mSize) return std::nullopt;
        const void* end = std::memchr(mData + offset, 0, mSize - offset);
        if (end == nullptr) return std::nullopt;
        // The terminator found above guarantees that this constructor stops inside the file.
        return std::string(reinterpret_cast<const char*>(mData + offset));
    }

private:
    const unsigned char* mData;
    size_t mSize;
};

// Everything one Read needs: the tables and the string data.
struct Layout {
    Reader reader;
    Reader::Table techniques, passes, shaders, strings;
    uint64_t stringData = 0;

    // Takes two steps: the string record's word at 8 gives an offset, which counts from the start
    // of the string data and not of the file.
    std::optional<std::string> String(uint32_t index) const {
        std::optional<uint32_t> textOffset = reader.Field(strings, index, 8);
        if (!textOffset) return std::nullopt;
        return reader.Text(stringData + *textOffset);
    }

    // Fills the source of a shader index; -1 means "no shader" and leaves it
    // empty. False for any other index without a record or readable text.
    bool Shader(int32_t index, std::optional<std::string>* source) const {
        if (index == kNoShader) return true;
        if (index < 0) return false;
        std::optional<uint32_t> text = reader.Field(shaders, static_cast<uint32_t>(index), 4);
        if (!text) return false;
        *source = String(*text);
        // The result must be reported here, because an empty source by itself would look like "no
        // shader".
        return source->has_value();
    }

    // A failure may leave the pass half filled; Technique then drops it.
    bool Pass(uint64_t index, KelFXFormat::KelFXPass* pass) const {
        std::optional<uint32_t> vertex = reader.Field(passes, index, 20);
        std::optional<uint32_t> fragment = reader.Field(passes, index, 24);
        return vertex && fragment && Shader(static_cast<int32_t>(*vertex), &pass->vertexShader)
               && Shader(static_cast<int32_t>(*fragment), &pass->fragmentShader);
    }

    // The record's own index is only required to be below the technique count; it is stored as
    // read and not compared with the record's position. On failure the technique may be partly
    // filled, and Read discards it.
    bool Technique(uint32_t index, uint32_t count, KelFXFormat::KelFXTechnique* technique) const {
        std::optional<uint32_t> name = reader.Field(techniques, index, 0);
        std::optional<uint32_t> ownIndex = reader.Field(techniques, index, 4);
        std::optional<uint32_t> passCount = reader.Field(techniques, index, 8);
        std::optional<uint32_t> firstPass = reader.Field(techniques, index, 12);
        if (!name || !ownIndex || !passCount || !firstPass || *ownIndex >= count) return false;
        std::optional<std::string> text = String(*name);
        if (!text) return false;
        technique->name = *text;
        technique->techniqueIndex = *ownIndex;
        // Each pass must have a record inside the file, so a huge count ends
        // at the first missing record.
        for (uint32_t i = 0; i < *passCount; ++i) {
            KelFXFormat::KelFXPass pass;
            // The sum is made in 64 bits, so a first pass of 0xFFFFFFFF plus 1 runs past the table
            // instead of wrapping round to record 0.
            if (!Pass(uint64_t(*firstPass) + i, &pass)) return false;
            technique->passes.push_back(std::move(pass));
        }
        return true;
    }
};

// Overwrites four bytes that must already exist in the vector; it never grows it.
void PutWord(std::vector<unsigned char>* out, size_t at, uint32_t value) {
    std::memcpy(out->data() + at, &value, 4);
}

} // namespace

// Old techniques are dropped first, so after a failed read the object is empty rather than holding
// the previous file's content.
bool KelFXFormat::Read(const unsigned char* data, size_t size) {
    mTechniques.clear();
    Layout layout{Reader(data, size), {}, {}, {}, {}, 0};
    const Reader& reader = layout.reader;
    std::optional<uint32_t> magic = reader.Word(kMagicAt);
    if (!magic || *magic != kMagic || size < kHeaderSize) return false;

    std::optional<Reader::Table> techniques = reader.TableAt(kTechniqueTableAt, kTechniqueSizeAt,
                                                             kTechniqueRecordSize);
    std::optional<Reader::Table> passes = reader.TableAt(kPassTableAt, kPassSizeAt, kPassRecordSize);
    std::optional<Reader::Table> shaders = reader.TableAt(kShaderTableAt, kShaderSizeAt, kShaderRecordSize);
    std::optional<Reader::Table> strings = reader.TableAt(kStringTableAt, kStringSizeAt, kStringRecordSize);
    if (!techniques || !passes || !shaders || !strings) return false;
    layout.techniques = *techniques;
    layout.passes = *passes;
    layout.shaders = *shaders;
    layout.strings = *strings;
    // Dereferenced without a test, as is the count below: this relies on the size check above, so
    // kHeaderSize must reach past this last header word.
    layout.stringData = *reader.Word(kStringDataAt);

    const uint32_t count = *reader.Word(kTechniqueCountAt);
    std::vector<KelFXTechnique> read;
    // The count comes straight from the file, so nothing is reserved from it; a count that is too
    // large fails at the first record outside the file.
    for (uint32_t i = 0; i < count; ++i) {
        KelFXTechnique technique;
        if (!layout.Technique(i, count, &technique)) return false;
        read.push_back(std::move(technique));
    }
    mTechniques = std::move(read);
    return true;
}

// extraRecordBytes lengthens the records of all four tables with zero bytes. Read copes with this
// because it takes each stride from the header.
std::vector<unsigned char> KelFXFormat::Write(const std::vector<KelFXTechnique>& techniques,
                                              uint32_t extraRecordBytes) {
    // Strings and shaders first, so the tables know their sizes.
    std::vector<std::string> strings;
    std::vector<uint32_t> shaderSources; // string index of each shader
    struct PassRecord {
        int32_t vertex, fragment;
    };
    std::vector<PassRecord> passRecords;
    auto addString = [&](const std::string& text) {
        // Equal texts are not merged: a source used by two passes is stored twice, each with its
        // own index.
        strings.push_back(text);
        return static_cast<uint32_t>(strings.size() - 1);
    };
    auto addShader = [&](const std::optional<std::string>& source) {
        if (!source) return kNoShader;
        shaderSources.push_back(addString(*source));
        return static_cast<int32_t>(shaderSources.size() - 1);
    };
    std::vector<uint32_t> names, firstPasses;
    for (const KelFXTechnique& technique : techniques) {
        names.push_back(addString(technique.name));
        // Taken before this technique's passes are added, so they form one contiguous run.
        // Techniques with 2 and 1 passes start at 0 and 2.
        firstPasses.push_back(static_cast<uint32_t>(passRecords.size()));
        for (const KelFXPass& pass : technique.passes) {
            // For a first technique whose first pass has both shaders, the name becomes string 0,
            // the vertex source string 1 and the fragment source string 2, while the shaders get
            // indices 0 and 1.
            const int32_t vertex = addShader(pass.vertexShader);
            passRecords.push_back({vertex, addShader(pass.fragmentShader)});
        }
    }

    const uint32_t techniqueSize = kTechniqueRecordSize + extraRecordBytes;
    const uint32_t passSize = kPassRecordSize + extraRecordBytes;
    const uint32_t shaderSize = kShaderRecordSize + extraRecordBytes;
    const uint32_t stringSize = kStringRecordSize + extraRecordBytes;
    // Each table starts where the one before it ends, and the string data comes last so that it
    // can be appended without moving anything.
    const uint32_t techniqueTable = kHeaderSize;
    const uint32_t passTable = techniqueTable + techniqueSize * static_cast<uint32_t>(techniques.size());
    const uint32_t shaderTable = passTable + passSize * static_cast<uint32_t>(passRecords.size());
    const uint32_t stringTable = shaderTable + shaderSize * static_cast<uint32_t>(shaderSources.size());
    const uint32_t stringData = stringTable + stringSize * static_cast<uint32_t>(strings.size());

    // Covers the header and all tables with zeros; record fields not set below stay zero.
    std::vector<unsigned char> out(stringData, 0);
    PutWord(&out, kMagicAt, kMagic);
    PutWord(&out, kTechniqueCountAt, static_cast<uint32_t>(techniques.size()));
    PutWord(&out, kTechniqueTableAt, techniqueTable);
    PutWord(&out, kTechniqueSizeAt, techniqueSize);
    PutWord(&out, kStringTableAt, stringTable);
    PutWord(&out, kStringSizeAt, stringSize);
    PutWord(&out, kPassTableAt, passTable);
    PutWord(&out, kPassSizeAt, passSize);
    PutWord(&out, kShaderTableAt, shaderTable);
    PutWord(&out, kShaderSizeAt, shaderSize);
    PutWord(&out, kStringDataAt, stringData);
    for (size_t i = 0; i < techniques.size(); ++i) {
        const size_t at = techniqueTable + i * techniqueSize;
        PutWord(&out, at, names[i]);
        PutWord(&out, at + 4, static_cast<uint32_t>(i));
        PutWord(&out, at + 8, static_cast<uint32_t>(techniques[i].passes.size()));
        PutWord(&out, at + 12, firstPasses[i]);
    }
    for (size_t i = 0; i < passRecords.size(); ++i) {
        // Offsets 20 and 24 are the ones Layout::Pass reads.
        PutWord(&out, passTable + i * passSize + 20, static_cast<uint32_t>(passRecords[i].vertex));
        PutWord(&out, passTable + i * passSize + 24, static_cast<uint32_t>(passRecords[i].fragment));
    }
    for (size_t i = 0; i < shaderSources.size(); ++i)
        PutWord(&out, shaderTable + i * shaderSize + 4, shaderSources[i]);
    for (size_t i = 0; i < strings.size(); ++i) {
        // The offset is recorded before the text is appended: "ab" and "c" get 0 and 3, counting
        // the terminator.
        PutWord(&out, stringTable + i * stringSize + 8, static_cast<uint32_t>(out.size() - stringData));
        out.insert(out.end(), strings[i].begin(), strings[i].end());
        // Text finds the end by this zero, so a string containing a zero byte would be read back
        // only up to it.
        out.push_back(0);
    }
    return out;
}

} // namespace Vilo
