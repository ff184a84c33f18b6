#include "tools/contentgen/Assets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "framework/anim/KelAnimWriter.h"
#include "framework/anim/PIEffectWriter.h"
#include "framework/render/KelFXFormat.h"
#include "tools/contentgen/BoxAnimation.h"
#include "tools/contentgen/HelpAnimations.h"
#include "tools/contentgen/Images.h"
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

// A particle type that sits on the gem: no speed, a steady count of
// `number` a second each living `life` seconds, `size` units across,
// turning `spin` degrees a second from a random angle, its colour from
// `from` to `to` and its alpha rising to `alpha` and falling again.
PIParticleDef Resting(const std::string& name, float number, float life, float size, float spin, const Rgba& from,
                      const Rgba& to, float alpha)
{
    PIParticleDef type = Particles(name, 0, number);
    type.mValues[0] = Constant(life);
    type.mValues[1] = Constant(number);
    type.mValues[2] = Constant(size);
    type.mValues[3] = Constant(0);
    type.mValues[4] = Constant(0);
    type.mValues[5] = Constant(spin);
    type.mValues[8] = Constant(0.2f * life);
    type.mValues[10] = Constant(0.15f * size);
    type.mValues[11] = Constant(0);
    type.mValues[13] = Constant(0.3f * spin);
    type.mValues[16] = Curve({{0, 0.7f}, {0.5f, 1.0f}, {1, 0.85f}});
    type.mValues[23] = Constant(size);
    type.mRandomInitAngle = true;
    type.mColor.mInterpolatorPointVector = {PIInterpolatorPoint{Argb(from), 0}, PIInterpolatorPoint{Argb(to), 1}};
    const uint32_t peak = uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255);
    type.mAlpha.mInterpolatorPointVector = {PIInterpolatorPoint{0, 0}, PIInterpolatorPoint{peak, 0.3f},
                                            PIInterpolatorPoint{peak, 0.6f}, PIInterpolatorPoint{0, 1}};
    return type;
}

// The star gem's particles by emitter, `colour` the gem colour of its
// layer (-1 for the layers shared by every colour): under the gem a halo of
// its colour ("Glow"), over it rays of white light turning ("Stars"), and
// small twinkles thrown out round it ("Sparks", "Flare").
PIParticleDef StarGemParticles(const std::string& emitter, int colour)
{
    const Rgba white{1, 1, 1, 1};
    if (emitter == "Glow")
        return Resting(emitter, 3, 1.2f, 175, 10, GemColour(colour, 1), GemColour(colour, 0.8f), 0.8f);
    if (emitter == "Stars")
        return Resting(emitter, 2, 1.6f, 165, 35, white, Mix(white, GemColour(colour, 1), 0.5f), 0.75f);
    if (emitter == "Flare")
        return Resting(emitter, 3, 0.8f, 70, -60, white, Rgba{1, 0.95f, 0.75f, 1}, 0.9f);
    PIParticleDef sparks = Particles(emitter, 50, 14);
    sparks.mValues[1] = Constant(14);
    sparks.mValues[2] = Constant(26);
    sparks.mValues[3] = Constant(70);
    sparks.mValues[4] = Constant(0);
    sparks.mValues[23] = Constant(26);
    sparks.mRandomInitAngle = true;
    return sparks;
}

// The effects the board binds to a piece: it draws them from the piece's
// centre, so their emitters stand at the effect's origin.
bool FollowsAPiece(const std::string& effect)
{
    for (const char* name : {"PIEFFECT_STARGEM", "PIEFFECT_HYPERCUBE", "PIEFFECT_MULTIPLIER", "PIEFFECT_BLASTGEM",
                             "PIEFFECT_BUTTERFLY", "PIEFFECT_BUTTERFLY_CREATE"})
        if (effect == name)
            return true;
    return false;
}

