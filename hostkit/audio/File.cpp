/*
 * Reads audio through libsndfile, from a path or from caller callbacks, as fixed-size linear PCM
 * packets of one frame each, and writes 16-bit CAF files into memory. Opening runs through
 * OpenWith, which drops the object on failure, and ends in Finish, which derives the format every
 * getter and read depends on. For callback files libsndfile calls back into static functions that
 * find their object through the user pointer and keep the read position there. The CAF writer does
 * the same with a growing byte block.
 */
#include "hostkit/audio/Audio.h"

#include "hostkit/fault/Fault.h"

#include <sndfile.h>

#include <algorithm>

namespace hostkit::audio {
namespace {

class SndFile final : public File {
public:
    // Closes in the destructor body, while mCallbacks and mPos still exist for the virtual I/O
    // functions.
    ~SndFile() override {
        if (mFile)
            sf_close(mFile);
    }

    // Opens through libsndfile; answers the status.
    OSStatus OpenPath(const std::string& path) {
        mFile = sf_open(path.c_str(), SFM_READ, &mInfo);
        return Finish();
    }
    OSStatus OpenVirtual(Callbacks callbacks) {
        mCallbacks = std::move(callbacks);
        if (!mCallbacks.read || !mCallbacks.size)
            return kErrParam;
        // One table serves every instance, as it holds only function pointers; the object itself
        // travels as the user pointer. libsndfile reads the header during this call, so mCallbacks
        // must already be set.
        static SF_VIRTUAL_IO io{&SizeOf, &SeekIn, &ReadIn, &WriteNothing, &Tell};
        mFile = sf_open_virtual(&io, SFM_READ, &mInfo, this);
        return Finish();
    }

