/*
 * Turns mesh file bytes into sets and pieces, and turns those back into bytes. A bounds-checked
 * cursor hands out values front to back, and a parser uses it to walk sets, pieces, properties,
 * vertices and indices in file order. The parser holds one error value that starts as Truncated,
 * so a step that runs out of bytes just returns false, while a more specific refusal overwrites
 * the value first. Numbers are copied as raw memory in both directions, so the host has to be
 * little-endian for the format to match.
 */
#include "framework/render/MeshFile.h"

#include <algorithm>

#include "framework/render/GLVertex.h"
#include <cstring>

namespace Vilo {

namespace {

// Reads the file front to back. The first read that would pass the end
// fails and every later one fails too, so a parse checks once per step.
class Cursor {
public:
    Cursor(const unsigned char* data, size_t size) : mData(data), mSize(size) {}

    bool Bytes(void* out, size_t count) {
        // Comparing with the bytes left, rather than adding count to mPos, cannot overflow,
        // because mPos never passes mSize. With 10 bytes of which 8 are consumed, asking for 4
        // gives 2 < 4: the read fails and mPos stays at 8.
        if (mFailed || mSize - mPos < count) {
            mFailed = true;
            return false;
        }
        // An empty vector may hand over a null pointer, which memcpy must not get even for zero
        // bytes.
        if (count != 0) std::memcpy(out, mData + mPos, count);
        mPos += count;
        return true;
    }
    template <class T>
    bool Value(T* out) {
        return Bytes(out, sizeof(T));
    }
    bool String(std::string* out) {
        uint16_t length = 0;
        if (!Value(&length)) return false;
        // The length is at most 65535, so sizing the string before its bytes are known to exist
        // stays cheap.
        out->resize(length);
        return Bytes(out->data(), length);
    }
    // A signed 16-bit count; false when it is negative or cannot be read.
    bool Count(int* out, MeshFile::Error* error) {
        int16_t count = 0;
        if (!Value(&count)) return false;
        // Only a negative count touches the error; a read past the end leaves the caller's preset
        // value, Truncated, in place.
        if (count < 0) {
            *error = MeshFile::Error::NegativeCount;
            return false;
        }
        *out = count;
        return true;
    }
    // Whether count more bytes are there, checked before allocating for them.
    bool Has(size_t count) {
        if (mSize - mPos < count) mFailed = true;
        return !mFailed;
    }

private:
    const unsigned char* mData;
    size_t mSize;
    size_t mPos = 0;
    bool mFailed = false;
};

// Good for one parse: the cursor position and the error carry over, so Read makes a new parser for
// each file.
class Parser {
public:
    Parser(const unsigned char* data, size_t size) : mIn(data, size) {}

    MeshFile::Error Parse(MeshFile* file) {
        uint32_t magic = 0;
        // Data shorter than four bytes is also reported as BadMagic, not as Truncated.
        if (!mIn.Value(&magic) || magic != MeshFile::kMagic) return MeshFile::Error::BadMagic;
        int32_t version = 0;
        if (!mIn.Value(&version)) return MeshFile::Error::Truncated;
        if (version >= MeshFile::kVersionLimit) return MeshFile::Error::BadVersion;
        file->mVersion = version;

        int setCount = 0;
        if (!mIn.Count(&setCount, &mError)) return Failure();
        for (int s = 0; s < setCount; ++s) {
            MeshFile::Set& set = file->mSets.emplace_back();
            int pieceCount = 0;
            if (!mIn.String(&set.name) || !mIn.Count(&pieceCount, &mError)) return Failure();
            for (int i = 0; i < pieceCount; ++i) {
                // Only version 2 stores this byte; for other accepted versions the initial 1
                // stands and the piece is parsed.
                uint8_t present = 1;
                if (version == 2 && !mIn.Value(&present)) return Failure();
                // An absent piece ends with its flag byte and adds no entry, so a position in
                // set.pieces can be lower than the piece's position in the file.
                if (present == 0) continue;
                set.pieces.emplace_back();
                if (!ParsePiece(&set.pieces.back())) return Failure();
            }
        }
        return MeshFile::Error::None;
    }

private:
    MeshFile::Error Failure() const { return mError; }

