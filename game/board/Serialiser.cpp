/*
 * Writes and reads the saved-game container on top of Buffer's raw operations. A writer calls
 * WriteFileHeader, then for each chunk WriteGameChunkHeader, its pairs and
 * FinalizeGameChunkHeader, and last FinalizeFileHeader. A reader starts with ReadFileHeader, which
 * checks the chunk chain and returns to the first chunk, then reads values in the order they were
 * written. Failures collect in the shared mReadError while later reads still run, so a caller can
 * make a series of reads and ask ReadFailed once afterwards.
 */
#include "game/board/Serialiser.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Vilo {

namespace {

// The id word's tag bits: everything above the pair ids.
constexpr uint32_t kTagMask = 0xFFF00000u;

// The update counter a curve's elapsed count is measured on.
int CurveClock(const CurvedVal& value) { return value.mUpdateCounter != nullptr ? *value.mUpdateCounter : 0; }

// A stored curve's numbers as play makes them: finite; its input side (range,
// step, position) within kMaxCurveIn, far past any curve's input range; its
// output side (range, last outputs) within kMaxCurveOut, as outputs are board
// units, scales and fractions that the game multiplies into places and turns
// into whole numbers.
constexpr float kMaxCurveIn = 1e12f;
constexpr float kMaxCurveOut = 1e5f;

// NaN and the infinities are refused, and a value exactly at plus or minus the bound passes.
bool Within(float value, float bound) { return std::isfinite(value) && std::fabs(value) <= bound; }

} // namespace

// Keeps only the first failure, since later ones tend to follow from it. The text must not be
// empty, because ReadFailed tests the text itself and has no separate flag.
void Serialiser::FailRead(const std::string& what) const {
    if (mReadError.empty()) mReadError = what;
}

// The constant false lets Need use this call as the right side of its || and stay a single inline
// expression.
bool Serialiser::FailPastEnd(const char* what) const {
    FailRead(std::string("read past the end: ") + what);
    return false;
}

// Rounding up moves a position inside a byte to the next whole one: bit 33 becomes 40, while 40
// stays 40. The byte seeks in the callers lose both positions, so they save them first and end
// here.
void Serialiser::RestorePositions(int readBit, int writeBit) const {
    mReadBitPos = (readBit + 7) / 8 * 8;
    mWriteBitPos = (writeBit + 7) / 8 * 8;
}

// ---------------------------------------------------------------------------
// Headers

void Serialiser::WriteFileHeader(long version, long owner, long chunkCount) {
    // The count starts from the caller's number and each WriteGameChunkHeader adds one. Passing 0
    // and then writing three chunks makes FinalizeFileHeader store 3.
    mChunkCount = chunkCount;
    // The first four words take 16 bytes. The extension length of 12 covers itself, the owner and
    // the chunk count, which gives the 28 bytes of kFileHeaderSize.
    const int words[7] = {kMagic, kFormat, static_cast<int>(version), kRevision, mExtensionLength,
                          static_cast<int>(owner), static_cast<int>(chunkCount)};
    for (int word : words) WriteLong(word);
}

// Returns the chunk's first byte, which the caller hands to FinalizeGameChunkHeader once the
// chunk's data is written. The dataSize given here holds until that call replaces it.
long Serialiser::WriteGameChunkHeader(long chunkId, long dataSize) {
    const long start = GetCurrWriteBytePos();
    WriteLong(kChunkMagic);
    WriteLong(kChunkHeaderSize);
    WriteLong(chunkId);
    WriteLong(dataSize);
    WriteLong(start);
    ++mChunkCount;
    return start;
}

// Call this while the write position is still at the end of the chunk's data, because the size is
// measured up to there. It returns false and changes no bytes when startOffset does not lead to a
// complete header with the chunk magic.
bool Serialiser::FinalizeGameChunkHeader(unsigned int startOffset) {
    const int readBit = mReadBitPos, writeBit = mWriteBitPos;
    const int end = GetCurrWriteBytePos();
    bool ok = false;
    if (int64_t{startOffset} + kChunkHeaderSize <= GetDataLen()) {
        SeekReadByte(startOffset);
        if (Buffer::ReadLong() == kChunkMagic) {
            // The data size is the fourth word of the header, at byte 12. A chunk that starts at
            // 28 with writing now at 148 gets 148 - 28 - 20 = 100.
            SeekWriteByte(startOffset + 12);
            Buffer::WriteLong(end - static_cast<int>(startOffset) - kChunkHeaderSize);
            ok = true;
        }
    }
    RestorePositions(readBit, writeBit);
    return ok;
}