    OSStatus GetFormat(StreamFormat& format) const override {
        if (!mFormatKnown)
            return kErrFormatNotSupported;
        format = mFormat;
        return 0;
    }
    OSStatus GetByteCount(uint64_t& bytes) const override {
        if (!mFormatKnown)
            return kErrFormatNotSupported;
        // This is the size of the packets ReadPackets hands out, not of the stored file: 1000
        // stereo frames of compressed audio count as 4000 bytes.
        bytes = static_cast<uint64_t>(mInfo.frames) * mFormat.bytesPerPacket;
        return 0;
    }
    OSStatus GetPacketCount(uint64_t& packets) const override {
        if (!mFormatKnown)
            return kErrFormatNotSupported;
        packets = static_cast<uint64_t>(mInfo.frames);
        return 0;
    }
    OSStatus GetPacketSizeUpperBound(uint32_t& bytes) const override {
        if (!mFormatKnown)
            return kErrFormatNotSupported;
        bytes = mFormat.bytesPerPacket;
        return 0;
    }
    // On entry packets holds the number wanted and on return the number read. Buffer must have
    // room for that many packets of mFormat.bytesPerPacket bytes.
    OSStatus ReadPackets(int64_t start, uint32_t* packets, uint32_t* bytes, void* buffer) override {
        *bytes = 0;
        if (!mFormatKnown) {
            *packets = 0;
            return kErrFormatNotSupported;
        }
        if (start < 0) {
            *packets = 0;
            return kErrParam;
        }
        // Reading at or past the end is no error: it answers status 0 with zero packets, which is
        // how a caller sees the end.
        if (start >= mInfo.frames || *packets == 0) {
            *packets = 0;
            return 0;
        }
        if (fault::Hit("audio.file.read")) {
            *packets = 0;
            return kErrFile;
        }
        // Cut to what is left: a request for 500 packets at frame 900 of 1000 becomes 100.
        const auto n = static_cast<sf_count_t>(std::min<int64_t>(*packets, mInfo.frames - start));
        // A stream reads on from where it stopped: a compressed file seeks only when asked elsewhere.
        if ((start != mNext || !mDecoded) && sf_seek(mFile, start, SEEK_SET) < 0) {
            *packets = 0;
            return kErrFile;
        }
        // Compressed audio is decoded to 16-bit frames; linear PCM is read as stored.
        const sf_count_t got = mDecoded ? sf_readf_short(mFile, static_cast<short*>(buffer), n) * mFormat.bytesPerPacket
                                        : sf_read_raw(mFile, buffer, n * mFormat.bytesPerPacket);
        // Both branches give bytes, since decoded frames were multiplied by the packet size. A
        // negative answer counts as zero, and a partial packet at the end is dropped: 10 bytes of
        // 4-byte packets make 2.
        const sf_count_t whole = std::max<sf_count_t>(got, 0) / mFormat.bytesPerPacket;
        // Advances by what was really read, so after a short read the next sequential call still
        // matches the decoder's position.
        mNext = start + whole;
        *packets = static_cast<uint32_t>(whole);
        *bytes = static_cast<uint32_t>(whole * mFormat.bytesPerPacket);
        return 0;
    }

private:
    // Shared end of both ways to open. A file that libsndfile opens but whose format is not usable
    // here still answers 0; the getters and ReadPackets then refuse with kErrFormatNotSupported.
    OSStatus Finish() {
        if (!mFile)
            return kErrFile;
        const int sub = mInfo.format & SF_FORMAT_SUBMASK;
        const bool swapped = sf_command(mFile, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
        // Raw data is big-endian if it needs swapping on a little-endian host, or needs none on a
        // big-endian one. Comparing the two booleans covers all four cases.
        const bool bigEndian = swapped == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
        mDecoded = sub == SF_FORMAT_VORBIS || sub == SF_FORMAT_OPUS || sub == SF_FORMAT_FLAC;
        // Decoded samples come from sf_readf_short in host byte order, so the flag follows the
        // host. The PCM and float branches keep the order of the stored bytes, because sf_read_raw
        // does not convert them.
        if (mDecoded)
            mFormat = Pcm16(mInfo.samplerate, static_cast<uint32_t>(mInfo.channels),
                            __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
        else if (sub == SF_FORMAT_PCM_16)
            mFormat = Pcm16(mInfo.samplerate, static_cast<uint32_t>(mInfo.channels), bigEndian);
        else if (sub == SF_FORMAT_FLOAT) {
            mFormat = Float32(mInfo.samplerate, static_cast<uint32_t>(mInfo.channels));
            if (bigEndian)
                mFormat.flags |= kFlagBigEndian;
        }
        // The getters and ReadPackets use mInfo.frames and divide by the packet size, so both are
        // checked once here.
        mFormatKnown = mInfo.frames >= 0 && Supported(mFormat);
        return 0;
    }

    static SndFile& Self(void* user) { return *static_cast<SndFile*>(user); }
    static sf_count_t SizeOf(void* user) { return Self(user).mCallbacks.size(); }
    static sf_count_t SeekIn(sf_count_t offset, int whence, void* user) {
        SndFile& f = Self(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f.mPos : f.mCallbacks.size();
        // Positions before the start are pulled up to 0; ones past the end are kept, and the read
        // callback has to answer for them.
        f.mPos = std::max<sf_count_t>(0, base + offset);
        return f.mPos;
    }
    static sf_count_t ReadIn(void* buffer, sf_count_t count, void* user) {
        SndFile& f = Self(user);
        if (count <= 0)
            return 0;
        const size_t got = f.mCallbacks.read(f.mPos, static_cast<size_t>(count), buffer);
        // Moves by the count the callback delivered, not the count asked for, so Tell agrees with
        // what libsndfile received.
        f.mPos += static_cast<sf_count_t>(got);
        return static_cast<sf_count_t>(got);
    }
    static sf_count_t WriteNothing(const void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* user) { return Self(user).mPos; }

    SNDFILE* mFile = nullptr;
    SF_INFO mInfo{};
    StreamFormat mFormat;
    bool mFormatKnown = false;
    bool mDecoded = false; // compressed: read as decoded 16-bit frames
    // Compared with the requested start in ReadPackets; a match lets a compressed stream go on
    // without a seek.
    sf_count_t mNext = 0;  // the frame the file's decoder stands at
    Callbacks mCallbacks;
    sf_count_t mPos = 0;
};

// Runs open on a fresh SndFile and hands it out only when the status is 0; otherwise the object,
// and any handle it holds, is destroyed here. The status pointer may be null.
template <class Opener>
std::unique_ptr<File> OpenWith(OSStatus* status, Opener&& open) {
    auto file = std::make_unique<SndFile>();
    OSStatus s = fault::Hit("audio.open") ? kErrFile : open(*file);
    if (status)
        *status = s;
    return s == 0 ? std::move(file) : nullptr;
}

// A growing byte block for libsndfile's writer.
struct Sink {
    std::vector<uint8_t> bytes;
    sf_count_t pos = 0;
    static Sink& Of(void* user) { return *static_cast<Sink*>(user); }
    static sf_count_t Size(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        Sink& s = Of(user);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s.pos : Size(user);
        // May land past the end; the block grows only when something is written there.
        s.pos = std::max<sf_count_t>(0, base + offset);
        return s.pos;
    }
    static sf_count_t Read(void* buffer, sf_count_t count, void* user) {
        Sink& s = Of(user);
        // A position past the end makes the difference negative, which the clamp turns into a read
        // of 0 bytes.
        const sf_count_t n = std::clamp<sf_count_t>(Size(user) - s.pos, 0, count);
        std::copy_n(s.bytes.data() + s.pos, n, static_cast<uint8_t*>(buffer));
        s.pos += n;
        return n;
    }
    static sf_count_t Write(const void* data, sf_count_t count, void* user) {
        Sink& s = Of(user);
        // Grows only when the write passes the end, so going back to rewrite a header leaves the
        // later bytes alone. A gap left by a seek is filled with zeros.
        if (s.bytes.size() < static_cast<size_t>(s.pos + count))
            s.bytes.resize(static_cast<size_t>(s.pos + count));
        std::copy_n(static_cast<const uint8_t*>(data), count, s.bytes.data() + s.pos);
        s.pos += count;
        return count;
    }
    static sf_count_t Tell(void* user) { return Of(user).pos; }
};

} // namespace

std::vector<uint8_t> EncodeCafPcm16(int sampleRate, int channels, const std::vector<int16_t>& samples) {
    // Samples are interleaved and must form whole frames: 5 samples for 2 channels give an empty
    // result. An empty list passes.
    if (channels < 1 || sampleRate < 1 || samples.size() % static_cast<size_t>(channels) != 0)
        return {};
    Sink sink;
    SF_VIRTUAL_IO io{&Sink::Size, &Sink::Seek, &Sink::Read, &Sink::Write, &Sink::Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (!f)
        return {};
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
    const bool whole = sf_writef_short(f, samples.data(), frames) == frames;
    // The close must come before the bytes are taken, since libsndfile may still update the header
    // through the sink. It also runs when the write fell short.
    sf_close(f);
    return whole ? std::move(sink.bytes) : std::vector<uint8_t>{};
}

std::unique_ptr<File> File::Open(const std::string& path, OSStatus* status) {
    return OpenWith(status, [&](SndFile& f) { return f.OpenPath(path); });
}

std::unique_ptr<File> File::Open(Callbacks callbacks, OSStatus* status) {
    return OpenWith(status, [&](SndFile& f) { return f.OpenVirtual(std::move(callbacks)); });
}

} // namespace hostkit::audio
