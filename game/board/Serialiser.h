#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/CurvedVal.h"

namespace Vilo {

// Chunk numbers of the saved-game container: one chunk per owner, the board
// chunk first, then the mode's chunks.
enum GameChunkId {
    GAMECHUNK_BOARD = 0,
    GAMECHUNK_DIAMOND_MINE_GOAL = 2,
    GAMECHUNK_BUTTERFLY_BOARD = 3,
    GAMECHUNK_BUTTERFLY_GOAL = 4,
    GAMECHUNK_ICE_STORM_BOARD = 5,
    GAMECHUNK_POKER_BOARD = 6,
    GAMECHUNK_QUEST_BOARD = 7,
    GAMECHUNK_QUEST_GOAL = 8,
    GAMECHUNK_LIGHTNING_BOARD = 9,
};

// The 20-byte header in front of every game chunk.
struct GameChunkHeader {
    int mMagic = 0;
    int mHeaderSize = 0;
    int mId = 0;
    int mDataSize = 0;
    int mStartOffset = 0;
};

// The container of saved games: a file header, then game chunks, each a run
// of typed value pairs (an int32 id word, the pair id OR-ed with its type's
// tag, then the value) and raw blocks, all little-endian.
//
// Saved games come from a writable folder, so every read is checked: a read
// past the end, a count or length that is negative or longer than the bytes
// left, an id word whose tag does not fit the value read, an unknown curve
// form or an array longer than the caller's capacity marks the serialiser as
// failed (the first failure is kept with what failed) and yields zeros or
// empty values, never allocating what a count claims.
class Serialiser : public Buffer {
public:
    using PairID = int;

    static constexpr int kMagic = 37803;
    static constexpr int kFormat = 107;
    static constexpr int kRevision = 2;
    static constexpr int kChunkMagic = 4557;
    static constexpr int kChunkHeaderSize = 20;
    static constexpr int kFileHeaderSize = 28;

    // Type tags OR-ed into the id word.
    static constexpr int kTagInt = 0;
    static constexpr int kTagLong = 0x200000;
    static constexpr int kTagULong = 0x300000;
    static constexpr int kTagFloat = 0x800000;
    static constexpr int kTagDouble = 0x900000;
    static constexpr int kTagBool = 0xA00000;
    static constexpr int kTagCurvedVal = 0x1000000;
    static constexpr int kTagNarrowString = 0x2000000;
    static constexpr int kTagWideString = 0x3000000;
    static constexpr int kTagIntArray = 0x10000000;
    static constexpr int kTagFloatArray = 0x10800000;
    static constexpr int kTagIntVector = 0x20100000;
    static constexpr int kTagByteBuffer = 0x20600000;
    static constexpr int kTagSpecialBlock1 = static_cast<int>(0x80100000u);
    static constexpr int kTagSpecialBlock2 = static_cast<int>(0x90100000u);

    Serialiser() = default;

    // The file header and the chunk headers.
    void WriteFileHeader(long version, long owner, long chunkCount);
    long WriteGameChunkHeader(long chunkId, long dataSize);
    bool FinalizeGameChunkHeader(unsigned int startOffset);
    bool FinalizeFileHeader();
    bool ReadFileHeader(int& format, int& version, int& revision) const;
    bool CheckReadGameChunkHeader(GameChunkId id, GameChunkHeader& header, unsigned int& startOffset) const;
    // The format word of the last header read (0 before any).
    int GetFormat() const { return mHeader[1]; }

    // Value pairs.
    void WriteValuePair(PairID id, int value);
    void WriteValuePair(PairID id, long value);
    void WriteValuePair(PairID id, unsigned long value);
    void WriteValuePair(PairID id, float value);
    void WriteValuePair(PairID id, double value);
    void WriteValuePair(PairID id, bool value);
    void WriteValuePair(PairID id, const CurvedVal& value);
    void WriteStringPair(PairID id, const std::string& text);
    void WriteStringPair(PairID id, const std::wstring& text);
    void WriteArrayPair(PairID id, int count, const int* values);
    void WriteArrayPair(PairID id, int count, const float* values);
    void WriteVectorPair(PairID id, const std::vector<int>& values);
    void WriteBufferPair(PairID id, const Buffer& other);
    void WriteSpecialBlock(PairID id, int count);
    void WriteSpecialBlock(PairID id, int count, int size);

