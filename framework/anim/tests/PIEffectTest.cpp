#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/anim/DrawBatcher.h"
#include "framework/anim/tests/PIEffectTestKit.h"
#include "framework/foundation/MTRand.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"

namespace pitest {
namespace {

struct Snapshot {
    float x, y;
    uint32_t color;
    int age;
};

// Same positions and colours; ages the same up to what a saved life
// fraction (a float) keeps.
void ExpectSame(const std::vector<Snapshot>& a, const std::vector<Snapshot>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].color, b[i].color) << i;
        EXPECT_NEAR(a[i].age, b[i].age, 256) << i;
    }
}

// Every particle of the first emitter instance: where its transform puts
// it, the colour its life table gives, and its age.
std::vector<Snapshot> Particles(PIEffect& effect) {
    std::vector<Snapshot> out;
    PIEmitterInstance* instance = effect.GetLayer(0)->GetEmitter(0);
    for (PIParticleInstance* p = instance->mParticleGroup.mHead; p != nullptr; p = p->mNext) {
        effect.CalcParticleTransform(effect.GetLayer(0), instance, p->mEmitter, p->mParticleDef,
                                     &instance->mParticleGroup, p);
        uint32_t color = (p->mParticleDef->mLifeValueTable->mEntries[p->mAge / 67108863].mColor & p->mTintAlpha) |
                         p->mPickedColor;
        out.push_back({p->mTransform.tx, p->mTransform.ty, color, p->mAge});
    }
    return out;
}

// Particles that fly out in random directions with random start colours.
PIEffectFile SprayEffect() {
    PIEffectFile file = BasicEffect();
    PIParticleDef& type = file.mEmitters[0].mParticleDefVector[0];
    type.mValues[3] = Constant(50);   // velocity
    type.mValues[27] = Constant(360); // emission range
    type.mValues[11] = Constant(20);  // velocity variation
    type.mRandomStartColor = true;
    type.mColor.mInterpolatorPointVector = {{0xFFFF0000u, 0}, {0xFF0000FFu, 1}};
    return file;
}

// A 64 x 64 image, all opaque black.
void CreateBlack(MemoryImage& image) {
    image.Create(64, 64);
    std::fill(image.GetBits(), image.GetBits() + 64 * 64, 0xFF000000u);
}

TEST_F(EffectTest, WrittenEffectLoadsAndPlaysTheSameParticlesOnEveryRun) {
    std::vector<std::vector<Snapshot>> runs;
    for (int run = 0; run < 2; ++run) {
        PIEffect effect;
        ASSERT_TRUE(Load(effect, SprayEffect())) << effect.mError;
        EXPECT_EQ(effect.mRandSeeds, std::vector<int>{12345});
        for (int i = 0; i < 20; ++i) effect.Update();
        runs.push_back(Particles(effect));
    }
    ASSERT_EQ(runs[0].size(), 20u);
    ExpectSame(runs[0], runs[1]);
    EXPECT_EQ(runs[0][7].age, runs[1][7].age);
    // The spray really is random: positions and colours differ between particles.
    EXPECT_NE(runs[0][0].x, runs[0][1].x);
    EXPECT_NE(runs[0][0].color, runs[0][1].color);
}

TEST_F(EffectTest, DrawingIntoAMemoryImageGivesTheParticlesPixels) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, BasicEffect())) << effect.mError;
    effect.Update();
    MemoryImage image;
    CreateBlack(image);
    Graphics g(&image);
    effect.Draw(&g);
    auto pixel = [&](int x, int y) { return image.GetBits()[y * 64 + x]; };
    // Red up to the rasteriser's fixed-point rounding.
    auto red = [](uint32_t p) { return (p >> 24) == 0xFF && (p >> 16 & 0xFF) >= 250 && (p & 0xFFFF) == 0; };
    // One red particle of half size 4 centred on (32, 32).
    for (int y = 29; y <= 34; ++y)
        for (int x = 29; x <= 34; ++x) EXPECT_TRUE(red(pixel(x, y))) << x << "," << y << " " << std::hex << pixel(x, y);
    for (auto [x, y] : {std::pair{26, 32}, {38, 32}, {32, 26}, {32, 38}, {0, 0}})
        EXPECT_EQ(pixel(x, y), 0xFF000000u) << x << "," << y;

    // The effect transform moves the drawing; the batch offset is restored.
    std::fill(image.GetBits(), image.GetBits() + 64 * 64, 0xFF000000u);
    effect.mEffectTransform.m[0][2] = -20;
    effect.Draw(&g);
    EXPECT_TRUE(red(pixel(12, 32)));
    EXPECT_EQ(pixel(32, 32), 0xFF000000u);
    EXPECT_EQ(gDrawBatcher.mOffsetX, -0.5f);
}

