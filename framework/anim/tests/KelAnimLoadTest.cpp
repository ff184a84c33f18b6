/*
 * Writes animation files, loads them and inspects the definitions that result, without drawing.
 * Most tests start from SimpleFile, change its record before writing or patch the finished bytes,
 * and then load the file. Good files are checked for how their fields arrive in each format
 * version. Bad ones must give an error text and leave no definition behind, and the same object
 * must be able to load again afterwards.
 */
#include <cmath>
#include <functional>

#include "framework/anim/tests/KelAnimTestKit.h"

namespace kelanimtest {
namespace {

using KelAnimLoadTest = KelAnimTest;

// A file of one white-pixel image and a main sprite of two frames that
// places the image.
KamFile SimpleFile(int version) {
    KamFile file;
    file.mVersion = version;
    file.mRect = TRect<int>(0, 0, 100, 50);
    // A default image record needs no file on disk, which keeps these tests free of image files
    // except where image names are the subject.
    file.mImages.push_back(KamImageRecord());
    KamSpriteRecord main = Sprite("main", 2);
    main.mFrames[0].mAdds.push_back(AddImage(0, 0, "dot"));
    main.mFrames[1].mMoves.push_back(MoveTo(0, 5, 6));
    file.mMainSprite = main;
    return file;
}

// Stores the low byte first and accepts negative and unsigned values alike, since only the low 16
// bits are kept: -21 becomes EB FF and 65535 becomes FF FF.
void PatchS16(std::string& bytes, size_t at, int value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// The four-byte form of the same order, so -1 becomes four FF bytes.
void PatchS32(std::string& bytes, size_t at, int64_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

TEST_F(KelAnimLoadTest, AcceptsVersionsZeroToFiveAndRefusesOthers) {
    for (int version = 0; version <= 5; ++version) {
        WriteKam("anims/v.kam", SimpleFile(version));
        KelAnim anim(1, nullptr);
        ASSERT_TRUE(anim.LoadFile("anims/v.kam", false)) << version << ": " << anim.mError;
        EXPECT_EQ(anim.mVersion, version);
        ASSERT_NE(anim.mMainAnimDef->mMainSpriteDef, nullptr);
        EXPECT_EQ(anim.mMainAnimDef->mMainSpriteDef->mFrames.size(), 2u);
    }

    // The damage is done to the bytes of a valid version 5 file, so the patched field is the only
    // possible cause of the error. The version is the four bytes at offset 4, and 6 and -1 are the
    // nearest values outside the accepted range.
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* error;
    } cases[] = {
        {"version 6", [](std::string& b) { PatchS32(b, 4, 6); }, "Invalid version"},
        {"version -1", [](std::string& b) { PatchS32(b, 4, -1); }, "Invalid version"},
        {"magic", [](std::string& b) { b[0] = 0x55; }, "Invalid header"},
    };
    for (const auto& c : cases) {
        std::string bytes = Vilo::WriteKam(SimpleFile(5));
        c.damage(bytes);
        roots.WriteContent("anims/bad.kam", bytes);
        KelAnim anim(1, nullptr);
        EXPECT_FALSE(anim.LoadFile("anims/bad.kam", false)) << c.what;
        // The whole text is compared here. Errors found further into a file carry its path as well
        // and are matched by parts in RefusesDamagedAndHostileFiles.
        EXPECT_EQ(anim.mError, c.error) << c.what;
        EXPECT_FALSE(anim.mLoaded);
        EXPECT_EQ(anim.mMainAnimDef, nullptr) << "a failed load leaves the animation empty";
    }

    KelAnim anim(1, nullptr);
    EXPECT_FALSE(anim.LoadFile("anims/none.kam", false));
    EXPECT_EQ(anim.mError, "Unable to load file: anims/none.kam");
    // Uses the same object whose load has just failed, so nothing from the failed attempt may
    // block or spoil the next one.
    WriteKam("anims/v.kam", SimpleFile(5));
    EXPECT_TRUE(anim.LoadFile("anims/v.kam", false)) << "a failed load leaves nothing behind";
}

TEST_F(KelAnimLoadTest, HeaderRectangleUsesIntegerTwentieths) {
    // The rectangle is four 16-bit values from offset 9 on, in twentieths of a pixel. Division
    // drops the fraction toward zero: -21 / 20 is -1, not -2. The width is read unsigned, so 65535
    // / 20 gives 3276, where a signed reading would make it 0. The height is left as written.
    std::string bytes = Vilo::WriteKam(SimpleFile(5));
    PatchS16(bytes, 9, -21);    // x
    PatchS16(bytes, 13, 65535); // width, unsigned
    roots.WriteContent("anims/r.kam", bytes);
    auto anim = Load("anims/r.kam");
    EXPECT_EQ(anim->mAnimRect.x, -1);
    EXPECT_EQ(anim->mAnimRect.width, 3276);
    EXPECT_EQ(anim->mAnimRect.height, 50);
}

TEST_F(KelAnimLoadTest, ReadsCountAndIdEscapes) {
    KamFile file = SimpleFile(5);
    KamSpriteRecord& main = *file.mMainSprite;
    main.mFrames[0].mAdds.clear();
    // Together with the two adds below this makes 302, more than a one-byte count can hold. Ids
    // 2000 and 5000 are far above a byte too, and the 255 commands further down are exactly the
    // largest value of one.
    for (int id = 0; id < 300; ++id) main.mFrames[0].mAdds.push_back(AddImage(id, 0));
    main.mFrames[0].mAdds.push_back(AddImage(2000, 0));
    main.mFrames[0].mAdds.push_back(AddImage(5000, 0, "far"));
    main.mFrames[1].mMoves = {MoveTo(2000, 3, 4)};
    main.mFrames[1].mRemoves = {5000, 7};
    for (int i = 0; i < 255; ++i) main.mFrames[1].mCommands.emplace_back("cmd" + std::to_string(i), "p");
    WriteKam("anims/e.kam", file);

    auto anim = Load("anims/e.kam");
    const KASpriteDef& sprite = *anim->mMainAnimDef->mMainSpriteDef;
    const auto& first = sprite.mFrames[0].mFrameObjectPosVector;
    ASSERT_EQ(first.size(), 302u);
    EXPECT_EQ(first[300]->mData->mObjectNum, 2000);
    EXPECT_EQ(first[301]->mData->mObjectNum, 5000);
    EXPECT_STREQ(first[301]->mData->mName, "far");
    // The definitions are indexed by object id, so the highest id decides the size, 5000 + 1,
    // although only 302 ids are in use.
    EXPECT_EQ(sprite.mObjectDefVector.size(), 5001u);

    const auto& second = sprite.mFrames[1].mFrameObjectPosVector;
    // Frame 1 starts from the 302 placements of frame 0 and loses ids 7 and 5000. The list closes
    // the gap, so index 7 now holds id 8; an index is not an id.
    ASSERT_EQ(second.size(), 300u);
    EXPECT_EQ(second[6]->mData->mObjectNum, 6);
    EXPECT_EQ(second[7]->mData->mObjectNum, 8);
    EXPECT_EQ(second.back()->mData->mObjectNum, 2000);
    EXPECT_FLOAT_EQ(second.back()->mTransform.m02, 3);
    EXPECT_FLOAT_EQ(second.back()->mTransform.m12, 4);
    // Both frames refer to the very same placement. A change made through one frame would show in
    // the other.
    EXPECT_EQ(second[0], first[0]) << "an unmoved object keeps its placement";
    EXPECT_EQ(sprite.mFrames[1].mCommandVector.size(), 255u);
}

TEST_F(KelAnimLoadTest, SpriteFramesAndWorkArea) {
    KamFile file = SimpleFile(4);
    file.mSprites = {Sprite("empty", 0), Sprite("five", 5)};
    WriteKam("anims/w4.kam", file);
    auto anim = Load("anims/w4.kam");
    // This reference points into the first animation, which is destroyed when anim is assigned
    // again below. The later checks go through anim anew for that reason.
    const auto& sprites = anim->mMainAnimDef->mSpriteDefVector;
    EXPECT_EQ(sprites[0].mFrames.size(), 1u) << "a sprite without frames gets one empty frame";
    // Before version 5 the work area spans the timeline: it starts at 0 and lasts frames - 1, so 4
    // for five frames and 0 for the single empty one.
    EXPECT_EQ(sprites[0].mWorkAreaDuration, 0);
    EXPECT_EQ(sprites[1].mWorkAreaStart, 0);
    EXPECT_EQ(sprites[1].mWorkAreaDuration, 4);
    EXPECT_FLOAT_EQ(sprites[1].mAnimRate, 100);
    EXPECT_EQ(anim->FindSpriteDef("FIVE"), &sprites[1]);
    EXPECT_EQ(anim->FindSpriteDef("six"), nullptr);

    file.mVersion = 5;
    file.mSprites[1].mWorkAreaStart = 2;
    // Start 2 plus 10 would end at frame 12, but the last frame is 4, so 4 - 2 = 2 remains.
    file.mSprites[1].mWorkAreaDuration = 10;
    file.mSprites[0].mWorkAreaStart = -3; // outside the timeline
    WriteKam("anims/w5.kam", file);
    anim = Load("anims/w5.kam");
    EXPECT_EQ(anim->mMainAnimDef->mSpriteDefVector[1].mWorkAreaStart, 2);
    EXPECT_EQ(anim->mMainAnimDef->mSpriteDefVector[1].mWorkAreaDuration, 2) << "clamped to the last frame";
    EXPECT_EQ(anim->mMainAnimDef->mSpriteDefVector[0].mWorkAreaStart, 0);
    EXPECT_EQ(anim->mMainAnimDef->mSpriteDefVector[0].mWorkAreaDuration, 0);

    // Version 3 gives its sprites neither a name nor a rate of their own. The name stays null, so
    // code that reads it has to expect that, and the rate is the 24 set in the header.
    file.mVersion = 3;
    file.mFrameRate = 24;
    WriteKam("anims/w3.kam", file);
    anim = Load("anims/w3.kam");
    EXPECT_EQ(anim->mMainAnimDef->mSpriteDefVector[1].mName, nullptr);
    EXPECT_FLOAT_EQ(anim->mMainAnimDef->mSpriteDefVector[1].mAnimRate, 24) << "the header's rate before version 4";
}

TEST_F(KelAnimLoadTest, ImageNamesGiveDrawModeGridAndFiles) {
    WritePng("anims/red.png", 4, 4, Argb(255, 0, 0));
    WritePng("anims/images/blue.png", 6, 2, Argb(0, 0, 255));
    WritePng("anims/grid.png", 8, 4, Argb(0, 255, 0));
    KamFile file = SimpleFile(5);
    // In order: two spellings of the additive prefix, one of them followed by a blank; a grid of 4
    // columns and 2 rows; a list of two files; an empty name, which gives one white pixel; and a
    // plain name. The prefix and the grid must be gone from the stored name.
    const char* names[] = {"(add)red.png", "ADD$ red.png", "grid[4,2].png", "red.png,blue.png", "", "red.png"};
    file.mImages.clear();
    for (const char* name : names) {
        KamImageRecord image;
        image.mName = name;
        file.mImages.push_back(image);
    }
    file.mImages[5].mOrigWidth = 10; // authored larger than the file
    file.mImages[5].mOrigHeight = 4;
    file.mImages[5].mX = 1;
    WriteKam("anims/names.kam", file);

    auto anim = Load("anims/names.kam");
    const auto& images = anim->mImageVector;
    ASSERT_EQ(images.size(), 6u);
    EXPECT_EQ(images[0].mDrawMode, 1);
    EXPECT_EQ(images[0].mImageName, "red.png");
    EXPECT_EQ(images[1].mDrawMode, 1);
    EXPECT_EQ(images[1].mImageName, "red.png");
    // The cast yields the image pointers, so this compares identity and not pixels. Changing the
    // pixels of one would change the other.
    EXPECT_EQ(images[0].mImages[0].operator MemoryImage*(), images[1].mImages[0].operator MemoryImage*())
        << "one shared image";
    EXPECT_EQ(images[2].mDrawMode, 0);
    EXPECT_EQ(images[2].mImageName, "grid.png");
    EXPECT_EQ(images[2].mCols, 4);
    EXPECT_EQ(images[2].mRows, 2);
    ASSERT_EQ(images[2].mChunks.size(), 8u);
    // Cels are numbered row by row, so cel 5 of the 4 x 2 grid is column 1, row 1. It is 8 / 4 = 2
    // pixels wide and starts at 1/4 across and 1/2 down.
    EXPECT_FLOAT_EQ(images[2].mChunks[5].mWidth, 2);
    EXPECT_FLOAT_EQ(images[2].mChunks[5].mU0, 0.25f);
    EXPECT_FLOAT_EQ(images[2].mChunks[5].mV0, 0.5f);
    ASSERT_EQ(images[3].mImages.size(), 2u);
    // The name in the file has no folder, and blue.png exists only in the images folder next to
    // the animation.
    EXPECT_EQ(images[3].mImages[1]->GetWidth(), 6) << "found through the images folder";
    ASSERT_EQ(images[4].mImages.size(), 1u);
    MemoryImage* white = images[4].mImages[0];
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->GetWidth(), 1);
    EXPECT_EQ(white->GetBits()[0], 0xFFFFFFFFu);
    // The stored offset of 1 is kept and half of the missing width is added: 1 + 3 = 4. The
    // heights agree, so nothing is added there.
    EXPECT_FLOAT_EQ(images[5].mTransform.m02, 1 + (10 - 4) / 2.0f) << "centred in its authored size";
    EXPECT_FLOAT_EQ(images[5].mTransform.m12, 0);
    EXPECT_FALSE(anim->mMainAnimDef->mHasTextureChunks) << "no image lives in an atlas";

    file.mImages = {KamImageRecord()};
    file.mImages[0].mName = "nothere.png";
    WriteKam("anims/missing.kam", file);
    KelAnim missing(1, nullptr);
    EXPECT_FALSE(missing.LoadFile("anims/missing.kam", false));
    EXPECT_EQ(missing.mError, "Unable to load image: nothere.png (nothere.png)");
}

TEST_F(KelAnimLoadTest, VersionDifferencesInTransforms) {
    KamFile file = SimpleFile(1);
    // The record carries an angle and a matrix at once, and the version decides which of them ends
    // up in the file. The angle is a quarter turn, so version 1 gives m00 = 0 and m10 = 1, while
    // the others keep m00 = 1 and the m01 of 0.5 set in the loop.
    file.mImages[0].mAngle = 1.5708f;
    KamMove turn = MoveTo(0, 0, 0);
    turn.mShape = KamMove::Shape::Rotation;
    turn.mAngle = 0.5f;
    file.mMainSprite->mFrames[1].mMoves = {turn};
    for (int version : {0, 1, 2, 3}) {
        file.mVersion = version;
        file.mImages[0].m01 = 0.5f;
        WriteKam("anims/t.kam", file);
        auto anim = Load("anims/t.kam");
        const KATransform& image = anim->mImageVector[0].mTransform;
        if (version == 1) {
            EXPECT_NEAR(image.m00, 0, 1e-3);
            EXPECT_NEAR(image.m10, 1, 1e-3) << "version 1 stores an angle";
        } else {
            EXPECT_FLOAT_EQ(image.m00, 1);
            EXPECT_FLOAT_EQ(image.m01, 0.5f) << "other versions store the matrix";
        }
        const KATransform& move = anim->mMainAnimDef->mMainSpriteDef->mFrames[1].mFrameObjectPosVector[0]->mTransform;
        // The sine of 0.5 is about 0.479, so m10 is -0.479 for version 2 and +0.479 for the other
        // three.
        EXPECT_NEAR(move.m10, (version == 2 ? -1 : 1) * std::sin(0.5f), 1e-4) << "version 2 turns the other way";
        // Opposite signs of the same size are what makes the matrix a pure rotation, whichever way
        // it turns.
        EXPECT_NEAR(move.m01, -move.m10, 1e-6);
    }
}

TEST_F(KelAnimLoadTest, LabelsKeepTheirFirstFrameAndPlacementsKnowJumps) {
    KamFile file = SimpleFile(5);
    KamSpriteRecord main = Sprite("main", 6);
    // Steps of 10 pixels, with one leap of 980 between frames 2 and 3.
    const float xs[] = {0, 10, 20, 1000, 1010, 1020};
    main.mFrames[0].mAdds = {AddImage(0, 0)};
    for (int i = 0; i < 6; ++i) main.mFrames[size_t(i)].mMoves = {MoveTo(0, xs[i], 0)};
    main.mFrames[1].mLabel = "walk";
    main.mFrames[4].mLabel = "WALK";
    main.mFrames[5].mLabel = "End";
    file.mMainSprite = main;
    WriteKam("anims/l.kam", file);

    auto anim = Load("anims/l.kam");
    const KASpriteDef& sprite = *anim->mMainAnimDef->mMainSpriteDef;
    // Labels are compared without regard to case, so "walk" in frame 1 and "WALK" in frame 4 are
    // the same label, and the earlier frame is kept. An unknown label gives -1, which is no valid
    // frame.
    EXPECT_EQ(sprite.GetLabelFrame("Walk"), 1);
    EXPECT_EQ(sprite.GetLabelFrame("end"), 5);
    EXPECT_EQ(sprite.GetLabelFrame("run"), -1);
    // The flag on a placement speaks about the way to the following frame: frame 1 leads from 10
    // to 20 and may be smoothed, while frame 2 leads from 20 to 1000.
    EXPECT_TRUE(sprite.mFrames[1].mFrameObjectPosVector[0]->mMayInterpolate);
    EXPECT_FALSE(sprite.mFrames[2].mFrameObjectPosVector[0]->mMayInterpolate) << "frame 2 to 3 jumps";
}

TEST_F(KelAnimLoadTest, NameWithoutExtensionFallsBackToModFile) {
    WriteKam("anims/base.kam", SimpleFile(5));
    // No walk.kam is written, so the bare name "anims/walk" can only be satisfied by this text
    // file. The animation it names is looked up in the mod file's own folder, as the next check
    // shows.
    roots.WriteContent("anims/walk.txt", KelAnimModWriter().SetKamFile("base.kam").Text());
    auto anim = Load("anims/walk");
    EXPECT_EQ(anim->mLoadedKamFile, "anims/base.kam");

    // The extension is in capitals, so the second load below also shows that the type is
    // recognised whatever its case.
    WriteKam("anims.v2/run.KAM", SimpleFile(5));
    KelAnim dotted(1, nullptr);
    EXPECT_FALSE(dotted.LoadFile("anims.v2/run", false)) << "the last '.' lies in the folder name";
    EXPECT_TRUE(dotted.LoadFile("anims.v2/run.KAM", false)) << dotted.mError;
}

// Damaged and hostile files fail with an error and leave the animation empty.
TEST_F(KelAnimLoadTest, RefusesDamagedAndHostileFiles) {
    const struct {
        const char* what;
        std::function<void(KamFile&)> edit;
        const char* error; // part of the expected error
    } cases[] = {
        {"huge object id", [](KamFile& f) { f.mMainSprite->mFrames[0].mAdds[0].mId = 0x7FFFFFFF; }, "object id"},
        {"negative object id", [](KamFile& f) { f.mMainSprite->mFrames[0].mAdds[0].mId = -5; }, "object id"},
        {"image index", [](KamFile& f) { f.mMainSprite->mFrames[0].mAdds[0].mResNum = 7; }, "resource index"},
        {"sprite index", [](KamFile& f) { f.mMainSprite->mFrames[0].mAdds = {AddSprite(0, 3)}; }, "resource index"},
        {"move of an unplaced object", [](KamFile& f) { f.mMainSprite->mFrames[1].mMoves[0].mId = 9; }, "not placed"},
        {"remove of an unplaced object", [](KamFile& f) { f.mMainSprite->mFrames[1].mRemoves = {3000}; },
         "not placed"},
        {"zero time scale", [](KamFile& f) { f.mMainSprite->mFrames[0].mAdds[0].mTimeScale = 0; }, "time scale"},
        {"negative preload", [](KamFile& f) { f.mMainSprite->mFrames[0].mAdds[0].mPreloadFrames = -4; }, "preload"},
        {"huge cel grid", [](KamFile& f) { f.mImages[0].mName = "x[100000,100000].png"; }, "cel grid"},
        {"self-nesting sprite",
         [](KamFile& f) {
             // The sprite places itself, while the main sprite does not place it at all. The check
             // therefore covers the sprite table and not just what can be reached from the main
             // sprite.
             f.mSprites = {Sprite("loop", 1)};
             f.mSprites[0].mFrames[0].mAdds = {AddSprite(0, 0)};
         },
         "contains itself"},
        {"deep nesting",
         [](KamFile& f) {
             // Builds a chain in which s0 places s1, s1 places s2 and so on to s79. There is no
             // cycle, so depth alone must cause the refusal. The previous sprite is linked only
             // once its successor exists, so the indices are valid.
             for (int i = 0; i < 80; ++i) {
                 f.mSprites.push_back(Sprite("s" + std::to_string(i), 1));
                 if (i > 0) f.mSprites[size_t(i - 1)].mFrames[0].mAdds = {AddSprite(0, i)};
             }
         },
         "nested"},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so edits do not add up.
        KamFile file = SimpleFile(5);
        c.edit(file);
        WriteKam("anims/bad.kam", file);
        KelAnim anim(1, nullptr);
        EXPECT_FALSE(anim.LoadFile("anims/bad.kam", false)) << c.what;
        EXPECT_NE(anim.mError.find(c.error), std::string::npos) << c.what << ": " << anim.mError;
        EXPECT_NE(anim.mError.find("anims/bad.kam"), std::string::npos) << c.what << ": " << anim.mError;
        EXPECT_EQ(anim.mMainAnimDef, nullptr) << c.what;
    }

    // Count fields larger than the file, and negative counts.
    const struct {
        const char* what;
        size_t at;
        int value;
    } counts[] = {{"image count", 17, 30000}, {"negative image count", 17, -2}};
    for (const auto& c : counts) {
        std::string bytes = Vilo::WriteKam(SimpleFile(5));
        // Offset 17 is the image count, right after the four rectangle values. The file really
        // holds one image, so neither 30000 nor -2 can be met by the bytes that follow.
        PatchS16(bytes, c.at, c.value);
        roots.WriteContent("anims/count.kam", bytes);
        KelAnim anim(1, nullptr);
        EXPECT_FALSE(anim.LoadFile("anims/count.kam", false)) << c.what;
        EXPECT_NE(anim.mError.find("anims/count.kam"), std::string::npos) << c.what << ": " << anim.mError;
    }
}

TEST_F(KelAnimLoadTest, EveryTruncationOfAFileFails) {
    KamFile file = SimpleFile(5);
    file.mSprites = {Sprite("child", 2)};
    file.mSprites[0].mFrames[0].mAdds = {AddImage(0, 0, "dot")};
    file.mSprites[0].mFrames[1].mCommands = {{"playsample", "boom"}};
    KamSpriteRecord& main = *file.mMainSprite;
    main.mFrames[0].mAdds.push_back(AddSprite(1, 0, "kid"));
    // This move uses the optional parts together: matrix, long translation, source rectangle,
    // colour and cel. Cuts at successive lengths thus fall inside these fields as well.
    KamMove full = MoveTo(1, 1, 2);
    full.mShape = KamMove::Shape::Matrix;
    full.mLongTranslation = true;
    full.mSrcRect = TRect<int>(0, 0, 1, 1);
    full.mColor = 0x80FF0000;
    full.mCel = 0;
    main.mFrames[1].mMoves.push_back(full);
    main.mFrames[1].mLabel = "end";
    main.mFrames[1].mStop = true;
    const std::string bytes = Vilo::WriteKam(file);
    roots.WriteContent("anims/full.kam", bytes);
    // The complete file has to load first. Otherwise the failures below could come from a bad
    // record and would say nothing about the cut.
    ASSERT_TRUE(KelAnim(1, nullptr).LoadFile("anims/full.kam", false));

    // Runs from the empty file to the file short of its last byte. Since even that last cut must
    // fail, the loader may not treat missing data at the end as optional.
    for (size_t length = 0; length < bytes.size(); ++length) {
        roots.WriteContent("anims/cut.kam", bytes.substr(0, length));
        KelAnim anim(1, nullptr);
        EXPECT_FALSE(anim.LoadFile("anims/cut.kam", false)) << length;
        EXPECT_FALSE(anim.mError.empty()) << length;
        EXPECT_EQ(anim.mMainAnimDef, nullptr) << length;
    }
}

} // namespace
} // namespace kelanimtest