bool Serialiser::FinalizeFileHeader() {
    const int readBit = mReadBitPos, writeBit = mWriteBitPos;
    bool ok = false;
    if (GetDataLen() >= kFileHeaderSize) {
        SeekReadByte(0);
        if (Buffer::ReadLong() == kMagic) {
            // The chunk count is the seventh header word, at byte 24. It is patched last because
            // the number of chunks is known only after they are written.
            SeekWriteByte(24);
            Buffer::WriteLong(static_cast<int>(mChunkCount));
            ok = true;
        }
    }
    RestorePositions(readBit, writeBit);
    return ok;
}

// Returns false with a recorded failure for a header or chunk chain it cannot accept. The three
// outputs are set as soon as the first 16 bytes are read, so they can hold values even when the
// result is false; with fewer bytes they are left alone.
bool Serialiser::ReadFileHeader(int& format, int& version, int& revision) const {
    ClearReadError();
    SeekReadByte(0);
    std::fill(std::begin(mHeader), std::end(mHeader), 0);
    mFormat101 = false;
    if (!Need(16, "file header")) return false;
    for (int i = 0; i < 4; ++i) mHeader[i] = Buffer::ReadLong();
    format = mHeader[1];
    version = mHeader[2];
    revision = mHeader[3];
    if (mHeader[0] != kMagic) {
        FailRead("bad magic");
        return false;
    }
    if (format < 101) {
        FailRead("format below 101");
        return false;
    }
    if (version < 101) {
        FailRead("version below 101");
        return false;
    }
    // Format 101 has just the four words and no chunk headers. Reading goes on at byte 16, and
    // mFormat101 tells CheckReadGameChunkHeader to consume nothing.
    if (format == 101) {
        mFormat101 = true;
        return true;
    }
    if (!Need(12, "file header")) return false;
    for (int i = 4; i < 7; ++i) mHeader[i] = Buffer::ReadLong();
    // A format above kFormat may have a longer extension, so its own length decides where the
    // chunks start: 20 leads to byte 36, while 12 leads to 28, the same place as in the known
    // formats. The length is checked before the seek so that the position stays within the data.
    if (format > kFormat) {
        const int extension = mHeader[4];
        if (extension < 0 || extension > GetDataLen() - 16) {
            FailRead("header extension past the data");
            return false;
        }
        SeekReadByte(16 + extension);
    }
    // A chain once found with a wrong chunk magic is remembered in this object, and the walk is
    // not repeated for it.
    if (mBadChunkChain) {
        FailRead("bad chunk header");
        return false;
    }
    // Walk the chunk chain; a count larger than the data can hold ends the
    // walk at the end of the data.
    const int readBit = mReadBitPos;
    bool ok = true;
    for (int64_t i = 0; i < mHeader[6] && ok; ++i) {
        if (!Need(kChunkHeaderSize, "chunk header")) {
            ok = false;
            break;
        }
        // The five words must be consumed in the order WriteGameChunkHeader wrote them. Only the
        // magic and the data size matter to the walk; the header size, id and start offset are
        // read to move past them.
        const int magic = Buffer::ReadLong();
        Buffer::ReadLong();
        Buffer::ReadLong();
        const int dataSize = Buffer::ReadLong();
        Buffer::ReadLong();
        if (magic != kChunkMagic) {
            mBadChunkChain = true;
            FailRead("bad chunk header");
            ok = false;
        } else if (dataSize < 0 || dataSize > GetBytesAvailable()) {
            FailRead("chunk past the data");
            ok = false;
        } else {
            SeekReadByte(GetCurrReadBytePos() + dataSize);
        }
    }
    // A negative count makes the loop run zero times, which would otherwise pass for a file
    // without chunks.
    if (mHeader[6] < 0) {
        FailRead("negative chunk count");
        ok = false;
    }
    // The walk only checks, so both positions go back to the first chunk header, where the caller
    // starts reading.
    RestorePositions(readBit, readBit);
    return ok;
}

