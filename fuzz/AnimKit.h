#pragma once

// The content the animation targets need: the image the seed animation
// places, the seed animation that mod files name, and the software rasteriser.

#include "framework/anim/KelAnimWriter.h"
#include "framework/anim/tests/KelAnimTestKit.h"
#include "framework/graphics/ImageLib.h"
#include "framework/swrender/SWTri.h"
#include "fuzz/FuzzKit.h"

namespace fuzz {

inline const std::string kBaseKam = "anims/base.kam";

// The seed animation: a main sprite placing image "dot" and moving it, and
// a sub-sprite with a label, a stop and a command.
inline Vilo::KamFile SeedKam() {
    Vilo::KamFile file;
    file.mRect = Vilo::TRect<int>(0, 0, 40, 20);
    Vilo::KamImageRecord dot;
    dot.mName = "dot";
    file.mImages.push_back(dot);
    Vilo::KamSpriteRecord sub = kelanimtest::Sprite("sub", 2);
    sub.mFrames[0].mAdds.push_back(kelanimtest::AddImage(0, 0));
    sub.mFrames[1].mLabel = "end";
    sub.mFrames[1].mStop = true;
    sub.mFrames[1].mCommands.push_back({"sound", "boom"});
    file.mSprites.push_back(sub);
    Vilo::KamSpriteRecord main = kelanimtest::Sprite("main", 3);
    main.mFrames[0].mAdds.push_back(kelanimtest::AddImage(0, 0, "dot"));
    main.mFrames[0].mAdds.push_back(kelanimtest::AddSprite(1, 0, "sub"));
    main.mFrames[1].mMoves.push_back(kelanimtest::MoveTo(0, 5, 6));
    main.mFrames[2].mRemoves.push_back(1);
    file.mMainSprite = main;
    return file;
}

inline Host& AnimHost() {
    Host& host = TheHost();
    static bool ready = false;
    if (!ready) {
        ready = true;
        host.app.mAutoStartLoadingThread = false;
        Vilo::SWTri_AddAllDrawTriFuncs();
        ImageLib::Image dot(4, 4);
        for (int i = 0; i < 16; ++i) dot.GetBits()[i] = 0xFF00FF00u;
        host.Write("anims/dot.png", "");
        ImageLib::WritePNGImage(host.Path("anims/dot.png"), &dot);
        host.Write(kBaseKam, Vilo::WriteKam(SeedKam()));
    }
    return host;
}

// Plays a loaded animation for a few frames, drawing it.
inline void PlayAnim(Host& host, Vilo::KelAnim& anim) {
    Vilo::MemoryImage canvas(&host.app);
    canvas.Create(16, 16);
    Vilo::Graphics g(&canvas);
    anim.Play(0, true);
    for (int i = 0; i < 2; ++i) {
        anim.Update();
        anim.Draw(&g);
    }
    anim.Play("end", true);
    anim.Update();
}

} // namespace fuzz
