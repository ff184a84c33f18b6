/*
 * Serialises a KamFile into a little-endian byte string and, separately, builds mod file text line
 * by line. WriteKam emits the header, image table, sprite table and main sprite in that order,
 * handing the version down to WriteImage and WriteSprite, which use it to choose the fields they
 * write. The binary output goes through one KamBytes that only appends, so the order of calls is
 * the file layout. Adds, moves and frames begin with flags that tell which optional fields follow.
 * The KelAnimModWriter commands append through Line and return the writer, so calls can be
 * chained.
 */
#include "framework/anim/KelAnimWriter.h"

#include <cmath>

#include "framework/anim/KamFormat.h"

namespace Vilo {

namespace {

using namespace KamFormat;

// Little-endian fields appended to a byte string.
class KamBytes {
public:
    // Keeps the low 8 bits, so negative values come out in two's complement: S16(-2) appends FE
    // FF.
    void U8(int value) { mBytes += char(uint8_t(value)); }
    void S16(int value) {
        U8(value);
        U8(value >> 8);
    }
    // Takes 64 bits so that an unsigned colour such as 0xFF000000 arrives without a sign change;
    // the low 32 bits are written, here as 00 00 00 FF.
    void S32(int64_t value) {
        for (int shift = 0; shift < 32; shift += 8) U8(int(value >> shift));
    }
    // A value in fixed point with the given scale.
    void Fixed16(float value, float scale) { S16(int(std::lround(value * scale))); }
    // Multiplies in double because a float product holds too few digits for a large 32-bit result.
    void Fixed32(float value, float scale) { S32(std::llround(double(value) * scale)); }
    // The 16-bit length counts bytes, and no terminator follows the text.
    void String(const std::string& text) {
        S16(int(text.size()));
        mBytes += text;
    }
    // A count equal to kCountEscape must take the long form too, since that byte announces a
    // 16-bit count.
    void Count(int count) {
        if (count < kCountEscape) {
            U8(count);
        } else {
            U8(kCountEscape);
            S16(count);
        }
    }