// Returns true only for a chunk with the right magic and the wanted id. A wrong magic sets
// startOffset to 0, while another id leaves it at the header, so a caller can tell the two apart.
// Neither is recorded through FailRead, and the read position stays after the header. For format
// 101 the result is true with header and startOffset untouched.
bool Serialiser::CheckReadGameChunkHeader(GameChunkId id, GameChunkHeader& header, unsigned int& startOffset) const {
    if (mFormat101) return true;
    startOffset = static_cast<unsigned>(GetCurrReadBytePos());
    if (!Need(kChunkHeaderSize, "chunk header")) {
        startOffset = 0;
        return false;
    }
    header.mMagic = Buffer::ReadLong();
    header.mHeaderSize = Buffer::ReadLong();
    header.mId = Buffer::ReadLong();
    header.mDataSize = Buffer::ReadLong();
    header.mStartOffset = Buffer::ReadLong();
    if (header.mMagic != kChunkMagic) startOffset = 0;
    return header.mMagic == kChunkMagic && header.mId == id;
}

// ---------------------------------------------------------------------------
// Checked reading helpers

void Serialiser::ReadIdWord(int tag, const char* what) const {
    // Only the tag in the top 12 bits is compared, not the pair id, so pairs must be read in the
    // order they were written. A float pair with id 5 is stored as 0x800005 and masks to 0x800000.
    // Ids must stay below 0x100000 or they would run into the tag. After a mismatch the caller
    // still reads the value that follows.
    if (!Need(4, what)) return;
    const uint32_t word = static_cast<uint32_t>(Buffer::ReadLong());
    if ((word & kTagMask) != static_cast<uint32_t>(tag)) FailRead(std::string("wrong type tag: ") + what);
}

int Serialiser::ReadCount(int unitBytes, const char* what) const {
    if (!Need(4, what)) return -1;
    const int count = Buffer::ReadLong();
    // Dividing the bytes left avoids the overflow that multiplying a large count could cause. With
    // 10 bytes left and 4-byte units, a count of 2 passes and 3 fails.
    if (count < 0 || count > GetBytesAvailable() / unitBytes) {
        FailRead(std::string("bad count: ") + what);
        return -1;
    }
    return count;
}

// The position is put back after the look at the length, because the string readers consume that
// length themselves. For wide strings the length counts characters, and as each takes at least one
// byte in UTF-8, comparing it with the bytes left is a lower bound.
bool Serialiser::CheckStringLength(const char* what) const {
    if (!Need(2, what)) return false;
    const int at = mReadBitPos;
    const int length = Buffer::ReadShort();
    const bool ok = length >= 0 && length <= GetBytesAvailable();
    mReadBitPos = at;
    if (!ok) FailRead(std::string("bad length: ") + what);
    return ok;
}

// ---------------------------------------------------------------------------
// Value pairs

void Serialiser::WriteValuePair(PairID id, int value) {
    WriteLong(id | kTagInt);
    WriteLong(value);
}

// Only the low 32 bits are stored, so a value must fit in an int to come back unchanged where long
// is wider.
void Serialiser::WriteValuePair(PairID id, long value) {
    WriteLong(id | kTagLong);
    WriteLong(value);
}

void Serialiser::WriteValuePair(PairID id, unsigned long value) {
    WriteLong(id | kTagULong);
    WriteLong(static_cast<long>(value));
}

void Serialiser::WriteValuePair(PairID id, float value) {
    WriteLong(id | kTagFloat);
    WriteFloat(value);
}

void Serialiser::WriteValuePair(PairID id, double value) {
    WriteLong(id | kTagDouble);
    WriteDouble(value);
}

void Serialiser::WriteValuePair(PairID id, bool value) {
    WriteLong(id | kTagBool);
    WriteBoolean(value);
}

void Serialiser::WriteValuePair(PairID id, const CurvedVal& value) {
    WriteLong(id | kTagCurvedVal);
    WriteCurvedVal(value);
}

void Serialiser::WriteStringPair(PairID id, const std::string& text) {
    WriteLong(id | kTagNarrowString);
    WriteString(text);
}

void Serialiser::WriteStringPair(PairID id, const std::wstring& text) {
    WriteLong(id | kTagWideString);
    WriteUTF8String(text);
}

// The caller must supply at least count values. The count goes first so that the reader can check
// it against the remaining data before it reads an element.
void Serialiser::WriteArrayPair(PairID id, int count, const int* values) {
    WriteLong(id | kTagIntArray);
    WriteLong(count);
    for (int i = 0; i < count; ++i) WriteLong(values[i]);
}

