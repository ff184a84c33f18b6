#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/Rect.h"

// Writers of the animation player's two file kinds: binary ".kam"
// animations and their text mod files. The ".kam" writer encodes what it is
// given without judging it, so it also makes the damaged files that the
// reader must refuse.
namespace Vilo {

// One image-table record. Version 1 files store the angle, later ones the
// 2x2 matrix.
struct KamImageRecord {
    std::string mName;
    int mOrigWidth = -1; // authored size, versions 4 and later
    int mOrigHeight = -1;
    float mAngle = 0; // radians, version 1
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float mX = 0, mY = 0; // pixels
};

// Adds an object to the frame's set of placed objects.
struct KamAdd {
    int mId = 0;
    int mResNum = 0; // sprite-table index for a sprite, else image-table index
    bool mIsSprite = false;
    bool mIsAdditive = false;
    int mPreloadFrames = 0;           // written when not 0
    std::optional<std::string> mName; // instance name
    float mTimeScale = 1.0f;          // written when not 1
};

// Places an already placed object anew.
struct KamMove {
    enum class Shape { Translation, Rotation, Matrix };

    int mId = 0;
    Shape mShape = Shape::Translation;
    float mAngle = 0; // radians, for Rotation
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1; // for Matrix
    float mX = 0, mY = 0; // pixels
    bool mLongTranslation = false;
    std::optional<TRect<int>> mSrcRect; // pixels
    std::optional<uint32_t> mColor;     // 0xAARRGGBB
    std::optional<int> mCel;
};

struct KamFrameRecord {
    std::vector<int> mRemoves;
    std::vector<KamAdd> mAdds;
    std::vector<KamMove> mMoves;
    std::optional<std::string> mLabel;
    bool mStop = false;
    std::vector<std::pair<std::string, std::string>> mCommands; // word, parameter
};

struct KamSpriteRecord {
    std::string mName;       // versions 4 and later
    float mFrameRate = 30;   // versions 4 and later
    int mWorkAreaStart = 0;  // version 5
    int mWorkAreaDuration = -1; // version 5; -1 writes frame count - 1
    std::vector<KamFrameRecord> mFrames;
};

struct KamFile {
    int mVersion = 5;
    int mFrameRate = 30; // the header's byte
    TRect<int> mRect;    // pixels
    std::vector<KamImageRecord> mImages;
    std::vector<KamSpriteRecord> mSprites;
    std::optional<KamSpriteRecord> mMainSprite; // always written before version 4
};

// The bytes of a ".kam" file.
std::string WriteKam(const KamFile& file);

// Builds the text of an animation mod file, one command per line; every
// text parameter is quoted.
class KelAnimModWriter {
public:
    KelAnimModWriter& SetKamFile(const std::string& file);
    KelAnimModWriter& Remap(const std::string& pattern, const std::string& replacement);
    // Three values tint with full alpha, a fourth is the alpha.
    KelAnimModWriter& Colorize(const std::string& imagePattern, const std::vector<int>& rgba);
    KelAnimModWriter& HueShift(const std::string& imagePattern, int delta);
    // index below 0 writes the pattern alone ("all matching commands").
    KelAnimModWriter& SetParam(const std::string& commandPattern, int index, const std::string& value);

    const std::string& Text() const { return mText; }

private:
    void Line(const std::string& word, const std::vector<std::string>& params);

    std::string mText;
};

// text in double quotes, with backslashes and quotes escaped.
std::string QuoteModText(const std::string& text);

} // namespace Vilo