// A shown deflector or force is outlined; points far outside the int range
// are drawn at its ends rather than converted out of range.
TEST_F(EffectTest, OutlinesOfFarAffectorsAreDrawnHeldToTheIntRange) {
    PIEffectFile file = BasicEffect();
    PIDeflector deflector;
    deflector.mVisible = true;
    deflector.mThickness = 1;
    deflector.mActive = Constant(1);
    deflector.mPosition = At(0, 0);
    deflector.mPoints = {At(8, 8), At(7e28f, -7e28f)};
    file.mLayers[0].mDeflectorVector.push_back(deflector);
    PIEffect effect;
    ASSERT_TRUE(Load(effect, file)) << effect.mError;
    effect.mDebugDraw = true;
    effect.Update();
    MemoryImage image;
    CreateBlack(image);
    Graphics g(&image);
    effect.Draw(&g);
    // The outline leaves its near end towards the far one, up and right.
    for (auto [x, y] : {std::pair{8, 7}, {12, 3}, {15, 0}})
        EXPECT_NE(image.GetBits()[y * 64 + x], 0xFF000000u) << x << "," << y;
    EXPECT_EQ(image.GetBits()[7 * 64 + 12], 0xFF000000u);
}

TEST_F(EffectTest, LayerTintScalesTheDrawnColour) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, BasicEffect())) << effect.mError;
    effect.Update();
    effect.GetLayer(0)->mColor = Color(255, 255, 255, 127);
    MemoryImage image;
    CreateBlack(image);
    Graphics g(&image);
    effect.Draw(&g);
    uint32_t p = image.GetBits()[32 * 64 + 32];
    // Half-transparent red over black: red half way (the tint's alpha taken
    // once), no green or blue.
    EXPECT_NEAR(int(p >> 16 & 0xFF), 128, 8);
    EXPECT_EQ(p & 0xFFFF, 0u);
}

// Effects take their seeds from the effects' generator: however often they
// start and whatever their content (a list of seeds or none, few particles
// or many), the common generator gives the game the same numbers; seeded
// alike, an effect without a seed list replays the same particles.
TEST_F(EffectTest, EffectsDrawNoNumbersFromTheCommonGenerator) {
    SRand(77);
    const unsigned long game[3] = {Rand(), Rand(), Rand()};
    PIEffectFile unlisted = BasicEffect();
    unlisted.mNotes = "";
    unlisted.mEmitters[0].mParticleDefVector[0].mValues[1] = Constant(600);
    std::vector<Snapshot> first;
    for (const PIEffectFile& file : {BasicEffect(), unlisted, unlisted}) {
        PIEffect effect;
        ASSERT_TRUE(Load(effect, file)) << effect.mError;
        SRand(77);
        SRandEffects(9);
        for (int start = 0; start < 5; ++start) {
            effect.ResetAnim();
            for (int update = 0; update < 3; ++update) effect.Update();
        }
        for (unsigned long number : game) EXPECT_EQ(Rand(), number);
        if (file.mNotes.empty() && first.empty()) {
            first = Particles(effect);
        } else if (file.mNotes.empty()) {
            ASSERT_FALSE(first.empty());
            ExpectSame(Particles(effect), first);
        }
    }
}

TEST_F(EffectTest, ParticlesLiveTheirLifeAndALifeOfZeroDiesOnTheSecondUpdate) {
    PIEffectFile file = BasicEffect();
    PIEffect effect;
    ASSERT_TRUE(Load(effect, file));
    for (int i = 0; i < 150; ++i) {
        effect.Update();
        MemoryImage image;
        image.Create(8, 8);
        Graphics g(&image);
        effect.Draw(&g); // plain groups are integrated (and aged) by the draw
    }
    // One particle per update, each living 100 updates.
    EXPECT_NEAR(effect.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 100, 1);

    file.mEmitters[0].mParticleDefVector[0].mValues[0] = Constant(0);
    PIEffect brief;
    ASSERT_TRUE(Load(brief, file, "fx/brief.kpf"));
    brief.GetLayer(0)->GetEmitter(0)->mParticleGroup.mHasAffectors = true; // integrate in Update
    brief.Update();
    PIParticleInstance* p = brief.GetLayer(0)->GetEmitter(0)->mParticleGroup.mHead;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mLifeFrac, 1.0f);
    EXPECT_EQ(p->mAgeStep, INT_MAX);
    brief.Update(); // ages the first particle past INT_MAX: it dies
    brief.Update();
    EXPECT_EQ(brief.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 1);
}