void Serialiser::WriteArrayPair(PairID id, int count, const float* values) {
    WriteLong(id | kTagFloatArray);
    WriteLong(count);
    for (int i = 0; i < count; ++i) WriteFloat(values[i]);
}

void Serialiser::WriteVectorPair(PairID id, const std::vector<int>& values) {
    WriteLong(id | kTagIntVector);
    WriteLong(static_cast<int>(values.size()));
    for (int value : values) WriteLong(value);
}

void Serialiser::WriteBufferPair(PairID id, const Buffer& other) {
    WriteLong(id | kTagByteBuffer);
    const int length = other.GetDataLen();
    WriteLong(length);
    WriteBytes(other.GetDataPtr(), length);
}

// Writes only the tag and the count; the entries of the block are left to the caller, who must
// write them directly after it. The overload with a size uses a different tag, so each form must
// be read by its matching overload.
void Serialiser::WriteSpecialBlock(PairID id, int count) {
    WriteLong(id | kTagSpecialBlock1);
    WriteLong(count);
}

void Serialiser::WriteSpecialBlock(PairID id, int count, int size) {
    WriteLong(id | kTagSpecialBlock2);
    WriteLong(count);
    WriteLong(size);
}

void Serialiser::ReadValuePair(int& value) const {
    ReadIdWord(kTagInt, "int pair");
    ReadLong(value);
}

// Reads the stored 32 bits as an int first, so that a negative number keeps its sign when widened
// to long.
void Serialiser::ReadValuePair(long& value) const {
    ReadIdWord(kTagLong, "long pair");
    int low = 0;
    ReadLong(low);
    value = low;
}

void Serialiser::ReadValuePair(unsigned long& value) const {
    ReadIdWord(kTagULong, "unsigned long pair");
    int low = 0;
    ReadLong(low);
    value = static_cast<unsigned long>(static_cast<long>(low));
}

void Serialiser::ReadValuePair(float& value) const {
    ReadIdWord(kTagFloat, "float pair");
    ReadFloat(value);
}

void Serialiser::ReadValuePair(double& value) const {
    ReadIdWord(kTagDouble, "double pair");
    ReadDouble(value);
}

void Serialiser::ReadValuePair(bool& value) const {
    ReadIdWord(kTagBool, "bool pair");
    ReadBoolean(value);
}

void Serialiser::ReadValuePair(CurvedVal& value) const {
    ReadIdWord(kTagCurvedVal, "curved value pair");
    ReadCurvedVal(value);
}

void Serialiser::ReadStringPair(std::string& text) const {
    ReadIdWord(kTagNarrowString, "string pair");
    text = CheckStringLength("string pair") ? ReadString() : std::string();
}

void Serialiser::ReadStringPair(std::wstring& text) const {
    ReadIdWord(kTagWideString, "wide string pair");
    // The length word starts at a whole byte.
    mReadBitPos = (mReadBitPos + 7) / 8 * 8;
    text.clear();
    if (!CheckStringLength("wide string pair")) return;
    // The count is read ahead and the position moved back 16 bits, since ReadUTF8String reads the
    // count again. A decoded text of another length means that the bytes did not form the promised
    // characters.
    const int count = static_cast<short>(Buffer::ReadShort());
    mReadBitPos -= 16;
    text = ReadUTF8String();
    if (static_cast<int>(text.size()) != count) FailRead("bad characters: wide string pair");
}

// Values beyond the capacity are still consumed, which keeps the next pair aligned. The result can
// exceed capacity: a stored 5 with room for 3 fills three slots, records a failure and returns 5.
// Slots beyond a shorter stored count keep their former contents.
int Serialiser::ReadArrayPair(int capacity, int* values) const {
    ReadIdWord(kTagIntArray, "int array pair");
    const int count = ReadCount(4, "int array pair");
    if (count < 0) return 0;
    for (int i = 0; i < count; ++i) {
        const int value = Buffer::ReadLong();
        if (i < capacity) values[i] = value;
    }
    if (count > capacity) FailRead("int array longer than its capacity");
    return count;
}

int Serialiser::ReadArrayPair(int capacity, float* values) const {
    ReadIdWord(kTagFloatArray, "float array pair");
    const int count = ReadCount(4, "float array pair");
    if (count < 0) return 0;
    for (int i = 0; i < count; ++i) {
        const float value = Buffer::ReadFloat();
        if (i < capacity) values[i] = value;
    }
    if (count > capacity) FailRead("float array longer than its capacity");
    return count;
}

