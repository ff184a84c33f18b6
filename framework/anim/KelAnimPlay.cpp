// Playing animations: the sprite-instance tree, frame advance, frame
// commands, interpolation and blending.

#include <algorithm>
#include <cmath>
#include <map>

#include "framework/anim/KelAnim.h"
#include "framework/anim/KelAnimText.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Common.h"

namespace Vilo {

namespace {

// Plays an animation by moving a tree of sprite instances through their frames and working out
// where each one is drawn. Update makes sure a sprite is set up, advances the tree through
// AnimUpdate unless the app delivers fractional updates itself, and then computes transforms from
// parent to child before it moves particles. Within an advance, IncSpriteInstFrame must run before
// PrepSpriteInstFrame, because it sets the mOnNewFrame flags that make the latter run frame
// commands. Play, BlendTo and ResetAnim reposition the same tree and share mAnimRunning, mPaused
// and the blend counters with the advance.
constexpr float kMaxFrameStep = 1e6f;

// The length of one update in milliseconds, with 10 assumed when no app object exists.
float AppFrameTime() { return gViloAppBase ? gViloAppBase->mFrameTime : 10.0f; }

// False without an app object, in which case Update advances the animation itself.
bool AppDeliversFractions() { return gViloAppBase && gViloAppBase->mFractionalUpdates; }

// Moves the frame back into a looping range [start, start + length) and
// counts the wraps.
void WrapFrame(KASpriteInst* inst, int start, int length) {
    // Worked in double to keep the fraction accurate. Frame 25.5 with start 10 and length 6 has an
    // excess of 15.5, which is two wraps, and lands on 13.5. A large step can wrap many times at
    // once.
    const double excess = double(inst->mFrameNum) - start;
    const int wraps = int(excess / length);
    inst->mFrameNum = float(excess - double(wraps) * length + start);
    inst->mFrameRepeats += wraps;
}

// Mixes two 0xAARRGGBB colours per channel by g / 256.
Color MixPacked(uint64_t p, uint64_t q, int g) {
    // g = 0 gives p alone, and the callers' largest value, 255, still keeps 1/256 of p. From 0 to
    // 255 with g = 128 the channel becomes 127, as the division rounds down.
    auto channel = [&](int shift) { return int((((p >> shift) & 0xFF) * (256 - g) + ((q >> shift) & 0xFF) * g) / 256); };
    return Color(channel(16), channel(8), channel(0), channel(24));
}

} // namespace

void KelAnim::Update() {
    if (!mLoaded) return;
    Widget::Update();
    // With an empty name this keeps the current sprite and sets up a default one only if there is
    // none yet.
    if (!SetupSpriteInst("")) return;
    if (!AppDeliversFractions()) UpdateF(1.0f);
    // Transforms come after the advance so that they show the new frame, and before the particles,
    // whose effects are placed along with them.
    UpdateTransforms(mMainSpriteInst.get(), nullptr, mColor, false);
    mTransDirty = false;
    if (!mPaused) {
        UpdateParticles(mMainSpriteInst.get(), nullptr);
        CleanParticles(mMainSpriteInst.get(), false);
    }
}

void KelAnim::UpdateF(float frac) {
    if (!mPaused) AnimUpdate(frac);
}

void KelAnim::AnimUpdate(float frac) {
    if (!mAnimRunning || !mMainSpriteInst || mMainSpriteInst->mDef == nullptr) return;
    if (mBlendTicksTotal > 0) {
        // The blend clock also runs during a blend delay. A total of 0 means that no blend is
        // active, which CalcObjectPos tests before it divides.
        mBlendTicksCur += frac;
        if (mBlendTicksCur >= mBlendTicksTotal) mBlendTicksTotal = 0;
    }
    mTransDirty = true;
    // While the delay lasts, the frames stand still. Play left out the target frame's commands
    // because of the delay, so they run here when it expires; the advance itself starts with the
    // next call.
    if (mBlendDelay > 0) {
        mBlendDelay -= frac;
        if (mBlendDelay <= 0) {
            mBlendDelay = 0;
            DoFramesHit(mMainSpriteInst.get(), nullptr);
        }
        return;
    }
    IncSpriteInstFrame(mMainSpriteInst.get(), nullptr, frac);
    PrepSpriteInstFrame(mMainSpriteInst.get(), nullptr);
    MarkDirty();
}

void KelAnim::IncSpriteInstFrame(KASpriteInst* inst, KAObjectPos* pos, float frac) {
    KASpriteDef* def = inst->mDef;
    if (def == nullptr) return;
    // The frame before the step is kept to detect a change, to hold a delayed frame and to choose
    // the children to advance.
    const int last = inst->GetCurFrameNum();
    // A stop frame holds this instance and everything below it.
    if (def->mFrames[size_t(last)].mHasStop) return;

    // Only the main sprite has no placement, so it runs at normal speed.
    const float timeScale = pos ? pos->mData->mTimeScale : 1.0f;
    // The rate is in frames per second. At rate 30 and 10 ms per update this is 30 / 100 = 0.3
    // frames; a time scale of 2 halves it to 0.15.
    const float increment = frac * def->mAnimRate / (1000.0f / AppFrameTime()) / timeScale;
    // Extreme rates and time scales from a file are held to a bounded step,
    // so that frame positions stay representable.
    if (std::isfinite(increment) && increment > 0) inst->mFrameNum += std::min(increment, kMaxFrameStep);

    const int frameCount = int(def->mFrames.size());
    if (IsMainSprite(inst)) {
        // The main sprite plays only its work area, whose end frame is included; other sprites
        // play all their frames.
        const int end = def->mWorkAreaStart + def->mWorkAreaDuration;
        if (def->mFrames.back().mHasStop) {
            if (int(inst->mFrameNum) >= end) {
                // Set by hand because the return below skips the comparison that would set it, and
                // the end frame's commands still have to run.
                inst->mOnNewFrame = true;
                inst->mFrameNum = float(end);
                if (def->mWorkAreaDuration != 0) {
                    mAnimRunning = false;
                    if (mListener) mListener->KelAnimStopped(mId);
                    return;
                }
                ++inst->mFrameRepeats;
            }
        } else if (int(inst->mFrameNum) >= end + 1) {
            // From start 10 with duration 20, frames 10 to 30 are played, which is 21 frames;
            // hence the + 1 in both the test and the length.
            WrapFrame(inst, def->mWorkAreaStart, def->mWorkAreaDuration + 1);
        }
    } else if (int(inst->mFrameNum) >= frameCount) {
        KASpriteInst* main = mMainSpriteInst.get();
        // Only the instance in the main sprite's second child slot reports a loop, and only once
        // until ResetAnim clears the flag.
        if (main->mChildren.size() > 1 && main->mChildren[1].mSpriteInst.get() == inst && !mDidLoopNotified) {
            if (mListener) mListener->KelAnimDidLoop(mId, def->mName ? def->mName : "");
            mDidLoopNotified = true;
        }
        WrapFrame(inst, 0, frameCount);
    }

    // Only whole frame numbers count: moving from 4.2 to 4.5 runs no commands again.
    inst->mOnNewFrame = inst->GetCurFrameNum() != last;
    // Each attempt to leave the frame uses up one delay count. The position goes back to the start
    // of the frame, so each count lasts a full frame, and the children wait too.
    if (inst->mOnNewFrame && inst->mDelayFrames > 0) {
        inst->mOnNewFrame = false;
        inst->mFrameNum = float(last);
        --inst->mDelayFrames;
        return;
    }
    // Children are those of the frame being left. Time scales multiply down the tree: a child with
    // scale 3 under a parent with scale 2 runs at a sixth of the speed.
    for (KAObjectPos* placement : def->mFrames[size_t(last)].mFrameObjectPosVector)
        if (KASpriteInst* child = inst->ChildInstance(placement)) IncSpriteInstFrame(child, placement, frac / timeScale);
}

void KelAnim::PrepSpriteInstFrame(KASpriteInst* inst, KAObjectPos* pos) {
    KASpriteDef* def = inst->mDef;
    if (def == nullptr) return;
    KAFrame& frame = inst->GetCurFrame();
    // FrameHit clears the flag, so a frame that lasts several updates runs its commands once.
    if (inst->mOnNewFrame) FrameHit(inst, &frame, pos);
    if (frame.mHasStop) {
        // The frame that stops the main sprite reports once, also when the
        // advance already stopped it on the end of its work area.
        if (IsMainSprite(inst) && mAnimRunning) {
            mAnimRunning = false;
            if (mListener) mListener->KelAnimStopped(mId);
        }
        return;
    }
    // Frame stamps wrap rather than overflow on very long runs.
    const unsigned stamp = unsigned(inst->GetCurFrameNum()) + unsigned(inst->mFrameRepeats) * unsigned(def->mFrames.size());
    for (KAObjectPos* placement : frame.mFrameObjectPosVector) {
        KASpriteInst* child = inst->ChildInstance(placement);
        if (child == nullptr) continue;
        // The stamp numbers frames across repeats: with 10 frames, frame 9 has stamp 9 and frame 0
        // of the next round has 10. A child shown on both therefore plays on across the wrap, and
        // an equal stamp means the same frame is still showing.
        if (child->mLastUpdated != int(stamp - 1) && child->mLastUpdated != int(stamp)) {
            // Not shown in the previous frame: the child starts again.
            child->mFrameNum = 0;
            child->mFrameRepeats = 0;
            child->mDelayFrames = 0;
            child->mOnNewFrame = true;
        }
        // Must follow the restart above, so that a restarted child runs the commands of its first
        // frame.
        PrepSpriteInstFrame(child, placement);
        child->mLastUpdated = int(stamp);
    }
}

// Runs the current frames' commands down the tree whatever mOnNewFrame says, for jumps that did
// not come from an advance.
void KelAnim::DoFramesHit(KASpriteInst* inst, KAObjectPos* pos) {
    if (inst->mDef == nullptr) return;
    KAFrame& frame = inst->GetCurFrame();
    FrameHit(inst, &frame, pos);
    for (KAObjectPos* placement : frame.mFrameObjectPosVector)
        if (KASpriteInst* child = inst->ChildInstance(placement)) DoFramesHit(child, placement);
}

void KelAnim::FrameHit(KASpriteInst* inst, KAFrame* frame, KAObjectPos* pos) {
    // Cleared before anything else, so that the next preparation does not run this frame again.
    // The callers have checked that mDef is set.
    inst->mOnNewFrame = false;
    const float rate = inst->mDef->mAnimRate;
    // Each preload step lasts one frame of this sprite: at rate 50 and 10 ms the fraction is 100 /
    // 50 = 2 updates. A rate of 0 would divide by zero.
    if (rate != 0)
        for (KAObjectPos* placement : frame->mFrameObjectPosVector)
            if (KASpriteInst* child = inst->ChildInstance(placement))
                for (int i = 0; i < placement->mData->mPreloadFrames; ++i)
                    IncSpriteInstFrame(child, placement, 1000.0f / AppFrameTime() / rate);

    for (const KACommand& command : frame->mCommandVector) {
        // A listener that returns true has taken the command over, and the built-in handling is
        // skipped.
        if (mListener && mListener->KelAnimCommand(mId, inst, command.mCommand, command.mParam)) continue;
        // Built-in command words are compared without regard to case; other words are ignored.
        const std::string word = StringToLower(command.mCommand);
        if (word == "delay")
            RunDelayCommand(inst, command.mParam);
        else if (word == "playsample")
            RunPlaySampleCommand(command.mParam);
        else if (word == "addparticleeffect")
            AttachParticleEffect(inst, command.mParam, pos);
    }
}

void KelAnim::RunDelayCommand(KASpriteInst* inst, const std::string& param) {
    const size_t comma = param.find(',');
    // One number is a fixed delay; two separated by a comma are a random range.
    if (comma == std::string::npos) {
        inst->mDelayFrames = ParseLeadingInt(Trim(param));
        return;
    }
    const long long a = ParseLeadingInt(param.substr(0, comma));
    long long b = ParseLeadingInt(param.substr(comma + 1));
    // Keeps the range at least one wide, so that the remainder below never divides by zero. "5,8"
    // gives 5, 6 or 7, and "5,5" gives 5. The 64-bit type keeps a + 1 from overflowing.
    if (a >= b) b = a + 1;
    inst->mDelayFrames = int(a + (long long)(EffectsRand() % (unsigned long long)(b - a)));
}

void KelAnim::RunPlaySampleCommand(const std::string& param) {
    if (mListener == nullptr) return;
    const CommandParams params = SplitCommandParams(param);
    double volume = 1.0, steps = 0.0;
    int pan = 0;
    // Options may come in any order, and one with an unknown prefix is skipped. The substr offsets
    // are the lengths of the prefixes.
    for (const std::string& option : params.mOptions) {
        if (option.rfind("volume=", 0) == 0)
            StringToDouble(option.substr(7), &volume);
        else if (option.rfind("pan=", 0) == 0)
            StringToInt(option.substr(4), &pan);
        else if (option.rfind("steps=", 0) == 0)
            StringToDouble(option.substr(6), &steps);
    }
    mListener->KelAnimPlaySample(params.mName, pan, volume, steps);
}

bool KelAnim::SetupSpriteInst(const std::string& name) {
    if (!mMainSpriteInst || mMainAnimDef == nullptr) return false;
    // An empty name means whatever is playing now. This also lets GetToFirstFrame call Update
    // during the setup without starting the setup again.
    if (mMainSpriteInst->mDef != nullptr && name.empty()) return true;
    // With a main sprite definition the name doesn't select anything; labels are then frames
    // inside that sprite.
    if (mMainAnimDef->mMainSpriteDef) {
        InitSpriteInst(mMainSpriteInst.get(), mMainAnimDef->mMainSpriteDef.get());
        return true;
    }
    std::vector<KASpriteDef>& sprites = mMainAnimDef->mSpriteDefVector;
    if (sprites.empty()) return false;
    const std::string wanted = StringToUpper(name.empty() ? std::string("main") : name);
    // The first sprite is the fallback when no name matches. If several match, the last one is
    // taken.
    KASpriteDef* picked = &sprites.front();
    for (KASpriteDef& sprite : sprites)
        if (StringToUpper(sprite.mName ? sprite.mName : "") == wanted) picked = &sprite;
    // A sprite that is already current keeps its tree and frame positions. Another one gets a new
    // root instance, so pointers to the old root must be fetched again afterwards.
    if (picked != mMainSpriteInst->mDef) {
        if (mMainSpriteInst->mDef != nullptr) mMainSpriteInst = std::make_unique<KASpriteInst>();
        InitSpriteInst(mMainSpriteInst.get(), picked);
        mTransDirty = true;
    }
    return true;
}

void KelAnim::InitSpriteInst(KASpriteInst* inst, KASpriteDef* def) {
    inst->mFrameRepeats = 0;
    inst->mDelayFrames = 0;
    inst->mDef = def;
    // At frame 0 the parent's stamp minus one is also -1, so a new child counts as continuing
    // there, which is right because it already stands at its start.
    inst->mLastUpdated = -1;
    inst->mOnNewFrame = true;
    inst->mFrameNum = 0;
    inst->mChildren.clear();
    // One slot per object definition, in the same order, so that an object number indexes
    // mChildren directly.
    inst->mChildren.resize(def->mObjectDefVector.size());
    for (size_t i = 0; i < def->mObjectDefVector.size(); ++i) {
        const KAObjectDef& object = def->mObjectDefVector[i];
        KAObjectInst& child = inst->mChildren[i];
        child.mName = object.mName;
        if (object.mSpriteDef != nullptr) {
            child.mSpriteInst = std::make_unique<KASpriteInst>(inst);
            InitSpriteInst(child.mSpriteInst.get(), object.mSpriteDef);
        }
    }
    // Only the root runs up to the work area, and only after its whole tree exists, since that
    // walk updates the children too.
    if (IsMainSprite(inst)) GetToFirstFrame();
}

void KelAnim::GetToFirstFrame() {
    // A main sprite that cannot advance (no frame rate, a stop before its
    // work area) never gets there, so the walk gives up instead.
    for (int step = 0; step < kMaxFirstFrameSteps; ++step) {
        KASpriteInst* main = mMainSpriteInst.get();
        // The goal is the start of the work area. Getting there by real updates runs the commands
        // and child frames on the way.
        if (main == nullptr || main->mDef == nullptr || main->mFrameNum >= main->mDef->mWorkAreaStart) return;
        if (main->mDef->mAnimRate <= 0 || main->GetCurFrame().mHasStop) return;
        // The walk needs a running, unpaused animation; the caller's state is put back after each
        // step.
        const bool running = mAnimRunning, paused = mPaused;
        mAnimRunning = true;
        mPaused = false;
        Update();
        // In this mode Update does not advance by itself, so the step is made here.
        if (AppDeliversFractions()) UpdateF(1.0f);
        mAnimRunning = running;
        mPaused = paused;
    }
}

bool KelAnim::Play(int frame, bool resetAnim) {
    if (!SetupSpriteInst("")) return false;
    KASpriteInst* main = mMainSpriteInst.get();
    // A frame outside the sprite stops the animation and leaves its position unchanged.
    if (frame < 0 || frame >= int(main->mDef->mFrames.size())) {
        mAnimRunning = false;
        return false;
    }
    // Must come before the lines below, because ResetAnim turns mAnimRunning off and moves the
    // frame.
    if (resetAnim && main->mFrameNum != float(frame)) ResetAnim();
    mPaused = false;
    mAnimRunning = true;
    main->mDelayFrames = 0;
    main->mFrameNum = float(frame);
    main->mFrameRepeats = 0;
    if (resetAnim) CleanParticles(main, true);
    // With a blend delay pending, AnimUpdate runs these commands when the delay ends.
    if (mBlendDelay == 0) DoFramesHit(main, nullptr);
    MarkDirty();
    return true;
}

bool KelAnim::Play(const std::string& label, bool resetAnim) {
    // Stays off if the label turns out to be missing.
    mAnimRunning = false;
    if (mMainAnimDef != nullptr && mMainAnimDef->mMainSpriteDef) {
        if (!SetupSpriteInst("")) return false;
        const int frame = mMainAnimDef->mMainSpriteDef->GetLabelFrame(label);
        if (frame == -1) return false;
        mLastPlayedLabel = label;
        return Play(frame, resetAnim);
    }
    // Here each label is a sprite of its own, played from the start of its work area.
    if (!SetupSpriteInst(label)) return false;
    return Play(mMainSpriteInst->mDef->mWorkAreaStart, resetAnim);
}

void KelAnim::ResetAnim() {
    if (!mMainSpriteInst) return;
    ResetAnimHelper(mMainSpriteInst.get());
    CleanParticles(mMainSpriteInst.get(), true);
    mAnimRunning = false;
    mDidLoopNotified = false;
    // Runs up to the work area start again, since the helper has put all instances back to frame
    // 0.
    GetToFirstFrame();
    mBlendTicksTotal = 0;
    mBlendTicksCur = 0;
    mBlendDelay = 0;
}

// Rewinds the instance, its effects and everything below it, but keeps the tree itself.
void KelAnim::ResetAnimHelper(KASpriteInst* inst) {
    inst->mFrameNum = 0;
    inst->mFrameRepeats = 0;
    inst->mDelayFrames = 0;
    inst->mLastUpdated = -1;
    inst->mOnNewFrame = true;
    for (KAParticleEffect& effect : inst->mParticleEffectVector) effect.mEffect->ResetAnim();
    for (KAObjectInst& child : inst->mChildren)
        if (child.mSpriteInst) ResetAnimHelper(child.mSpriteInst.get());
    mTransDirty = true;
}

bool KelAnim::BlendTo(const std::string& label, float blendTicks, float blendDelay) {
    if (!SetupSpriteInst("")) return false;
    KASpriteInst* main = mMainSpriteInst.get();
    // The poses saved below come from the stored transforms, so those are brought up to date
    // first.
    if (mTransDirty) {
        UpdateTransforms(main, nullptr, mColor, false);
        mTransDirty = false;
    }

    // The current pose of every named object, filed under its name.
    std::multimap<std::string, BlendSrcData> saved;
    const KAFrame& current = main->GetCurFrame();
    for (size_t i = 0; i < current.mFrameObjectPosVector.size(); ++i) {
        const size_t object = size_t(current.mFrameObjectPosVector[i]->mData->mObjectNum);
        KAObjectInst& child = main->mChildren[object];
        // Poses are matched by name after the switch, so unnamed objects cannot take part.
        if (child.mName == nullptr || *child.mName == '\0') continue;
        BlendSrcData data;
        // Sprite children keep their last pose; other objects have theirs computed. Both are
        // relative to the main sprite, since its own transform isn't applied to its children.
        if (child.mSpriteInst) {
            data.mTransform = child.mSpriteInst->mCurTransform;
            data.mColor = child.mSpriteInst->mCurColor;
            // Effects are moved out because switching sprites can destroy this child; they are
            // handed to the matching child afterwards.
            data.mParticleEffectVector = std::move(child.mSpriteInst->mParticleEffectVector);
            child.mSpriteInst->mParticleEffectVector.clear();
        } else {
            CalcObjectPos(main, int(i), false, &data.mTransform, &data.mColor);
        }
        saved.emplace(child.mName, std::move(data));
    }
    std::vector<KAParticleEffect> mainEffects = std::move(main->mParticleEffectVector);
    main->mParticleEffectVector.clear();

    // Set before Play, which checks mBlendDelay. Play is then called without a reset, because
    // ResetAnim would clear these values.
    mBlendTicksTotal = blendTicks;
    mBlendTicksCur = 0;
    mBlendDelay = blendDelay;
    if (mMainAnimDef->mMainSpriteDef) {
        SetupSpriteInst("");
        const int frame = mMainAnimDef->mMainSpriteDef->GetLabelFrame(label);
        if (frame == -1) return false; // the saved poses and their effects go with `saved`
        mLastPlayedLabel = label;
        Play(frame, false);
        mTransDirty = true;
    } else {
        if (!SetupSpriteInst(label)) return false;
        Play(mMainSpriteInst->mDef->mWorkAreaStart, false);
    }
    // SetupSpriteInst may have replaced the root, so the earlier pointer can no longer be used.
    main = mMainSpriteInst.get();

    // The saved effects go back first; effects the target frame attached stay.
    for (KAParticleEffect& effect : main->mParticleEffectVector) mainEffects.push_back(std::move(effect));
    main->mParticleEffectVector = std::move(mainEffects);

    for (KAObjectInst& child : main->mChildren) {
        if (child.mName == nullptr || *child.mName == '\0') continue;
        auto entry = saved.find(child.mName);
        // An object without a counterpart in the old pose appears directly at its target.
        if (entry == saved.end()) {
            child.mIsBlending = false;
            continue;
        }
        child.mIsBlending = true;
        child.mBlendSrcColor = entry->second.mColor;
        child.mBlendSrcTransform = entry->second.mTransform;
        if (child.mSpriteInst)
            for (KAParticleEffect& effect : entry->second.mParticleEffectVector)
                child.mSpriteInst->mParticleEffectVector.push_back(std::move(effect));
        // Each saved pose is used once, so objects that share a name get separate sources.
        saved.erase(entry);
    }
    return true;
}

void KelAnim::CalcObjectPos(KASpriteInst* inst, int index, bool frozen, KATransform* transform, Color* color) {
    const KAFrame& frame = inst->GetCurFrame();
    const KAObjectPos* p = frame.mFrameObjectPosVector[size_t(index)];
    const KAObjectInst& object = inst->mChildren[size_t(p->mData->mObjectNum)];
    const KASpriteDef* def = inst->mDef;

    if (!mInterpolate || frozen) {
        *transform = p->mTransform;
        *color = Color(int(uint32_t(p->mColorInt)));
    } else {
        const int cur = inst->GetCurFrameNum();
        const int frameCount = int(def->mFrames.size());
        // In the work area the main sprite's next frame wraps inside it: with start 10 and
        // duration 20, frame 30 leads to (31 - 10) % 21 + 10 = 10. Otherwise all frames form the
        // loop.
        const int next = IsMainSprite(inst) && cur >= def->mWorkAreaStart
                             ? (cur + 1 - def->mWorkAreaStart) % (def->mWorkAreaDuration + 1) + def->mWorkAreaStart
                             : (cur + 1) % frameCount;
        const KAObjectPos* q = nullptr;
        const auto& nextList = def->mFrames[size_t(next)].mFrameObjectPosVector;
        // Tries the same position in the next frame's list first and searches the list by object
        // number only if that fails.
        if (size_t(index) < nextList.size() && nextList[size_t(index)]->mData->mObjectNum == p->mData->mObjectNum)
            q = nextList[size_t(index)];
        for (size_t i = 0; q == nullptr && i < nextList.size(); ++i)
            if (nextList[i]->mData->mObjectNum == p->mData->mObjectNum) q = nextList[i];

        // An object missing from the next frame has nothing to move towards and holds its pose.
        if (q == nullptr) {
            *transform = p->mTransform;
            *color = Color::FromInt(uint32_t(p->mColorInt));
        } else {
            // The position between the two frames, from 0 up to but not including 1. Placements
            // that may not be interpolated jump to the next pose at one half.
            const float f = inst->mFrameNum - std::floor(inst->mFrameNum);
            if (q == p)
                *transform = p->mTransform;
            else if (p->mMayInterpolate)
                *transform = p->mTransform.InterpolateTo(q->mTransform, f);
            else
                *transform = f >= 0.5f ? q->mTransform : p->mTransform;
            *color = p->mColorInt == q->mColorInt ? Color::FromInt(uint32_t(p->mColorInt))
                                                  : MixPacked(p->mColorInt, q->mColorInt, int(f * 256));
        }
    }

    *transform = KATransform(object.mTransform).TransformSrc(*transform);
    // Only direct children of the main sprite blend, as BlendTo stores source poses for no others.
    if (object.mIsBlending && mBlendTicksTotal != 0 && IsMainSprite(inst)) {
        // Goes from 0 at the saved pose to 1 at the target. With a = 0.25, a channel from 200 to
        // 100 becomes 150 + 25 = 175; the 0.5 in the mix rounds to nearest.
        const float a = mBlendTicksCur / mBlendTicksTotal;
        *transform = object.mBlendSrcTransform.InterpolateTo(*transform, a);
        auto mix = [a](int source, int target) { return int(source * (1 - a) + target * a + 0.5f); };
        const Color& s = object.mBlendSrcColor;
        *color = Color(mix(s.mRed, color->mRed), mix(s.mGreen, color->mGreen), mix(s.mBlue, color->mBlue),
                       mix(s.mAlpha, color->mAlpha));
    }
}

void KelAnim::UpdateTransforms(KASpriteInst* inst, const KATransform* transform, const Color& color,
                               bool parentFrozen) {
    // No transform is passed for the main sprite, which takes the animation's own.
    inst->mCurTransform = transform ? *transform : KATransform(mTransform);
    inst->mCurColor = color;
    if (inst->mDef != nullptr) {
        // Freezing passes down the tree: under a delayed or stopped sprite no placement is
        // interpolated, so children don't drift while their parent holds.
        const bool frozen = parentFrozen || inst->mDelayFrames > 0 || inst->GetCurFrame().mHasStop;
        const auto& placements = inst->GetCurFrame().mFrameObjectPosVector;
        for (size_t i = 0; i < placements.size(); ++i) {
            KASpriteInst* child = inst->ChildInstance(placements[i]);
            if (child == nullptr) continue;
            KATransform t;
            Color c;
            CalcObjectPos(inst, int(i), frozen, &t, &c);
            // Children of the main sprite skip this, so their stored transforms leave out
            // mTransform, and BlendTo can compare them with the results of CalcObjectPos.
            if (transform) t = transform->TransformSrc(t);
            UpdateTransforms(child, &t, c, frozen);
        }
    }
    // Comes last because it follows the new mCurTransform; it runs even for an instance without a
    // definition.
    PlaceParticleEffects(inst);
}

// A stopped animation stays active while an effect remains anywhere in its tree.
bool KelAnim::IsActive() { return mAnimRunning || HasParticles(mMainSpriteInst.get()); }

bool KelAnim::HasParticles(KASpriteInst* inst) {
    // The null test covers both a missing root and child slots that hold no sprite.
    if (inst == nullptr) return false;
    if (!inst->mParticleEffectVector.empty()) return true;
    for (KAObjectInst& child : inst->mChildren)
        if (HasParticles(child.mSpriteInst.get())) return true;
    return false;
}

} // namespace Vilo
