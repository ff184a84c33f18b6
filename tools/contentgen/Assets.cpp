#include "tools/contentgen/Assets.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "framework/anim/KelAnimWriter.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/render/KelFXFormat.h"
#include "tools/contentgen/Paint.h"

namespace contentgen {

namespace {

using namespace Vilo;

PIValue Curve(std::initializer_list<std::pair<float, float>> keys)
{
    PIValue value;
    for (auto [time, v] : keys)
        value.mValuePointVector.push_back(PIValuePoint{time, v});
    return value;
}

PIValue Constant(float v) { return Curve({{0, v}}); }

PIValue2D At(float x, float y)
{
    PIValue2D path;
    path.mValuePoint2DVector.push_back(PIValuePoint2D{0, TPoint<float>(x, y)});
    return path;
}

uint32_t Argb(const Rgba& c)
{
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// A particle type: a burst of soft dots that grow, fade and fall a little,
// coloured from the hue to white.
PIParticleDef Particles(const std::string& name, float hue, float number)
{
    PIParticleDef type;
    type.mName = name;
    type.mValues[0] = Constant(0.8f);                                  // life
    type.mValues[1] = Curve({{0, number}, {12, number}, {15, 0}});     // a burst that ends
    type.mValues[2] = Constant(12);                                    // size
    type.mValues[3] = Constant(60);                                    // velocity
    type.mValues[4] = Constant(5);                                     // weight
    type.mValues[8] = Constant(0.3f);                                  // life variation
    type.mValues[11] = Constant(40);                                   // velocity variation
    type.mValues[16] = Curve({{0, 0.4f}, {0.3f, 1.0f}, {1, 0.2f}});   // size over life
    type.mValues[17] = Curve({{0, 1}, {1, 0.3f}});                     // velocity over life
    type.mValues[18] = Constant(1);
    type.mValues[19] = Constant(1);
    type.mValues[22] = Constant(1);   // visibility
    type.mValues[23] = Constant(12);  // size y
    type.mValues[25] = Constant(1);   // size y over life
    type.mValues[27] = Constant(360); // emission range
    type.mAdditive = true;
    for (auto [t, c] : {std::pair{0.0f, Hsv(hue, 0.8f, 1)}, {0.5f, Hsv(hue + 30, 0.4f, 1)}, {1.0f, Rgba{1, 1, 1, 1}}})
        type.mColor.mInterpolatorPointVector.push_back(PIInterpolatorPoint{Argb(c), t});
    for (auto [t, a] : {std::pair{0.0f, 0u}, {0.1f, 255u}, {0.7f, 200u}, {1.0f, 0u}})
        type.mAlpha.mInterpolatorPointVector.push_back(PIInterpolatorPoint{a, t});
    return type;
}

PIEmitterInstanceDef Placed(const std::string& name, int emitter, bool shape)
{
    PIEmitterInstanceDef placed;
    placed.mName = name;
    placed.mEmitterIdx = emitter;
    placed.mPosition = At(64, 64);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17})
        placed.mValues[i] = Constant(1);
    placed.mValues[13] = Constant(1); // active
    if (shape) {
        // A path of three points along which the bars' sparks are emitted.
        placed.mEmitterGeom = PI_GEOM_PATH;
        placed.mNumberOfPoints = 3;
        for (float x : {-40.0f, 0.0f, 40.0f})
            placed.mPoints.push_back(At(x, 0));
    }
    return placed;
}

} // namespace