int Serialiser::ReadVectorPair(std::vector<int>& values) const {
    ReadIdWord(kTagIntVector, "vector pair");
    values.clear();
    const int count = ReadCount(4, "vector pair");
    if (count < 0) return 0;
    // ReadCount has already shown that the data holds this many ints, so a damaged count cannot
    // cause an allocation larger than the data and the raw reads below need no check of their own.
    values.resize(count);
    for (int& value : values) value = Buffer::ReadLong();
    return count;
}

void Serialiser::ReadByteVectorPair(std::vector<unsigned char>& bytes) const {
    ReadIdWord(kTagByteBuffer, "byte buffer pair");
    bytes.clear();
    const int length = ReadCount(1, "byte buffer pair");
    if (length <= 0) return;
    bytes.resize(length);
    ReadBytes(bytes.data(), length);
}

void Serialiser::ReadBufferPair(Buffer& other) const {
    ReadByteVectorPair(other.mData);
    // The bit size has to follow the replaced bytes: 5 bytes give 40 bits, and an unreadable pair
    // gives an empty buffer of 0 bits.
    other.mDataBitSize = static_cast<int>(other.mData.size()) * 8;
}

// The count is handed over as stored, without the comparison with the bytes left that ReadCount
// makes, as the size of an entry is not known here. Callers check its range and report a bad one
// with FailRead.
void Serialiser::ReadSpecialBlock(int& count) const {
    ReadIdWord(kTagSpecialBlock1, "special block");
    ReadLong(count);
}

void Serialiser::ReadSpecialBlock(int& count, int& size) const {
    ReadIdWord(kTagSpecialBlock2, "special block");
    ReadLong(count);
    ReadLong(size);
}

// ---------------------------------------------------------------------------
// Curved values

void Serialiser::WriteCurvedVal(const CurvedVal& value) {
    if (value.mCurveType == CurvedVal::CurveUnset) {
        WriteByte(0);
        return;
    }
    // A constant whose input or output range is not a single point takes the full form, because
    // the short one would lose the range.
    if (value.mCurveType == CurvedVal::CurveConstant && value.mInMin == value.mInMax &&
        value.mOutMin == value.mOutMax) {
        WriteByte(1);
        WriteDouble(value.mOutMin);
        return;
    }
    WriteByte(2);
    WriteString(value.mCache.curveText);
    WriteByte(value.mMode);
    WriteByte(value.mCurveType);
    WriteFloat(value.mInIncrement);
    WriteFloat(value.mOutMin);
    WriteFloat(value.mOutMax);
    // The elapsed count is stored in place of the start, as the update counter may stand elsewhere
    // after loading. Subtracting in 64 bits avoids signed overflow.
    WriteLong(static_cast<int>(int64_t{CurveClock(value)} - value.mStartUpdate));
    WriteFloat(value.mLastOut);
    WriteFloat(value.mOutBeforeStep);
    WriteFloat(value.mInMin);
    WriteFloat(value.mInMax);
    for (bool flag : {value.mNoClip, value.mSingleTrigger, value.mOutputDrives, value.mTriggered, value.mHermite,
                      value.mTimeDriven})
        WriteBoolean(flag);
    WriteFloat(value.mPrevIn);
    WriteFloat(value.mInVal);
}