PIEmitterInstanceDef Placed(const std::string& name, int emitter, bool shape, bool centred)
{
    PIEmitterInstanceDef placed;
    placed.mName = name;
    placed.mEmitterIdx = emitter;
    placed.mPosition = centred ? At(0, 0) : At(64, 64);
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
    if (name == "PIEFFECT_STARGEM") {
        // Layer 0 shared, 1 to 7 one for each gem colour, then the one over the gem.
        ParticleLayout layout{{"Main"}, {{"Sparks"}}};
        for (const char* colour : kColours) {
            layout.mLayers.push_back(colour);
            layout.mEmitters.push_back({"Stars", "Glow"});
        }
        layout.mLayers.push_back("Top");
        layout.mEmitters.push_back({"Flare"});
        return layout;
    }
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
    const bool starGem = res.mName == "PIEFFECT_STARGEM";
    for (size_t l = 0; l < layout.mLayers.size(); ++l) {
        PILayerDef layer;
        layer.mName = layout.mLayers[l];
        for (size_t e = 0; e < layout.mEmitters[l].size(); ++e) {
            PIEmitter emitter;
            emitter.mName = layout.mEmitters[l][e];
            emitter.mParticleDefVector.push_back(
                starGem ? StarGemParticles(emitter.mName, l >= 1 && l <= 7 ? int(l) - 1 : 0)
                        : Particles(emitter.mName, hue + float(l * 50 + e * 20), 120));
            file.mEmitters.push_back(emitter);
            const bool shape = e == 0 && l == 0 && layout.mLayers[0] == "Bar";
            layer.mEmitterInstanceDefVector.push_back(
                Placed(layout.mEmitters[l][e], int(file.mEmitters.size() - 1), shape, FollowsAPiece(res.mName)));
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

// An ice column of one or two cells (82 pixels each). The board draws it
// from an origin 15 pixels left of its cells (a double column's at them) and
// 50 pixels (30) below the ice's height: the ice starts at that height and
// reaches far below, where the board clips it at its bottom edge.
std::string IceColumnBytes(int cells)
{
    const float left = cells == 1 ? 15 : 0, width = 82.0f * float(cells), top = cells == 1 ? -50 : -30;
    constexpr float kDepth = 760;
    const auto ice = [=](float alpha, float shrink, bool cracked) {
        const float x = left + width * shrink / 2, w = width * (1 - shrink);
        std::vector<KamMove> boxes = {
            Box(0, x + 2, top, w - 4, kDepth, WithAlpha(0x7FD3EC, 0.88f * alpha)),               // the ice
            Box(1, x + w * 0.3f, top + 10, w * 0.4f, kDepth, WithAlpha(0xC6F1FF, 0.7f * alpha)), // its clear core
            Box(2, x + 7, top + 5, 7, kDepth, WithAlpha(0xFFFFFF, 0.6f * alpha)),                // a bright edge
            Box(3, x + w - 13, top + 5, 4, kDepth, WithAlpha(0x2E6E9E, 0.5f * alpha)),           // the shaded edge
            Box(4, x, top, w, 9, WithAlpha(0xFFFFFF, 0.95f * alpha)),                            // the frosted top
        };
        if (cracked) {
            boxes.push_back(Box(5, x + w * 0.25f, top + 15, 3, 75, WithAlpha(0x1D4E7A, alpha), -0.5f));
            boxes.push_back(Box(6, x + w * 0.6f, top + 30, 3, 65, WithAlpha(0x1D4E7A, alpha), 0.6f));
        }
        return boxes;
    };
    BoxAnimation anim(7);
    anim.Section("idle", 2, [&](float) { return ice(1, 0, false); });
    anim.Section("crack", 2, [&](float) { return ice(1, 0, true); });
    // Crushed: the ice narrows and fades away.
    for (const char* crush : {"crush", "crush2D"})
        anim.Section(crush, 12, [&](float t) { return ice(1 - t, 0.6f * t, true); });
    return anim.Bytes(int(2 * (2 * left + width)), int(2 * kDepth));
}

// A colour of the style guide as a box's tint.
uint32_t Tint(const Rgba& c)
{
    const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// A bar of thickness t along the line from (ax, ay) to (bx, by), grown by
// `grow` on every side (its outline).
KamMove Bar(int id, float ax, float ay, float bx, float by, float t, float grow, uint32_t argb)
{
    const float angle = std::atan2(by - ay, bx - ax), c = std::cos(angle), sn = std::sin(angle);
    const float half = t / 2 + grow;
    return Box(id, ax - c * grow + sn * half, ay - sn * grow - c * half, std::hypot(bx - ax, by - ay) + 2 * grow,
               2 * half, argb, angle);
}

// A rounded body of radius r centred on (x, y): a square and a diamond laid
// over each other, an octagon.
void Octagon(std::vector<KamMove>& boxes, float x, float y, float r, uint32_t argb)
{
    const float side = r * 1.7f;
    boxes.push_back(Box(int(boxes.size()), x - side / 2, y - side / 2, side, side, argb));
    boxes.push_back(Box(int(boxes.size()), x, y - side * 0.7071f, side, side, argb, 0.7854f));
}

// The spider (and, three times its size, the large spider) hanging on its
// silver thread, its body's centre at (x, rest) from its origin: the small
// spider's 300 pixels down lie in the board's web. Drawn in the guide's
// manner: a round abdomen and head of the dark step of violet (hue 285),
// lit from the upper left with a light-step sheen and a white glint, inside
// an outline of the deep step at 90 %; eight jointed legs likewise outlined;
// red eyes with glints. "DROP" lets it down from above, "WALK" and "GRAB"
// move its legs; every label ends still.
std::string SpiderBytes(float scale, float x, float rest)
{
    const float r = 14 * scale;
    const uint32_t outline = Tint(Hsv(285, 0.6f, 0.16f, 0.9f)), body = Tint(Hsv(285, 0.7f, 0.38f)),
                   leg = Tint(Hsv(285, 0.6f, 0.3f)), sheen = Tint(Hsv(285, 0.35f, 0.96f, 0.45f)),
                   glint = Tint(Hsv(45, 0.08f, 0.98f, 0.85f)), eye = Tint(Hsv(356, 0.8f, 0.92f)),
                   thread = Tint(Hsv(220, 0.08f, 0.86f, 0.75f));
    const float line = 1.5f * scale;
    const auto spider = [=](float y, float legSwing, float reach) {
        std::vector<KamMove> boxes = {Box(0, x - scale, 0, 2 * scale, y - r, thread)};
        // Four legs a side, each from the body out and up to its knee, then
        // out and down to its foot; the left side mirrors the right. Outlines
        // first, so that the legs' fills join at the body.
        for (bool fill : {false, true})
            for (int i = 0; i < 4; ++i)
                for (float side : {-1.0f, 1.0f}) {
                    const float up = -0.75f + 0.42f * float(i) + legSwing * (i % 2 == 0 ? 1.0f : -1.0f);
                    const float down = up + 1.25f - 0.6f * reach;
                    const float hipX = x + side * r * 0.3f, hipY = y + r * 0.2f;
                    const float kneeX = hipX + side * std::cos(up) * 1.7f * r, kneeY = hipY + std::sin(up) * 1.7f * r;
                    const float footX = kneeX + side * std::cos(down) * (1.9f + reach) * r,
                                footY = kneeY + std::sin(down) * (1.9f + reach) * r;
                    const float grow = fill ? 0 : line, t = 2.6f * scale;
                    boxes.push_back(Bar(int(boxes.size()), hipX, hipY, kneeX, kneeY, t, grow, fill ? leg : outline));
                    boxes.push_back(Bar(int(boxes.size()), kneeX, kneeY, footX, footY, t * 0.8f, grow, fill ? leg : outline));
                }
        // The abdomen above, the head below, outlined, each with its sheen.
        Octagon(boxes, x, y - r * 0.5f, r * 1.25f + line, outline);
        Octagon(boxes, x, y + r * 1.05f, r * 0.72f + line, outline);
        Octagon(boxes, x, y - r * 0.5f, r * 1.25f, body);
        Octagon(boxes, x, y + r * 1.05f, r * 0.72f, body);
        Octagon(boxes, x - r * 0.4f, y - r * 0.95f, r * 0.5f, sheen);
        boxes.push_back(Box(int(boxes.size()), x - r * 0.55f, y - r * 1.3f, r * 0.22f, r * 0.22f, glint, 0.7854f));
        for (float side : {-1.0f, 1.0f}) {
            const float ex = x + side * r * 0.3f, ey = y + r * 1.15f;
            boxes.push_back(Box(int(boxes.size()), ex - r * 0.14f, ey - r * 0.14f, r * 0.28f, r * 0.28f, eye));
            boxes.push_back(Box(int(boxes.size()), ex - r * 0.1f, ey - r * 0.1f, r * 0.09f, r * 0.09f, glint));
        }
        return boxes;
    };
    BoxAnimation anim(int(spider(rest, 0, 0).size()));
    anim.Section("IDLE", 2, [&](float) { return spider(rest, 0, 0); });
    anim.Section("DROP", 20, [&](float t) { return spider(rest * (0.3f + 0.7f * t), 0, 0); });
    anim.Section("WALK", 10, [&](float t) { return spider(rest, 0.2f * std::sin(t * 6.2832f), 0); });
    anim.Section("GRAB", 10, [&](float t) {
        const float pull = std::sin(t * 3.1416f);
        return spider(rest + 15 * scale * pull, 0, 0.6f * pull);
    });
    return anim.Bytes(int(4 * x), int(2 * (rest + 4 * r)));
}

// The mine's drill: two of them in the rock above the field, over its second
// column and its second from the right, alike either side of the field's
// middle, under the red glow the board lays over them while time runs low
// (120 pixels wide from x 380 and 790). Each is a silver
// housing, lit from the left and shaded on the right, with a gold band at its
// foot, outlined in the dark step of silver at 90 %, on a shaft from above;
// below it the bit, a pointed auger whose thread runs round it in light and
// dark bands. Every box of a drill starts at one point, the housing's foot,
// and reaches out from it (a band is the part of a box that the next,
// shorter one drawn over it leaves); the board draws the boxes at the art
// set's scale. As the bit turns its thread's bands run down it: slowly in "IDLE",
// which loops until another label plays, fast in "DRILL", which also shakes
// the drills and runs on into "IDLE", as does "PREDILL", which lifts them
// and spins up; "DEATH" lets them sink and fade and ends still.
std::string DrillBytes()
{
    const uint32_t outline = Tint(Hsv(220, 0.2f, 0.36f, 0.9f)), shaft = Tint(Hsv(220, 0.2f, 0.36f)),
                   housing = Tint(Hsv(220, 0.08f, 0.8f)), lit = Tint(Hsv(220, 0.04f, 0.97f)),
                   shade = Tint(Hsv(220, 0.14f, 0.55f)), gold = Tint(Hsv(44, 0.62f, 0.86f)),
                   bit = Tint(Hsv(220, 0.15f, 0.62f)), threadDark = Tint(Hsv(220, 0.25f, 0.32f)),
                   threadLight = Tint(Hsv(220, 0.06f, 0.92f));
    // The bit: its body kBody wide and kDepth deep below the foot, then its
    // point kPoint more; the thread's edges fall kSlope across the body and
    // its bands are kPitch deep, down to kThreadEnd.
    constexpr float kBody = 14, kDepth = 18, kPoint = 8, kSlope = 6, kPitch = 4, kThreadEnd = kDepth - kSlope / 2 - 1;
    constexpr int kBands = 8;
    // turn: the bit's turn, 1 a whole turn (its thread moves down two bands).
    const auto drills = [=](float dx, float dy, float turn, float alpha) {
        std::vector<KamMove> boxes;
        float footX = 0, footY = 0;
        // A parallelogram from the foot along (ux, uy) and (vx, vy).
        const auto add = [&](float ux, float uy, float vx, float vy, uint32_t argb) {
            KamMove move = Box(int(boxes.size()), footX, footY, 1, 1, WithAlpha(argb, float(argb >> 24) / 255 * alpha));
            move.m00 = ux;
            move.m10 = uy;
            move.m01 = vx;
            move.m11 = vy;
            boxes.push_back(move);
        };
        // A box of width w centred on the foot, reaching h up from it (h < 0:
        // down), its top edge falling `slope` from left to right: its halves.
        const auto up = [&](float w, float h, uint32_t argb, float slope = 0) {
            add(w / 2, slope / 2, 0, -h, argb);
            add(-w / 2, -slope / 2, 0, -h, argb);
        };
        // The bit's outline of the body w wide, depth deep and pointed by
        // `point` below, its halves each rising toward the foot's sides.
        const auto pointed = [&](float w, float depth, float point, uint32_t argb) {
            add(w / 2, -point, 0, depth + point, argb);
            add(-w / 2, -point, 0, depth + point, argb);
        };
        const float phase = 2 * (turn - std::floor(turn));
        for (float centre : {440.0f, 850.0f}) {
            footX = centre + dx;
            footY = 44 + dy;
            up(8, 90, outline);
            up(6, 90, shaft);
            pointed(kBody + 2, kDepth + 1, kPoint + 1, outline);
            pointed(kBody, kDepth, kPoint, bit);
            // The thread: bands from the deepest up, light and dark in turn,
            // each the part of its box the next one leaves.
            for (int band = kBands - 3; band >= -2; --band) {
                const float depth = std::clamp((float(band) + phase) * kPitch, 0.0f, kThreadEnd);
                up(kBody, -depth, band % 2 == 0 ? threadLight : threadDark, kSlope);
            }
            up(26, 25, outline);
            add(12, 0, 0, -24, shade);
            add(-12, 0, 0, -24, lit);
            up(18, 24, housing);
            up(24, 5, gold);
        }
        return boxes;
    };
    BoxAnimation anim(int(drills(0, 0, 0, 1).size()));
    anim.Section("DEATH", 20, [&](float t) { return drills(0, 12 * t, 0, 1 - t); });
    anim.Section("PREDILL", 10, [&](float t) { return drills(0, -4 * std::sin(t * 3.1416f), t * t, 1); }, false);
    anim.Section("DRILL", 36, [&](float t) { return drills(1.5f * std::sin(t * 25.133f), 0, 6 * t, 1); }, false);
    anim.Loop("IDLE", 45, [&](float t) { return drills(0, 0, t, 1); });
    return anim.Bytes(2048, 160);
}

// Animations the game plays once per event (a flame gem made or exploding):
// each labelled section fades out and stops on its last frame, so the effect
// that plays it ends. The others loop their sections.
bool PlaysOnce(const std::string& name)
{
    return name == "KELANIM_FLAMEGEMCREATION" || name == "KELANIM_FLAMEGEMEXPLODE";
}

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
// translates it, above the bonus time the board writes under it. The board
// lowers both by the bar's fill: the gem is small enough to sit whole under
// the bonus box's top rim once five seconds are held, and above the rim,
// out of sight, while the bar is empty.
bool IsLightningAnimation(const std::string& name)
{
    return name == "KELANIM_ANIMS_LIGHTNINGUI" || name == "KELANIM_ANIMS_GEM_MEGA";
}

KamImageRecord LightningImage(bool gem)
{
    KamImageRecord image;
    // The image resource of the art set in use: drawn at the size of its art,
    // it keeps its share of the screen at every art set.
    image.mName = gem ? "|IMAGE_ANIMS_GEM_MEGA_GEM" : "|IMAGE_ANIMS_LIGHTNINGUI_GLOW";
    image.mOrigWidth = gem ? 120 : 280;
    image.mOrigHeight = gem ? 120 : 220;
    return image;
}

KamMove LightningMove(bool gem, const std::string& state, int frame)
{
    KamMove move;
    move.mShape = KamMove::Shape::Matrix;
    move.m00 = move.m11 = gem ? 0.275f : 1.24f;
    move.mX = gem ? -20.0f : 66.0f;
    move.mY = gem ? 490.0f : 435.0f;
    const uint32_t alpha = uint32_t(std::clamp(LightningStateAlpha(state, frame, gem), 0.0f, 1.0f) * 255);
    move.mColor = alpha << 24 | 0xFFFFFFu;
    return move;
}

// The glow an effect animation moves: an image resource of its group, 64
// pixels square in the 768 art, so that it keeps its share of the screen at
// every art set.
constexpr float kGlowSize = 64;

KamImageRecord GlowImage(const std::string& name)
{
    KamImageRecord image;
    if (name == "KELANIM_ANIMS_FROSTPANIC")
        image.mName = "|IMAGE_ANIMS_FROSTPANIC_GLOW";
    else
        image.mName = "|IMAGE_ANIMS_FLAMEGEM_GLOW";
    image.mOrigWidth = image.mOrigHeight = int(kGlowSize);
    return image;
}

// Frame f of a section: the glow grows from 36 to 65 units across and is
// centred on a slow path up and to the right; in an animation played once it
// fades out and the section stops on its last frame.
KamMove GlowMove(int f, int frames, bool once)
{
    KamMove move;
    move.mShape = KamMove::Shape::Matrix;
    const float across = 1.5f * (24 + float(f));
    move.m00 = move.m11 = across / kGlowSize;
    move.mX = 128 + 40 * float(f) / float(frames) - across / 2;
    move.mY = 128 - 20 * float(f) / float(frames) - across / 2;
    move.mColor = 0xFFFFFFFFu;
    if (once)
        move.mColor = uint32_t(255 * (frames - 1 - f) / (frames - 1)) << 24 | 0xFFFFFFu;
    return move;
}

} // namespace

// A main sprite whose labelled sections each move a glowing image on a slow
// path; the Lightning interface animations show their own images. The ice
// columns, the spiders and the help pictures are drawn as such.
std::string AnimationBytes(const Resource& res)
{
    if (res.mName == "KELANIM_ANIMS_COLUMN1" || res.mName == "KELANIM_ANIMS_COLUMN2")
        return IceColumnBytes(res.mName == "KELANIM_ANIMS_COLUMN1" ? 1 : 2);
    if (res.mName == "KELANIM_ANIMS_SPIDER" || res.mName == "KELANIM_ANIMS_LARGE_SPIDER")
        return res.mName == "KELANIM_ANIMS_SPIDER" ? SpiderBytes(1, 64, 300) : SpiderBytes(3, 192, 520);
    if (res.mName == "KELANIM_ANIMS_DRILL")
        return DrillBytes();
    if (res.mName.rfind("KELANIM_HELP_", 0) == 0)
        return HelpAnimationBytes(res.mName);
    const bool lightning = IsLightningAnimation(res.mName), gem = res.mName == "KELANIM_ANIMS_GEM_MEGA";
    KamFile file;
    file.mRect = lightning ? TRect<int>(0, 0, 1024, 1536) : TRect<int>(0, 0, 256, 256);
    file.mImages.push_back(lightning ? LightningImage(gem) : GlowImage(res.mName));

    KamSpriteRecord main;
    main.mName = "main";
    main.mFrameRate = 30;
    const bool once = PlaysOnce(res.mName);
    constexpr int kSection = 20;
    int frameIndex = 0;
    for (const std::string& label : AnimationLabels(res.mName)) {
        for (int f = 0; f < kSection; ++f, ++frameIndex) {
            KamFrameRecord frame;
            if (f == 0)
                frame.mLabel = label;
            if (frameIndex == 0) {
                frame.mAdds.push_back(KamAdd{0, 0, false, !gem, 0, std::string(gem ? "gem" : "glow"), 1.0f});
            }
            // A Lightning interface section holds its last frame until the
            // board blends to another state: running on, it would pass
            // through the later states, the gem fading out at "death".
            frame.mStop = (once || lightning) && f == kSection - 1;
            frame.mMoves.push_back(lightning ? LightningMove(gem, label, f) : GlowMove(f, kSection, once));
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
            // 512 x 384 scaled past the 2048 x 1536 frame: the board puts its
            // backdrop a twentieth of the screen height (77 units) left of the
            // screen, so the layers reach 2048 + 77 units and beyond the drift.
            move.m00 = move.m11 = 4.4f;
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