std::string FragmentShader(const std::string& shader)
{
    const std::string head = "precision mediump float;\n"
                             "varying vec4 xlat_varying_COLOR0;\n"
                             "varying vec4 xlat_varying_TEXCOORD0;\n"
                             "uniform sampler2D Tex0;\n";
    if (shader == "grayscale")
        // Mixes each texel towards its weighted grey by Params.w.
        return head + "uniform vec4 Params;\n"
                      "void main() {\n"
                      "  vec4 c = texture2D(Tex0, xlat_varying_TEXCOORD0.xy) * xlat_varying_COLOR0;\n"
                      "  float grey = dot(c.rgb, Params.xyz);\n"
                      "  gl_FragColor = vec4(mix(c.rgb, vec3(grey), Params.w), c.a);\n"
                      "}\n";
    if (shader == "sun")
        // The texel is a normal map; the light direction comes in the vertex colour.
        return head + "void main() {\n"
                      "  vec4 n = texture2D(Tex0, xlat_varying_TEXCOORD0.xy);\n"
                      "  vec3 light = normalize(xlat_varying_COLOR0.rgb * 2.0 - 1.0);\n"
                      "  float lit = max(dot(normalize(n.rgb * 2.0 - 1.0), light), 0.0);\n"
                      "  gl_FragColor = vec4(vec3(lit), n.a * xlat_varying_COLOR0.a);\n"
                      "}\n";
    return head + "void main() {\n"
                  "  gl_FragColor = texture2D(Tex0, xlat_varying_TEXCOORD0.xy) * xlat_varying_COLOR0;\n"
                  "}\n";
}

std::vector<unsigned char> RenderEffectBytes(const Resource& res)
{
    KelFXFormat::KelFXTechnique technique;
    technique.name = "Default";
    KelFXFormat::KelFXPass pass;
    pass.fragmentShader = FragmentShader(res.mSource.Get("shader", "plain"));
    technique.passes.push_back(pass);
    return KelFXFormat::Write({technique});
}

ParticleLayout ParticleLayoutOf(const std::string& name)
{
    static const char* const kColours[] = {"Red", "White", "Green", "Yellow", "Purple", "Orange", "Blue"};
    if (name == "PIEFFECT_STARGEM")
        return {{"Main", "Top"}, {{"Sparks"}, {"Stars", "Glow"}}};
    if (name == "PIEFFECT_MULTIPLIER") {
        ParticleLayout layout{{"Main"}, {{"Sparks"}}};
        for (const char* colour : kColours) {
            layout.mLayers.push_back(colour);
            layout.mEmitters.push_back({std::string(colour) + "Sparks"});
        }
        return layout;
    }
    if (name == "PIEFFECT_BUTTERFLY_CREATE")
        return {{"Main"}, {{"Burst", "Dust", "Glow"}}};
    if (name.rfind("PIEFFECT_LEVELBAR", 0) == 0 || name == "PIEFFECT_COUNTDOWNBAR")
        return {{"Bar", "Glow"}, {{"Sparks"}, {"Glow"}}};
    if (name.rfind("PIEFFECT_QUEST_DIG_COLLECT", 0) == 0)
        return {{"Trail", "Collect"}, {{"Trail"}, {"Bling"}}};
    return {{"Main"}, {{"Sparks"}}};
}

std::vector<uint8_t> ParticleEffectBytes(const Resource& res)
{
    PIEffectFile file;
    file.mNotes = "Rand: " + std::to_string(HashName(res.mName) % 100000);
    file.mFrameRate = 30;
    file.mLastFrame = 60;
    file.mWidth = 128;
    file.mHeight = 128;
    PIEffectFile::Texture texture;
    texture.mName = "dot";
    texture.mImageFile = "dot"; // beside the effect; an image record of its group
    file.mTextures.push_back(texture);
    const ParticleLayout layout = ParticleLayoutOf(res.mName);
    const float hue = float(HashName(res.mName) % 360);
    for (size_t l = 0; l < layout.mLayers.size(); ++l) {
        PILayerDef layer;
        layer.mName = layout.mLayers[l];
        for (size_t e = 0; e < layout.mEmitters[l].size(); ++e) {
            PIEmitter emitter;
            emitter.mName = layout.mEmitters[l][e];
            emitter.mParticleDefVector.push_back(Particles(emitter.mName, hue + float(l * 50 + e * 20), 120));
            file.mEmitters.push_back(emitter);
            const bool shape = e == 0 && l == 0 && layout.mLayers[0] == "Bar";
            layer.mEmitterInstanceDefVector.push_back(
                Placed(layout.mEmitters[l][e], int(file.mEmitters.size() - 1), shape));
        }
        file.mLayers.push_back(layer);
    }
    return WritePIEffect(file);
}