// In form 2 everything is read and checked before value changes, so a refused curve leaves it as
// it was.
void Serialiser::ReadCurvedVal(CurvedVal& value) const {
    if (!Need(1, "curved value")) return;
    const int form = Buffer::ReadByte();
    if (form == 0) {
        value.SetConstant(0);
        // The type is set after SetConstant so that it replaces whatever type that call leaves.
        value.mCurveType = CurvedVal::CurveUnset;
        return;
    }
    if (form == 1) {
        double out = 0;
        ReadDouble(out);
        if (!Within(static_cast<float>(out), kMaxCurveOut)) {
            FailRead("curve value out of range");
            return;
        }
        value.SetConstant(static_cast<float>(out));
        return;
    }
    if (form != 2) {
        FailRead("unknown curve form");
        return;
    }
    // Everything after the text: 2 bytes, 3 floats, the count, 4 floats,
    // 6 flags and 2 floats.
    constexpr int kStateBytes = 2 + 12 + 4 + 16 + 6 + 8;
    if (!CheckStringLength("curve text")) return;
    const std::string text = ReadString();
    // One check for all 48 bytes of state covers the unchecked Buffer reads that follow.
    if (!Need(kStateBytes, "curved value")) return;
    const int mode = Buffer::ReadByte();
    const int type = Buffer::ReadByte();
    const float increment = Buffer::ReadFloat();
    const float outMin = Buffer::ReadFloat();
    const float outMax = Buffer::ReadFloat();
    const int elapsed = Buffer::ReadLong();
    const float lastOut = Buffer::ReadFloat();
    const float outBeforeStep = Buffer::ReadFloat();
    const float inMin = Buffer::ReadFloat();
    const float inMax = Buffer::ReadFloat();
    bool flags[6] = {};
    for (bool& flag : flags) flag = Buffer::ReadByte() != 0;
    const float prevIn = Buffer::ReadFloat();
    const float in = Buffer::ReadFloat();
    if (mode > CurvedVal::Bounce || type > CurvedVal::CurveData) {
        FailRead("unknown curve mode or type");
        return;
    }
    for (float input : {increment, inMin, inMax, prevIn, in})
        if (!Within(input, kMaxCurveIn)) FailRead("curve value out of range");
    for (float output : {outMin, outMax, lastOut, outBeforeStep})
        if (!Within(output, kMaxCurveOut)) FailRead("curve value out of range");
    // This also stops on a failure from before the curve, such as a wrong tag in its id word.
    if (ReadFailed()) return;
    // The curve text goes in first, so that the stored fields below have the last word over
    // anything SetCurve sets.
    if (!text.empty()) value.SetCurve(text, nullptr);
    value.mMode = mode;
    value.mCurveType = type;
    value.mInIncrement = increment;
    value.mOutMin = outMin;
    value.mOutMax = outMax;
    // Moves the start onto the present counter so that the same count has elapsed. Saved at clock
    // 500 with start 420, the count is 80; loaded at clock 30, the start becomes -50.
    value.mStartUpdate = static_cast<int>(int64_t{CurveClock(value)} - elapsed);
    value.mLastOut = lastOut;
    value.mOutBeforeStep = outBeforeStep;
    value.mInMin = inMin;
    value.mInMax = inMax;
    const bool* flag = flags;
    // The targets must stay in the order in which WriteCurvedVal writes the flags.
    for (bool* target : {&value.mNoClip, &value.mSingleTrigger, &value.mOutputDrives, &value.mTriggered,
                         &value.mHermite, &value.mTimeDriven})
        *target = *flag++;
    value.mPrevIn = prevIn;
    value.mInVal = in;
}

// ---------------------------------------------------------------------------
// Plain fields

void Serialiser::WriteByte(int value) { Buffer::WriteByte(static_cast<unsigned char>(value)); }

// Stores the same bits as WriteByte; the sign returns on reading, where ReadSByte turns 0xFF back
// into -1.
void Serialiser::WriteSByte(int value) { Buffer::WriteByte(static_cast<unsigned char>(value)); }

// Keeps the low 16 bits, so 70000 would be stored as 4464.
void Serialiser::WriteShort(int value) { Buffer::WriteShort(static_cast<short>(value)); }

void Serialiser::WriteLong(int value) { Buffer::WriteLong(value); }

void Serialiser::WriteLong(long value) { Buffer::WriteLong(static_cast<int>(static_cast<uint32_t>(value))); }

// Like the other plain readers below, this gives zero when the data has run out, so the caller's
// variable never keeps a stale value.
void Serialiser::ReadByte(int& value) const { value = Need(1, "byte") ? Buffer::ReadByte() : 0; }

void Serialiser::ReadSByte(int& value) const { value = Need(1, "byte") ? Buffer::ReadInt8() : 0; }

void Serialiser::ReadBoolean(bool& value) const { value = Need(1, "boolean") && Buffer::ReadByte() != 0; }

void Serialiser::ReadShort(int& value) const { value = Need(2, "short") ? Buffer::ReadShort() : 0; }

void Serialiser::ReadLong(int& value) const { value = Need(4, "int") ? Buffer::ReadLong() : 0; }

void Serialiser::ReadLong(unsigned& value) const {
    value = Need(4, "int") ? static_cast<unsigned>(Buffer::ReadLong()) : 0;
}

void Serialiser::ReadFloat(float& value) const { value = Need(4, "float") ? Buffer::ReadFloat() : 0; }

void Serialiser::ReadDouble(double& value) const { value = Need(8, "double") ? Buffer::ReadDouble() : 0; }

} // namespace Vilo