TEST_F(EffectTest, FirstUpdatesAdvanceTheTimelineAndPreRollRunsPasses) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, BasicEffect()));
    effect.Update();
    EXPECT_FLOAT_EQ(effect.mFramePos, 0.0001f);
    effect.Update();
    EXPECT_FLOAT_EQ(effect.mFramePos, 0.3001f);

    PIEffectFile file = BasicEffect();
    file.mPreRollFrames = 3;
    PIEffect rolled;
    ASSERT_TRUE(Load(rolled, file, "fx/roll.kpf"));
    rolled.Update();
    EXPECT_GE(rolled.mFramePos, 3.0f);
    EXPECT_EQ(rolled.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 11);
}

// The basic effect with its placed emitter over an area of points x rows,
// pre-rolled 768 frames.
PIEffectFile PreRolledArea(int points, int rows) {
    PIEffectFile file = BasicEffect();
    PIEmitterInstanceDef& placed = file.mLayers[0].mEmitterInstanceDefVector[0];
    placed.mEmitterGeom = PI_GEOM_AREA;
    placed.mNumberOfPoints = points;
    placed.mNumberOfRows = rows;
    file.mPreRollFrames = 768;
    return file;
}

// The passes of the first update that a pre-roll runs before its work
// passes the bound, given the work of pass k (from 1).
int PassesWithinWorkBound(const std::function<long long(long long)>& passWork) {
    long long work = 0;
    int passes = 0;
    do {
        work += passWork(++passes);
    } while (work <= PIEffect::kMaxUpdateWork && passes <= PIEffect::kMaxExtraPasses);
    return passes;
}

// An area emitter of 3 x 6,000,000 points owes millions of particles a pass,
// and a pre-roll of 768 frames would run 2,560 passes: every pass spawns
// only its bound, and the pre-roll stops once the work of its passes (each
// one, plus its spawns, plus its members times one plus the layer's
// deflector segments) passes the bound. Spawns that a mask drops count too.
TEST_F(EffectTest, PreRollStopsOnceItsCountedWorkPassesTheBound) {
    constexpr long long kSpawns = PIEffect::kMaxSpawnsPerPass;
    struct Case {
        const char* mName;
        int mDeflectorPoints;
        bool mMasked;
        long long mMemberWork; // of one member; 0: a mask drops every spawn
    };
    for (const Case& c : {Case{"plain", 0, false, 1}, Case{"deflected", 9, false, 9}, Case{"masked", 0, true, 0}}) {
        SCOPED_TRACE(c.mName);
        PIEffectFile file = PreRolledArea(3, 6000000);
        if (c.mDeflectorPoints > 0) {
            PIDeflector deflector;
            deflector.mPosition = At(0, 0);
            for (int i = 0; i < c.mDeflectorPoints; ++i) deflector.mPoints.push_back(At(float(i * 10), 500));
            file.mLayers[0].mDeflectorVector.push_back(deflector);
        }
        PIEffect effect;
        ASSERT_TRUE(Load(effect, file, "fx/area.kpf")) << effect.mError;
        MemoryImage mask;
        mask.Create(1, 1);
        mask.GetBits()[0] = 0; // transparent: no spawn survives
        if (c.mMasked) effect.GetLayer(0)->GetEmitter(0)->mMaskImage = &mask;
        effect.Update();

        // Pass k spawns kSpawns and holds k x kSpawns (the particles live 100 updates).
        const int expected =
            PassesWithinWorkBound([&](long long k) { return 1 + kSpawns + k * kSpawns * c.mMemberWork; });
        const int passes = 1 + int(std::lround((effect.mFramePos - 0.0001f) / 0.3f));
        EXPECT_EQ(passes, expected);
        EXPECT_GT(passes, 1) << "the pre-roll ran passes";
        const int held = c.mMasked ? 0 : expected * PIEffect::kMaxSpawnsPerPass;
        EXPECT_EQ(effect.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, held);
        effect.mFramePos = 800; // past the pre-roll, before the last frame: one pass an update
        effect.Update();
        EXPECT_EQ(effect.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount,
                  c.mMasked ? 0 : held + PIEffect::kMaxSpawnsPerPass);
    }
}