std::vector<std::string> AnimationLabels(const std::string& name)
{
    static const std::map<std::string, std::vector<std::string>> kLabels = {
        {"KELANIM_FLAMEGEMCREATION",
         {"Creation_Below Gem_Horizontal", "Creation_Above Gem", "smear vertical", "smear horizontal"}},
        {"KELANIM_ANIMS_LIGHTNINGUI",
         {"unpowered", "powered1", "pulse1", "pulse2", "pulse3", "pulse4", "pulse5", "energize", "death", "dead"}},
        {"KELANIM_ANIMS_GEM_MEGA",
         {"unpowered", "powered1", "pulse1", "pulse2", "pulse3", "pulse4", "pulse5", "energize", "death", "dead"}},
        {"KELANIM_ANIMS_SPIDER", {"IDLE", "DROP", "WALK", "GRAB"}},
        {"KELANIM_ANIMS_LARGE_SPIDER", {"IDLE", "DROP", "WALK", "GRAB"}},
        {"KELANIM_ANIMS_COLUMN1", {"idle", "crack", "crush", "crush2D"}},
        {"KELANIM_ANIMS_COLUMN2", {"idle", "crack", "crush", "crush2D"}},
        {"KELANIM_ANIMS_FROSTPANIC", {"blue", "panicfast"}},
        {"KELANIM_ANIMS_DRILL", {"IDLE", "PREDILL", "DRILL", "DEATH"}},
    };
    auto it = kLabels.find(name);
    return it != kLabels.end() ? it->second : std::vector<std::string>{"idle"};
}

namespace {

// The alpha of one frame (0 to 19) of a Lightning interface state: dark
// unpowered, brighter with each pulse level and pulsing, a flash at the
// energize, fading out at the death.
float LightningStateAlpha(const std::string& state, int frame, bool gem)
{
    const float t = float(frame) / 19;
    if (state == "unpowered")
        return gem ? 0.5f : 0;
    if (state == "powered1")
        return gem ? 1 : 0.15f;
    if (state.rfind("pulse", 0) == 0) {
        const float level = float(state.back() - '0');
        const float pulse = 0.5f + 0.5f * std::sin(t * 6.2831853f);
        return gem ? 1 : std::min(1.0f, 0.12f * level + 0.12f * pulse);
    }
    if (state == "energize")
        return gem ? 1 : 1 - 0.7f * t;
    if (state == "death")
        return (gem ? 1.0f : 0.3f) * (1 - t);
    return 0; // dead
}

// The Lightning interface animations show one image of their own, moved
// into place and lit by the state of each labelled section: the
// interface's glow lies over the bonus frame (at 64, 500 of the 1536 art);
// the big gem stands on the control column's centre line, where the board
// translates it.
bool IsLightningAnimation(const std::string& name)
{
    return name == "KELANIM_ANIMS_LIGHTNINGUI" || name == "KELANIM_ANIMS_GEM_MEGA";
}

KamImageRecord LightningImage(bool gem)
{
    KamImageRecord image;
    image.mName = gem ? "gem" : "glow";
    image.mOrigWidth = gem ? 120 : 280;
    image.mOrigHeight = gem ? 120 : 220;
    return image;
}

KamMove LightningMove(bool gem, const std::string& state, int frame)
{
    KamMove move;
    move.mShape = KamMove::Shape::Matrix;
    move.m00 = move.m11 = gem ? 2.0f : 1.24f;
    move.mX = gem ? -170.0f : 66.0f;
    move.mY = gem ? 50.0f : 435.0f;
    const uint32_t alpha = uint32_t(std::clamp(LightningStateAlpha(state, frame, gem), 0.0f, 1.0f) * 255);
    move.mColor = alpha << 24 | 0xFFFFFFu;
    return move;
}

} // namespace

