#pragma once

// What the animation tests share: an application base over temporary
// content roots, fixture writers for animation files and images, and a
// listener that records what an animation reports.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimWriter.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/ImageLib.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/swrender/SWTri.h"
#include "hostkit/testing/Testing.h"

namespace kelanimtest {

using namespace Vilo;

inline uint32_t Argb(int r, int g, int b, int a = 255) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Records the listener calls an animation makes.
class RecordingListener : public KelAnimListener {
public:
    void KelAnimPlaySample(const std::string& name, int pan, double volume, double steps) override {
        log.push_back("sample " + name + " pan=" + std::to_string(pan) + " volume=" + std::to_string(volume) +
                      " steps=" + std::to_string(steps));
    }
    PIEffect* KelAnimLoadParticleEffect(const std::string& name) override {
        log.push_back("effect " + name);
        return makeEffects ? new PIEffect() : nullptr;
    }
    bool KelAnimObjectPredraw(int, Graphics*, KASpriteInst*, KAObjectInst* object, const KATransform*,
                              const Color&) override {
        log.push_back(std::string("predraw ") + (object->mName ? object->mName : "?"));
        return true;
    }
    bool KelAnimObjectPostdraw(int, Graphics*, KASpriteInst*, KAObjectInst* object, const KATransform*,
                               const Color&) override {
        log.push_back(std::string("postdraw ") + (object->mName ? object->mName : "?"));
        return true;
    }
    int KelAnimImagePredraw(int, KASpriteInst*, KAObjectInst* object, const KATransform&, Image*, Graphics*,
                            int drawCount) override {
        log.push_back(std::string("image ") + (object->mName ? object->mName : "?") + " " +
                      std::to_string(drawCount));
        return drawCount < int(imageAnswers.size()) ? imageAnswers[size_t(drawCount)] : 1;
    }
    void KelAnimStopped(int id) override { log.push_back("stopped " + std::to_string(id)); }
    void KelAnimDidLoop(int id, const std::string& sprite) override {
        log.push_back("loop " + std::to_string(id) + " " + sprite);
    }
    bool KelAnimCommand(int, KASpriteInst*, const std::string& command, const std::string& param) override {
        log.push_back("command " + command + " " + param);
        return command == handled;
    }

    int Count(const std::string& prefix) const {
        int n = 0;
        for (const std::string& entry : log) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> log;
    std::vector<int> imageAnswers; // KelAnimImagePredraw's answers by draw count
    std::string handled;           // the command word reported as handled
    bool makeEffects = true;
};

// A translation move of an object.
inline KamMove MoveTo(int id, float x, float y) {
    KamMove move;
    move.mId = id;
    move.mX = x;
    move.mY = y;
    return move;
}

inline KamAdd AddImage(int id, int image, const std::string& name = std::string()) {
    KamAdd add;
    add.mId = id;
    add.mResNum = image;
    if (!name.empty()) add.mName = name;
    return add;
}

inline KamAdd AddSprite(int id, int sprite, const std::string& name = std::string()) {
    KamAdd add = AddImage(id, sprite, name);
    add.mIsSprite = true;
    return add;
}

// A sprite of n empty frames at the given rate.
inline KamSpriteRecord Sprite(const std::string& name, int frames, float rate = 100) {
    KamSpriteRecord sprite;
    sprite.mName = name;
    sprite.mFrameRate = rate;
    sprite.mFrames.resize(size_t(frames));
    return sprite;
}

class KelAnimTest : public hostkit::testing::HostTest {
protected:
    KelAnimTest() {
        app.mAutoStartLoadingThread = false;
        // The software rasteriser's triangle fillers, for matrix blits and
        // particles drawn into memory images.
        SWTri_AddAllDrawTriFuncs();
    }

    // Writes an animation file below the content root.
    void WriteKam(const std::string& path, const KamFile& file) { roots.WriteContent(path, Vilo::WriteKam(file)); }

    // Writes a PNG of one colour below the content root.
    void WritePng(const std::string& path, int width, int height, uint32_t argb) {
        ImageLib::Image image(width, height);
        std::fill(image.GetBits(), image.GetBits() + width * height, argb);
        roots.WriteContent(path, ""); // makes the folders
        ASSERT_TRUE(ImageLib::WritePNGImage(roots.Content() + "/" + path, &image));
    }

    // A loaded animation, or a failed test.
    std::unique_ptr<KelAnim> Load(const std::string& path, KelAnimListener* listener = nullptr, bool mirror = false) {
        auto anim = std::make_unique<KelAnim>(1, listener);
        EXPECT_TRUE(anim->LoadFile(path, mirror)) << anim->mError;
        return anim;
    }

    ViloAppBase app;
};

// A screen image cleared to opaque black, with its pixel reader.
class Screen {
public:
    Screen(int width, int height) {
        image.Create(width, height);
        Clear();
    }
    void Clear() { std::fill(image.GetBits(), image.GetBits() + image.GetWidth() * image.GetHeight(), Argb(0, 0, 0)); }
    uint32_t Pixel(int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }
    // Whether two colours agree within the rounding of colour multiplication
    // and filtering (a channel of 255 times white draws as 254, filtered
    // blits a few steps lower).
    static bool Near(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8) return false;
        return true;
    }
    // The pixels of about the given colour, as a bounding box (empty when none).
    TRect<int> Find(uint32_t argb) {
        int x0 = image.GetWidth(), y0 = image.GetHeight(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (Near(Pixel(x, y), argb)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < 0 ? TRect<int>() : TRect<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    MemoryImage image;
};

} // namespace kelanimtest