TEST_F(EffectTest, LoweredBoundsHoldAndPassToADuplicate) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, PreRolledArea(30, 30), "fx/area.kpf")) << effect.mError;
    effect.mMaxLiveMembers = 100;
    effect.mMaxExtraPasses = 4;
    std::unique_ptr<PIEffect> copy(effect.Duplicate());
    effect.Update();
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 100);
    EXPECT_LT(effect.mFramePos, 2.0f) << "four extra passes at most";

    EXPECT_EQ(copy->mMaxLiveMembers, 100);
    copy->mMaxExtraPasses = PIEffect::kMaxExtraPasses;
    copy->mMaxUpdateWork = 350; // passes spawning and then holding 100 members stop at the third
    copy->Update();
    EXPECT_EQ(copy->GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 100);
    EXPECT_LT(copy->mFramePos, 2.0f);
}

TEST_F(EffectTest, StateSavedAndLoadedIntoADuplicateRestoresEveryParticle) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, SprayEffect()));
    Buffer atStart;
    ASSERT_TRUE(effect.SaveState(atStart, false));
    for (int i = 0; i < 30; ++i) effect.Update();
    MemoryImage image;
    image.Create(8, 8);
    Graphics g(&image);
    effect.Draw(&g); // integrates the step the last update left pending
    Buffer buffer;
    ASSERT_TRUE(effect.SaveState(buffer, false));
    buffer.WriteLong(0x5EED);

    std::unique_ptr<PIEffect> copy(effect.Duplicate());
    EXPECT_EQ(effect.mDef->mRefCount, 2);
    EXPECT_EQ(copy->mFramePos, 0.0f);
    ASSERT_TRUE(copy->LoadState(buffer, false));
    EXPECT_EQ(buffer.ReadLong(), 0x5EED);
    EXPECT_EQ(copy->mFramePos, effect.mFramePos);
    ExpectSame(Particles(*copy), Particles(effect));
    // Both go on alike: the generator's state travelled too.
    effect.Update();
    copy->Update();
    ExpectSame(Particles(*copy), Particles(effect));

    // A state at frame 0 holds no emitter blocks and is read to its end.
    atStart.WriteLong(0x5EED);
    ASSERT_TRUE(copy->LoadState(atStart, false));
    EXPECT_EQ(atStart.ReadLong(), 0x5EED);
    EXPECT_EQ(copy->GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 0);
}

// An update leaves the last step of its plain particles to the next draw: a
// state saved before that draw holds the step, and the loaded copy goes on
// where the effect goes on.
TEST_F(EffectTest, AStateSavedBeforeTheDrawHoldsTheLastUpdatesStep) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, BasicEffect()));
    for (int i = 0; i < 30; ++i) effect.Update();
    Buffer buffer;
    ASSERT_TRUE(effect.SaveState(buffer, false));
    std::unique_ptr<PIEffect> copy(effect.Duplicate());
    ASSERT_TRUE(copy->LoadState(buffer, false));
    for (int i = 0; i < 3; ++i) {
        effect.Update();
        copy->Update();
    }
    MemoryImage image;
    image.Create(8, 8);
    Graphics g(&image);
    effect.Draw(&g);
    copy->Draw(&g);
    ASSERT_GT(Particles(effect).size(), 0u);
    ExpectSame(Particles(*copy), Particles(effect));
}