// A main sprite whose labelled sections each move a glowing image on a slow
// path; help animations hold three child sprites (a board, a hand, a glow);
// the Lightning interface animations show their own images.
std::string AnimationBytes(const Resource& res)
{
    const bool lightning = IsLightningAnimation(res.mName), gem = res.mName == "KELANIM_ANIMS_GEM_MEGA";
    KamFile file;
    file.mRect = lightning ? TRect<int>(0, 0, 1024, 1536) : TRect<int>(0, 0, 256, 256);
    KamImageRecord image; // "" is the built-in white pixel, scaled by the moves
    image.mOrigWidth = 1;
    image.mOrigHeight = 1;
    file.mImages.push_back(lightning ? LightningImage(gem) : image);

    const bool help = res.mName.rfind("KELANIM_HELP_", 0) == 0;
    KamSpriteRecord main;
    main.mName = "main";
    main.mFrameRate = 30;
    if (help) {
        for (int child = 0; child < 3; ++child) {
            KamSpriteRecord sprite;
            sprite.mName = "part" + std::to_string(child);
            sprite.mFrameRate = 30;
            for (int f = 0; f < 30; ++f) {
                KamFrameRecord frame;
                if (f == 0)
                    frame.mAdds.push_back(KamAdd{0, 0, false, child == 2, 0, std::nullopt, 1.0f});
                KamMove move;
                move.mId = 0;
                move.mShape = KamMove::Shape::Matrix;
                move.m00 = move.m11 = 16;
                move.mX = 40.0f * float(child) + float(f);
                move.mY = 100.0f + 20.0f * float(child);
                frame.mMoves.push_back(move);
                sprite.mFrames.push_back(frame);
            }
            file.mSprites.push_back(sprite);
        }
    }
    int frameIndex = 0;
    for (const std::string& label : AnimationLabels(res.mName)) {
        for (int f = 0; f < 20; ++f, ++frameIndex) {
            KamFrameRecord frame;
            if (f == 0)
                frame.mLabel = label;
            if (frameIndex == 0) {
                frame.mAdds.push_back(KamAdd{0, 0, false, !gem, 0, std::string(gem ? "gem" : "glow"), 1.0f});
                for (int child = 0; help && child < 3; ++child)
                    frame.mAdds.push_back(KamAdd{1 + child, child, true, false, 0, std::nullopt, 1.0f});
            }
            KamMove move;
            move.mShape = KamMove::Shape::Matrix;
            move.m00 = move.m11 = 24 + float(f);
            move.mX = 128 + 40 * float(f) / 20;
            move.mY = 128 - 20 * float(f) / 20;
            move.mColor = 0xFFFFFFFFu;
            frame.mMoves.push_back(lightning ? LightningMove(gem, label, f) : move);
            main.mFrames.push_back(frame);
        }
    }
    file.mMainSprite = main;
    return WriteKam(file);
}

std::string BackdropBytes(const Resource& res)
{
    KamFile file;
    file.mRect = TRect<int>(0, 0, 2048, 1536);
    for (int layer = 1; layer <= 3; ++layer) {
        KamImageRecord image;
        image.mName = "layer" + std::to_string(layer);
        image.mOrigWidth = 512;
        image.mOrigHeight = 384;
        file.mImages.push_back(image);
    }
    KamSpriteRecord main;
    main.mName = "main";
    main.mFrameRate = 30;
    constexpr int kFrames = 240;
    for (int f = 0; f < kFrames; ++f) {
        KamFrameRecord frame;
        if (f == 0) {
            frame.mLabel = "Idle";
            for (int layer = 0; layer < 3; ++layer)
                frame.mAdds.push_back(KamAdd{layer, layer, false, false, 0, "layer" + std::to_string(layer + 1), 1.0f});
            frame.mCommands.emplace_back("PLAYSAMPLE", res.mSource.Get("sound"));
        }
        if (f == kFrames / 2)
            frame.mCommands.emplace_back("waitForScore", "");
        // Each layer drifts sideways and back; nearer layers further.
        const float phase = std::sin(float(f) / kFrames * 6.2831853f);
        for (int layer = 0; layer < 3; ++layer) {
            KamMove move;
            move.mId = layer;
            move.mShape = KamMove::Shape::Matrix;
            move.m00 = move.m11 = 4.2f; // 512 x 384 scaled past the 2048 x 1536 frame
            move.mX = -40 + phase * 12 * float(layer);
            move.mY = -30;
            frame.mMoves.push_back(move);
        }
        main.mFrames.push_back(frame);
    }
    file.mMainSprite = main;
    return WriteKam(file);
}

} // namespace contentgen