    // Fills a piece already appended to its set. On false the piece is left half filled, and Read
    // drops it along with everything else parsed.
    bool ParsePiece(MeshFile::Piece* piece) {
        int propertyCount = 0;
        if (!mIn.String(&piece->name) || !mIn.Count(&propertyCount, &mError)) return false;
        for (int i = 0; i < propertyCount; ++i) {
            auto& [key, value] = piece->properties.emplace_back();
            if (!mIn.String(&key) || !mIn.String(&value)) return false;
        }

        uint16_t unused = 0;
        int triangleCount = 0;
        if (!mIn.Value(&unused) || !mIn.Value(&piece->vertexFormat)) return false;
        // The vertices are drawn with the stride of their format, which must
        // stay within the 36 bytes each vertex has.
        if (GLVertexSize(piece->vertexFormat) > int(MeshFile::kVertexSize)) {
            mError = MeshFile::Error::VertexFormatTooLarge;
            return false;
        }
        if (!mIn.Count(&piece->vertexCount, &mError)) return false;
        // A count is at most 32767, so this is at most 1179612 bytes and the multiplication cannot
        // overflow.
        const size_t vertexBytes = size_t(piece->vertexCount) * MeshFile::kVertexSize;
        if (!Sized(&piece->vertices, vertexBytes) || !mIn.Count(&triangleCount, &mError)) return false;
        if (!Sized(&piece->indices, size_t(triangleCount) * 3)) return false;
        for (uint16_t index : piece->indices) {
            // With 4 vertices, indices 0 to 3 pass and 4 is refused; with no vertices, every index
            // is refused.
            if (index >= piece->vertexCount) {
                mError = MeshFile::Error::IndexOutOfRange;
                return false;
            }
        }
        return true;
    }

    // Reads count elements into out, allocating only once the bytes are known to be there.
    template <class T>
    bool Sized(std::vector<T>* out, size_t count) {
        if (!mIn.Has(count * sizeof(T))) return false;
        out->resize(count);
        return mIn.Bytes(out->data(), count * sizeof(T));
    }

    Cursor mIn;
    MeshFile::Error mError = MeshFile::Error::Truncated; // what a failed step means unless it says otherwise
};

// Appends the little-endian bytes of a value.
template <class T>
void Put(std::vector<unsigned char>* out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out->insert(out->end(), bytes, bytes + sizeof(T));
}

void PutString(std::vector<unsigned char>* out, const std::string& text) {
    Put(out, static_cast<uint16_t>(text.size()));
    out->insert(out->end(), text.begin(), text.end());
}

} // namespace

MeshFile::Error MeshFile::Read(const unsigned char* data, size_t size) {
    MeshFile read;
    const Error error = Parser(data, size).Parse(&read);
    // Moved in only after the whole parse succeeded, so a refused file leaves this object as it
    // was. Bytes after the last set are ignored.
    if (error == Error::None) *this = std::move(read);
    return error;
}

const char* MeshFile::Describe(Error error) {
    switch (error) {
    case Error::None: return "no error";
    case Error::BadMagic: return "not a mesh file";
    case Error::BadVersion: return "unsupported version";
    case Error::Truncated: return "shorter than its contents";
    case Error::NegativeCount: return "negative count";
    case Error::IndexOutOfRange: return "triangle index past the last vertex";
    case Error::VertexFormatTooLarge: return "vertex format larger than a vertex";
    }
    return "unknown error";
}

std::vector<unsigned char> MeshFile::Write() const {
    std::vector<unsigned char> out;
    Put(&out, kMagic);
    Put(&out, mVersion);
    Put(&out, static_cast<int16_t>(mSets.size()));
    for (const Set& set : mSets) {
        PutString(&out, set.name);
        Put(&out, static_cast<int16_t>(set.pieces.size()));
        for (const Piece& piece : set.pieces) {
            if (mVersion == 2) Put(&out, static_cast<uint8_t>(piece.present ? 1 : 0));
            if (!piece.present) continue;
            PutString(&out, piece.name);
            Put(&out, static_cast<int16_t>(piece.properties.size()));
            for (const auto& [key, value] : piece.properties) {
                PutString(&out, key);
                PutString(&out, value);
            }
            Put(&out, uint16_t(0));
            Put(&out, piece.vertexFormat);
            Put(&out, static_cast<int16_t>(piece.vertexCount));
            // The count above goes out as given, while the bytes are cut or zero-padded to match
            // it: a count of 2 with 40 bytes supplied writes 72, the last 32 being zero. A
            // negative count writes no vertex bytes.
            std::vector<unsigned char> vertices = piece.vertices;
            vertices.resize(size_t(std::max(piece.vertexCount, 0)) * kVertexSize);
            out.insert(out.end(), vertices.begin(), vertices.end());
            // Only whole triangles are written, which keeps count and data in step: 7 indices give
            // a count of 2 and 6 indices.
            Put(&out, static_cast<int16_t>(piece.indices.size() / 3));
            for (size_t i = 0; i < piece.indices.size() / 3 * 3; ++i) Put(&out, piece.indices[i]);
        }
    }
    return out;
}

} // namespace Vilo