// A pass leaves less than one particle owed, so a saved state that owes a
// billion is held to one; a number variation that asks for a billion a
// second spawns one pass's bound.
TEST_F(EffectTest, LoadedStateSpawnsNoMoreThanOnePassMay) {
    struct Case {
        const char* mWhat;
        float mOwed;
        float mNumberVariation;
        int mMostSpawned;
    };
    for (const Case& c : {Case{"owed", 1e9f, 0, 2}, Case{"number variation", 0, 1e9f, PIEffect::kMaxSpawnsPerPass}}) {
        SCOPED_TRACE(c.mWhat);
        PIEffect effect;
        ASSERT_TRUE(Load(effect, BasicEffect())); // one particle an update, living 100 updates
        for (int i = 0; i < 10; ++i) effect.Update();
        PIParticleDefInstance& emission = effect.GetLayer(0)->GetEmitter(0)->mParticleDefInstances[0];
        emission.mEmitAccum = c.mOwed;
        emission.mNumberVar = c.mNumberVariation;
        emission.mPassCount = 1; // the variation holds for the next pass
        Buffer saved;
        ASSERT_TRUE(effect.SaveState(saved, false));

        std::unique_ptr<PIEffect> copy(effect.Duplicate());
        ASSERT_TRUE(copy->LoadState(saved, false));
        const int loaded = copy->GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount;
        EXPECT_EQ(loaded, 10);
        copy->Update();
        const int spawned = copy->GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount - loaded;
        EXPECT_GE(spawned, 1);
        EXPECT_LE(spawned, c.mMostSpawned);
    }
}

TEST_F(EffectTest, StateOfAnotherFileOrWithBadContentIsSkippedWhole) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, SprayEffect()));
    for (int i = 0; i < 10; ++i) effect.Update();
    Buffer saved;
    ASSERT_TRUE(effect.SaveState(saved, false));
    const std::vector<unsigned char> good = saved.mData;

    struct Case {
        const char* what;
        size_t at;
        std::vector<unsigned char> bytes;
    };
    const size_t nameLength = effect.mFileName.size();
    const size_t checksumAt = 4 + 2 + 2 + nameLength;
    const size_t blockAt = checksumAt + 4 + 4 + 2 + MTRand::kSerializedSize + 1 + 72;
    const size_t countAt = blockAt + 3 + 16; // after the flags and one emission state
    const Case cases[] = {
        {"checksum", checksumAt, {0x01, 0x02, 0x03, 0x04}},
        {"particle count beyond the record", countAt + 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"negative free-emitter count", countAt, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"particle type index", countAt + 8, {0x09, 0x00}},
        {"not-a-number position", countAt + 10 + 16, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x7F}},
    };
    for (const Case& c : cases) {
        Buffer buffer;
        std::vector<unsigned char> bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.at));
        for (unsigned char b : {0xED, 0x5E, 0x00, 0x00}) bytes.push_back(b); // what follows the record
        buffer.SetData(bytes.data(), int(bytes.size()));
        buffer.SeekFront();
        PIEffect other;
        ASSERT_TRUE(Load(other, SprayEffect()));
        EXPECT_FALSE(other.LoadState(buffer, false)) << c.what;
        EXPECT_EQ(buffer.ReadLong(), 0x5EED) << c.what;
        EXPECT_EQ(other.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 0) << c.what;
    }
}

TEST_F(EffectTest, SavedStateOfTheLargestLengthFailsWithoutOverflow) {
    Buffer buffer;
    buffer.WriteLong(0x7FFFFFFF); // its end lies past what an int can hold
    buffer.SeekFront();
    PIEffect effect;
    EXPECT_FALSE(effect.LoadState(buffer, false));
    EXPECT_EQ(buffer.GetBytesAvailable(), 0);
}

TEST_F(EffectTest, SavedStateNamesOnlyFilesInsideTheContentFolder) {
    roots.WriteContent("../outside.kpf", Bytes(WritePIEffect(BasicEffect())));
    for (const char* name : {"../outside.kpf", "/etc/passwd", "fx\\..\\..\\outside.kpf", "C:\\fx.kpf", ""}) {
        Buffer buffer;
        buffer.WriteLong(2 + 2 + int(std::string(name).size()) + 4 + 4);
        buffer.WriteShort(1);
        buffer.WriteString(name);
        buffer.WriteLong(0);
        buffer.WriteFloat(0);
        PIEffect effect;
        EXPECT_FALSE(effect.LoadState(buffer, false)) << name;
        EXPECT_FALSE(effect.mLoaded) << name;
        EXPECT_TRUE(effect.mFileName.empty()) << name;
    }
    // A content path is loaded when the effect is not.
    PIEffect source;
    ASSERT_TRUE(Load(source, BasicEffect()));
    Buffer buffer;
    ASSERT_TRUE(source.SaveState(buffer, false));
    PIEffect effect;
    EXPECT_TRUE(effect.LoadState(buffer, false)) << effect.mError;
    EXPECT_TRUE(effect.mLoaded);
}