    void ReadValuePair(int& value) const;
    void ReadValuePair(long& value) const;
    void ReadValuePair(unsigned long& value) const;
    void ReadValuePair(float& value) const;
    void ReadValuePair(double& value) const;
    void ReadValuePair(bool& value) const;
    void ReadValuePair(CurvedVal& value) const;
    void ReadStringPair(std::string& text) const;
    void ReadStringPair(std::wstring& text) const;
    // Fill at most capacity values; a stored count above it fails the read.
    // Return the stored count (0 when it was unreadable).
    int ReadArrayPair(int capacity, int* values) const;
    int ReadArrayPair(int capacity, float* values) const;
    int ReadVectorPair(std::vector<int>& values) const;
    void ReadByteVectorPair(std::vector<unsigned char>& bytes) const;
    // Fills the other buffer's bytes; its positions stay where they were.
    void ReadBufferPair(Buffer& other) const;
    void ReadSpecialBlock(int& count) const;
    void ReadSpecialBlock(int& count, int& size) const;

    // The curved-value encoding alone.
    void WriteCurvedVal(const CurvedVal& value);
    void ReadCurvedVal(CurvedVal& value) const;

    // Plain fields without a pair header.
    using Buffer::ReadBoolean;
    using Buffer::ReadByte;
    using Buffer::ReadDouble;
    using Buffer::ReadFloat;
    using Buffer::ReadLong;
    using Buffer::ReadShort;
    using Buffer::WriteBoolean;
    using Buffer::WriteDouble;
    using Buffer::WriteFloat;
    void WriteByte(int value);
    void WriteSByte(int value);
    void WriteShort(int value);
    void WriteLong(int value);
    void WriteLong(long value);
    void ReadByte(int& value) const;
    void ReadSByte(int& value) const;
    void ReadBoolean(bool& value) const;
    void ReadShort(int& value) const;
    void ReadLong(int& value) const;
    void ReadLong(unsigned& value) const;
    void ReadFloat(float& value) const;
    void ReadDouble(double& value) const;

    // Read checking: whether a read has failed since the last header read
    // or ClearReadError, and the first failure's description.
    bool ReadFailed() const { return !mReadError.empty(); }
    const std::string& GetReadError() const { return mReadError; }
    void ClearReadError() const { mReadError.clear(); }
    // Marks the read as failed (the first description stays); callers that
    // check what they read use it for values out of their range.
    void FailRead(const std::string& what) const;
    // Whether bytes more bytes can be read; a read that cannot fails. Every
    // read asks, so the check stays inline and the failure out of line.
    bool Need(int bytes, const char* what) const {
        return (bytes >= 0 && GetBitsAvailable() >= int64_t{bytes} * 8) || FailPastEnd(what);
    }

private:
    // Marks a read past the end as failed; always false.
    bool FailPastEnd(const char* what) const;
    // Reads an id word and checks its tag.
    void ReadIdWord(int tag, const char* what) const;
    // Reads a count of units of unitBytes bytes that the data must hold;
    // -1 (and a failure) when it does not.
    int ReadCount(int unitBytes, const char* what) const;
    // Checks the 16-bit length in front of a string without consuming it.
    bool CheckStringLength(const char* what) const;
    // Puts both positions at the byte offset, rounded up to whole bytes.
    void RestorePositions(int readBit, int writeBit) const;

    mutable int mHeader[7] = {};
    mutable bool mFormat101 = false;
    mutable bool mBadChunkChain = false;
    int mExtensionLength = 12;
    long mChunkCount = 0;
    mutable std::string mReadError;
};

} // namespace Vilo