    std::string mBytes;
};

void WriteAdd(KamBytes& out, const KamAdd& add) {
    // The mask value is reserved: a full id field means that a 32-bit id follows the flags.
    // Negative ids and ids from the mask up go that way.
    const bool shortId = add.mId >= 0 && add.mId < ADD_ID_MASK;
    int flags = shortId ? add.mId : ADD_ID_MASK;
    // Each condition here must match the one that writes its field below; a bit without its field
    // would shift everything read after it.
    if (add.mIsSprite) flags |= ADD_SPRITE;
    if (add.mIsAdditive) flags |= ADD_ADDITIVE;
    if (add.mPreloadFrames != 0) flags |= ADD_PRELOAD;
    if (add.mName) flags |= ADD_NAME;
    if (add.mTimeScale != 1.0f) flags |= ADD_TIME_SCALE;
    out.S16(flags);
    if (!shortId) out.S32(add.mId);
    out.U8(add.mResNum);
    if (add.mPreloadFrames != 0) out.S16(add.mPreloadFrames);
    if (add.mName) out.String(*add.mName);
    if (add.mTimeScale != 1.0f) out.Fixed32(add.mTimeScale, kMatrixScale);
}

void WriteMove(KamBytes& out, const KamMove& move) {
    // Same id escape as in WriteAdd, with the mask of the move flags.
    const bool shortId = move.mId >= 0 && move.mId < MOVE_ID_MASK;
    int flags = shortId ? move.mId : MOVE_ID_MASK;
    if (move.mShape == KamMove::Shape::Matrix) flags |= MOVE_MATRIX;
    if (move.mShape == KamMove::Shape::Rotation) flags |= MOVE_ROTATION;
    if (move.mLongTranslation) flags |= MOVE_LONG_TRANSLATION;
    if (move.mSrcRect) flags |= MOVE_SRC_RECT;
    if (move.mColor) flags |= MOVE_COLOR;
    if (move.mCel) flags |= MOVE_CEL;
    out.S16(flags);
    if (!shortId) out.S32(move.mId);
    // A Translation sets neither shape bit and writes nothing here; the position below follows for
    // every shape.
    if (move.mShape == KamMove::Shape::Matrix) {
        for (float m : {move.m00, move.m01, move.m10, move.m11}) out.Fixed32(m, kMatrixScale);
    } else if (move.mShape == KamMove::Shape::Rotation) {
        out.Fixed16(move.mAngle, kAngleScale);
    }
    if (move.mLongTranslation) {
        out.Fixed32(move.mX, kPixelScale);
        out.Fixed32(move.mY, kPixelScale);
    } else {
        out.Fixed16(move.mX, kPixelScale);
        out.Fixed16(move.mY, kPixelScale);
    }
    if (move.mSrcRect) {
        const TRect<int>& r = *move.mSrcRect;
        // The rectangle holds whole pixels, so integer scaling needs no rounding.
        for (int v : {r.x, r.y, r.width, r.height}) out.S16(v * int(kPixelScale));
    }
    if (move.mColor) out.S32(*move.mColor);
    if (move.mCel) out.S16(*move.mCel);
}

void WriteFrame(KamBytes& out, const KamFrameRecord& frame) {
    // An empty frame is just this one zero byte, and mStop is carried by its bit alone.
    int flags = 0;
    if (!frame.mRemoves.empty()) flags |= FRAME_REMOVES;
    if (!frame.mAdds.empty()) flags |= FRAME_ADDS;
    if (!frame.mMoves.empty()) flags |= FRAME_MOVES;
    if (frame.mLabel) flags |= FRAME_LABEL;
    if (frame.mStop) flags |= FRAME_STOP;
    if (!frame.mCommands.empty()) flags |= FRAME_COMMANDS;
    out.U8(flags);
    if (!frame.mRemoves.empty()) {
        out.Count(int(frame.mRemoves.size()));
        for (int id : frame.mRemoves) {
            // Removes have no flags word, so kRemoveLongId itself serves as the marker for a
            // 32-bit id; an id equal to it must therefore be written long.
            if (id >= kRemoveLongId) {
                out.S16(kRemoveLongId);
                out.S32(id);
            } else {
                out.S16(id);
            }
        }
    }
    if (!frame.mAdds.empty()) {
        out.Count(int(frame.mAdds.size()));
        for (const KamAdd& add : frame.mAdds) WriteAdd(out, add);
    }
    if (!frame.mMoves.empty()) {
        out.Count(int(frame.mMoves.size()));
        for (const KamMove& move : frame.mMoves) WriteMove(out, move);
    }
    if (frame.mLabel) out.String(*frame.mLabel);
    if (!frame.mCommands.empty()) {
        out.U8(int(frame.mCommands.size())); // one byte, no escape
        for (const auto& [word, param] : frame.mCommands) {
            out.String(word);
            out.String(param);
        }
    }
}

void WriteSprite(KamBytes& out, const KamSpriteRecord& sprite, int version) {
    const int frameCount = int(sprite.mFrames.size());
    if (version >= 4) {
        out.String(sprite.mName);
        out.Fixed32(sprite.mFrameRate, kMatrixScale);
    }
    out.S16(frameCount);
    if (version >= 5) {
        out.S16(sprite.mWorkAreaStart);
        // The default of -1 is resolved against the actual frames: 10 frames give 9.
        out.S16(sprite.mWorkAreaDuration == -1 ? frameCount - 1 : sprite.mWorkAreaDuration);
    }
    for (const KamFrameRecord& frame : sprite.mFrames) WriteFrame(out, frame);
}

void WriteImage(KamBytes& out, const KamImageRecord& image, int version) {
    out.String(image.mName);
    if (version >= 4) {
        out.S16(image.mOrigWidth);
        out.S16(image.mOrigHeight);
    }
    // The angle and the matrix are alternatives in the same place, so a version 1 file drops the
    // matrix and later ones drop the angle.
    if (version == 1) {
        out.Fixed16(image.mAngle, kAngleScale);
    } else {
        for (float m : {image.m00, image.m01, image.m10, image.m11}) out.Fixed32(m, kImageMatrixScale);
    }
    out.Fixed16(image.mX, kPixelScale);
    out.Fixed16(image.mY, kPixelScale);
}

} // namespace

std::string WriteKam(const KamFile& file) {
    KamBytes out;
    out.S32(kMagic);
    out.S32(file.mVersion);
    out.U8(file.mFrameRate);
    const TRect<int>& r = file.mRect;
    for (int v : {r.x, r.y, r.width, r.height}) out.S16(v * int(kPixelScale));
    out.S16(int(file.mImages.size()));
    for (const KamImageRecord& image : file.mImages) WriteImage(out, image, file.mVersion);
    out.S16(int(file.mSprites.size()));
    for (const KamSpriteRecord& sprite : file.mSprites) WriteSprite(out, sprite, file.mVersion);
    // From version 4 on this byte tells whether a main sprite follows. Earlier versions have no
    // such byte, so a missing main sprite is written as a default record, which comes down to a
    // 16-bit frame count of 0.
    if (file.mVersion >= 4) out.U8(file.mMainSprite ? 1 : 0);
    if (file.mMainSprite)
        WriteSprite(out, *file.mMainSprite, file.mVersion);
    else if (file.mVersion < 4)
        WriteSprite(out, KamSpriteRecord(), file.mVersion);
    return out.mBytes;
}

std::string QuoteModText(const std::string& text) {
    std::string quoted = "\"";
    for (char ch : text) {
        // The escape goes before the character, so a"b becomes "a\"b" with its outer quotes.
        if (ch == '\\' || ch == '"') quoted += '\\';
        quoted += ch;
    }
    return quoted + '"';
}

void KelAnimModWriter::Line(const std::string& word, const std::vector<std::string>& params) {
    mText += word;
    for (const std::string& param : params) mText += ' ' + param;
    mText += '\n';
}

KelAnimModWriter& KelAnimModWriter::SetKamFile(const std::string& file) {
    Line("SetKamFile", {QuoteModText(file)});
    return *this;
}

KelAnimModWriter& KelAnimModWriter::Remap(const std::string& pattern, const std::string& replacement) {
    Line("Remap", {QuoteModText(pattern), QuoteModText(replacement)});
    return *this;
}

KelAnimModWriter& KelAnimModWriter::Colorize(const std::string& imagePattern, const std::vector<int>& rgba) {
    std::string list = "(";
    // The list is passed on without quotes: {255, 0, 128} becomes (255, 0, 128).
    for (size_t i = 0; i < rgba.size(); ++i) list += (i ? ", " : "") + std::to_string(rgba[i]);
    Line("Colorize", {QuoteModText(imagePattern), list + ")"});
    return *this;
}

KelAnimModWriter& KelAnimModWriter::HueShift(const std::string& imagePattern, int delta) {
    Line("HueShift", {QuoteModText(imagePattern), std::to_string(delta)});
    return *this;
}

KelAnimModWriter& KelAnimModWriter::SetParam(const std::string& commandPattern, int index, const std::string& value) {
    // The index goes inside the quotes with the pattern: Play with index 1 gives "Play[1]", and
    // index 0 is still written.
    const std::string target = index < 0 ? commandPattern : commandPattern + "[" + std::to_string(index) + "]";
    Line("SetParam", {QuoteModText(target), QuoteModText(value)});
    return *this;
}

} // namespace Vilo