TEST_F(EffectTest, StartStateOfTheFileReplacesTheFirstUpdate) {
    PIEffect source;
    ASSERT_TRUE(Load(source, SprayEffect()));
    for (int i = 0; i < 5; ++i) source.Update();
    Buffer state;
    ASSERT_TRUE(source.SaveState(state, true));
    PIEffectFile file = SprayEffect();
    file.mStartState.assign(state.GetDataPtr(), state.GetDataPtr() + state.GetDataLen());
    PIEffect effect;
    ASSERT_TRUE(Load(effect, file, "fx/started.KPF")) << effect.mError;
    effect.Update();
    EXPECT_EQ(effect.mFramePos, source.mFramePos);
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter(0)->mParticleGroup.mCount, 5);

    file.mVersion = 0; // no start state: the buffer is cleared
    ASSERT_TRUE(Load(effect, file, "fx/v0.kpf"));
    EXPECT_EQ(effect.mStartState.GetDataLen(), 0);
}

TEST_F(EffectTest, TruncatedCorruptAndHostileFilesFailNamingTheFile) {
    // Two placed emitters in the layer: a cut inside the first leaves the
    // second unread, and nothing of either may stay behind.
    PIEffectFile twoPlaced = SprayEffect();
    twoPlaced.mLayers[0].mEmitterInstanceDefVector.push_back(twoPlaced.mLayers[0].mEmitterInstanceDefVector[0]);
    const std::vector<uint8_t> good = WritePIEffect(twoPlaced);
    for (size_t length = 0; length < good.size(); ++length) {
        WriteFile("fx/cut.kpf", Bytes(std::vector<uint8_t>(good.begin(), good.begin() + long(length))));
        PIEffect effect;
        ASSERT_FALSE(effect.LoadEffect("fx/cut.kpf")) << length;
        ASSERT_NE(effect.mError.find("fx/cut.kpf"), std::string::npos) << length << ": " << effect.mError;
        ASSERT_TRUE(effect.mLayerVector.empty()) << length;
        effect.Update();
    }

    struct Case {
        const char* what;
        std::function<void(PIEffectFile&)> change;
    };
    const Case cases[] = {
        {"texture index", [](PIEffectFile& f) { f.mEmitters[0].mParticleDefVector[0].mTextureIdx = 7; }},
        {"emitter index", [](PIEffectFile& f) { f.mLayers[0].mEmitterInstanceDefVector[0].mEmitterIdx = -1; }},
        {"sub-emitter reference", [](PIEffectFile& f) {
             f.mLayers[0].mEmitterInstanceDefVector[0].mFreeEmitterIndices = {3};
         }},
        {"start state size", [](PIEffectFile& f) { f.mStartState.assign(4, 0); }},
    };
    for (const Case& c : cases) {
        PIEffectFile file = SprayEffect();
        c.change(file);
        std::vector<uint8_t> bytes = WritePIEffect(file);
        if (std::string(c.what) == "start state size") bytes[bytes.size() - 5] = 0x7F; // claims ~2 GB
        WriteFile("fx/bad.kpf", Bytes(bytes));
        PIEffect effect;
        EXPECT_FALSE(effect.LoadEffect("fx/bad.kpf")) << c.what;
        EXPECT_NE(effect.mError.find("fx/bad.kpf"), std::string::npos) << c.what << ": " << effect.mError;
        effect.Update();
        Buffer state;
        EXPECT_FALSE(effect.SaveState(state, false));
        EXPECT_EQ(state.GetDataLen(), 0);
    }

    // Counts that claim more records than the file holds, in every count field:
    // each 16-bit word set to 0x7FFF or to -1 (alternately) loads or fails, never crashes.
    for (size_t at = 0; at + 1 < good.size(); ++at) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = 0xFF;
        bytes[at + 1] = at % 2 == 0 ? 0x7F : 0xFF;
        WriteFile("fx/fuzz.kpf", Bytes(bytes));
        PIEffect effect;
        if (!effect.LoadEffect("fx/fuzz.kpf")) {
            EXPECT_FALSE(effect.mError.empty());
        }
        effect.Update();
    }

    PIEffect missing;
    EXPECT_FALSE(missing.LoadEffect("fx/none.kpf"));
    EXPECT_EQ(missing.mError, "Unable to open file: fx/none.kpf");
}

TEST_F(EffectTest, OlderTaggedFormLoadsItsOwnPixelsAndSubEmitterReferences) {
    PIEffectFile file = BasicEffect();
    file.mVersioned = false;
    PIEffectFile::Cel cel;
    cel.mWidth = 2;
    cel.mHeight = 2;
    cel.mBitsPerPixel = 8;
    cel.mBits = {0x10000000u, 0x20000000u, 0x30000000u, 0x40000000u};
    file.mTextures[0].mCels = {cel};
    file.mEmitters.push_back(file.mEmitters[0]); // a free emitter type named by reference
    file.mEmitters[1].mName = "free";
    file.mLayers[0].mEmitterInstanceDefVector[0].mFreeEmitterIndices = {1};
    PIEffect effect;
    ASSERT_TRUE(Load(effect, file, "fx/old.pfx")) << effect.mError;
    EXPECT_FALSE(effect.mIsKpf);
    ASSERT_EQ(effect.mDef->mEmitterVector.size(), 2u);
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter(0)->mEmitterInstanceDef->mFreeEmitterIndices, std::vector<int>{1});
    MemoryImage* image = effect.mDef->mTextureVector[0]->mImageVector.at(0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBits()[3], 0x40FFFFFFu);

    // A wrong class tag is named.
    std::vector<uint8_t> bytes = WritePIEffect(file);
    std::string text = Bytes(bytes);
    text.replace(text.find("CLayer"), 6, "CLayeX");
    WriteFile("fx/tag.pfx", text);
    PIEffect tagged;
    EXPECT_FALSE(tagged.LoadEffect("fx/tag.pfx"));
    EXPECT_EQ(tagged.mError, "Expected 'CLayer'");
}

TEST_F(EffectTest, UnusedTypesArePrunedAndNotesParsed) {
    PIEffectFile file = BasicEffect();
    file.mEmitters.insert(file.mEmitters.begin(), file.mEmitters[0]); // type 0 now unused
    file.mEmitters[0].mName = "unused";
    file.mLayers[0].mEmitterInstanceDefVector[0].mEmitterIdx = 1;
    file.mNotes = "Rand: 5, 7,9\n  EmitAfter: yes \nFlag\nKey :v\n\n";
    PIEffect effect;
    ASSERT_TRUE(Load(effect, file)) << effect.mError;
    ASSERT_EQ(effect.mDef->mEmitterVector.size(), 1u);
    EXPECT_EQ(effect.mDef->mEmitterVector[0]->mName, "emitter");
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter(0)->mEmitterInstanceDef->mEmitterIdx, 0);
    EXPECT_EQ(effect.mRandSeeds, (std::vector<int>{5, 7, 9}));
    EXPECT_TRUE(effect.mEmitAfterTimeline);
    EXPECT_EQ(effect.GetNotesParam("flag", "d"), "");
    EXPECT_EQ(effect.GetNotesParam("Key", "d"), "d");
    EXPECT_EQ(effect.GetLayer(""), effect.GetLayer(0));
    EXPECT_EQ(effect.GetLayer(1), nullptr);
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter("spot"), effect.GetLayer(0)->GetEmitter(0));
    EXPECT_EQ(effect.GetLayer(0)->GetEmitter(-1), nullptr);
}

TEST_F(EffectTest, LoadingIntoAnEffectSharingItsDefinitionLeavesTheDuplicateAlone) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, BasicEffect()));
    std::unique_ptr<PIEffect> copy(effect.Duplicate());
    PIEffectDef* shared = copy->mDef;
    PIEffectFile other = BasicEffect();
    other.mLayers.push_back(other.mLayers[0]);
    ASSERT_TRUE(Load(effect, other, "fx/two.kpf"));
    EXPECT_NE(effect.mDef, shared);
    EXPECT_EQ(shared->mRefCount, 1);
    EXPECT_EQ(shared->mLayerDefVector.size(), 1u);
    EXPECT_EQ(effect.mLayerVector.size(), 2u);
}

TEST_F(EffectTest, ImagesAreWrittenOnlyBesideTheDestinationName) {
    PIEffect effect;
    ASSERT_TRUE(Load(effect, BasicEffect()));
    const std::string folder = roots.Data() + "/out";
    std::filesystem::create_directories(folder);
    effect.mDestFileName = folder + "/fx.kpf";
    DeviceImage* dot = effect.mDef->mTextureVector[0]->mImageStrip;
    std::string written = effect.WriteImage("../../escaped", 3, dot, nullptr);
    EXPECT_EQ(written.find('/'), std::string::npos);
    EXPECT_TRUE(std::ifstream(folder + "/" + written + ".png").good()) << written;
    EXPECT_FALSE(std::ifstream(roots.Data() + "/escaped.png").good());
}

TEST_F(EffectTest, AreaGeometrySpreadsSerialsOverItsGrid) {
    PIEffectFile file = BasicEffect();
    PIEmitterInstanceDef& placed = file.mLayers[0].mEmitterInstanceDefVector[0];
    placed.mPosition = At(0, 0);
    placed.mEmitterGeom = PI_GEOM_AREA;
    placed.mNumberOfPoints = 3;
    placed.mNumberOfRows = 2;
    placed.mValues[15] = Constant(90);
    placed.mValues[16] = Constant(40);
    PIEffect effect;
    ASSERT_TRUE(Load(effect, file));
    PIParticleInstance p;
    const std::pair<int, TPoint<float>> expected[] = {{0, {-45, -20}}, {1, {0, -20}}, {2, {45, -20}},
                                                      {3, {-45, 20}},  {5, {45, 20}},  {6, {-45, -20}}};
    for (auto [serial, at] : expected) {
        p.mSerial = serial;
        TPoint<float> got = effect.GetGeomPos(effect.GetLayer(0)->GetEmitter(0), &p, nullptr, nullptr);
        EXPECT_FLOAT_EQ(got.x, at.x) << serial;
        EXPECT_FLOAT_EQ(got.y, at.y) << serial;
    }
    // A mask drops spawns on its transparent pixels (left column here), also
    // for an area of no width, whose positions all map to the left edge.
    MemoryImage mask;
    mask.Create(2, 2);
    std::copy_n(std::initializer_list<uint32_t>{0, 0xFF000000u, 0, 0xFF000000u}.begin(), 4, mask.GetBits());
    PIEmitterInstance* instance = effect.GetLayer(0)->GetEmitter(0);
    instance->mMaskImage = &mask;
    PIEmitterInstanceDef* def = instance->mEmitterInstanceDef;
    for (auto [serial, width, dropped] : {std::tuple{0, 90.0f, true}, {2, 90.0f, false}, {2, 0.0f, true}}) {
        def->mValues[15] = Constant(width);
        p.mSerial = serial;
        bool cancel = false;
        effect.GetGeomPos(instance, &p, nullptr, &cancel);
        EXPECT_EQ(cancel, dropped) << serial << " " << width;
    }
    instance->mMaskImage = static_cast<MemoryImage*>(nullptr);

    // Degenerate geometry (a path of one point, an area of no size) stays finite.
    def->mValues[15] = Constant(0);
    def->mEmitterGeom = PI_GEOM_PATH;
    def->mPoints = {At(5, 5)};
    TPoint<float> got = effect.GetGeomPos(effect.GetLayer(0)->GetEmitter(0), &p, nullptr, nullptr);
    EXPECT_EQ(got.x, 0);
}

TEST(ObjectPoolTest, AllocatesLastInFirstOutAndGrowsABlockAtATime) {
    struct Item {
        char bytes[1000];
    };
    ObjectPool<Item> pool;
    constexpr int n = 32768 / 1000;
    std::vector<Item*> items;
    for (int i = 0; i < n; ++i) items.push_back(pool.Alloc());
    EXPECT_EQ(pool.GetBlockCount(), 1);
    EXPECT_EQ(items[0] - items[n - 1], n - 1); // the first allocation is the block's last slot
    Item* next = pool.Alloc();
    EXPECT_EQ(pool.GetBlockCount(), 2);
    pool.Free(next);
    EXPECT_EQ(pool.Alloc(), next);
    pool.Free(next);
    for (Item* item : items) pool.Free(item);
    EXPECT_EQ(pool.GetLiveCount(), 0);

    // Over many blocks, freed slots come back from whichever block held them.
    std::vector<Item*> many;
    for (int i = 0; i < 40 * n; ++i) many.push_back(pool.Alloc());
    EXPECT_EQ(pool.GetBlockCount(), 40);
    for (size_t i = 0; i < many.size(); i += 7) pool.Free(many[i]);
    for (size_t i = many.size(); i-- > 0;)
        if (i % 7 == 0) {
            EXPECT_EQ(pool.Alloc(), many[i]) << i;
        }
    EXPECT_EQ(pool.GetLiveCount(), 40 * n);
}

} // namespace
} // namespace pitest
