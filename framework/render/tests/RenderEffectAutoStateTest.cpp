// The render-effect guard: passes run in order and whatever is left open is
// ended when the guard goes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/render/RenderEffect.h"
#include "framework/render/RenderEffectAutoState.h"

namespace Vilo {
namespace {

// An effect that records the calls it gets.
class RecordingEffect : public RenderEffect {
public:
    explicit RecordingEffect(int passes) : mPasses(passes) {}
    RenderDevice3D* GetDevice() override { return nullptr; }
    RenderEffectDefinition* GetDefinition() override { return nullptr; }
    void SetParameter(const std::string&, const float*, unsigned long) override {}
    void GetParameterBySemantic(unsigned long, float*, unsigned long) override {}
    void SetCurrentTechnique(const std::string&, bool) override {}
    std::string GetCurrentTechniqueName() override { return ""; }
    // Hands out its own address as the context, which lets Record check that the guard passes the
    // same value to each later call.
    int Begin(void*& context, const HRenderContext&) override {
        context = this;
        calls.push_back("begin");
        return mPasses;
    }
    void BeginPass(void* const& context, int pass) override { Record(context, "pass" + std::to_string(pass)); }
    void EndPass(void* const& context, int pass) override { Record(context, "/pass" + std::to_string(pass)); }
    void End(void* const& context) override { Record(context, "end"); }
    bool PassUsesVertexShader(int) override { return false; }
    bool PassUsesPixelShader(int) override { return false; }

    // A wrong context is logged as "bad-context" and so breaks the comparison of the whole call
    // list.
    void Record(void* context, const std::string& call) { calls.push_back(context == this ? call : "bad-context"); }

    int mPasses;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST(RenderEffectAutoStateTest, RunsPassesAndEndsWhatIsLeftOpen) {
    // Declared outside the inner scope because the guard still calls the effect from its
    // destructor, and the list is checked after that.
    RecordingEffect effect(2);
    {
        RenderEffectAutoState state(nullptr, &effect);
        ASSERT_EQ(state.GetPassCount(), 2);
        state.BeginPass(0);
        state.EndPass();
        state.BeginPass(1); // left open: the guard ends it, then the effect
    }
    EXPECT_EQ(effect.calls, (Calls{"begin", "pass0", "/pass0", "pass1", "/pass1", "end"}));
}

TEST(RenderEffectAutoStateTest, BeginPassEndsThePreviousAndIgnoresPassesOutOfRange) {
    RecordingEffect effect(2);
    {
        RenderEffectAutoState state(nullptr, &effect);
        state.BeginPass(0);
        state.BeginPass(1);
        // With two passes only 0 and 1 are valid, so neither 2 nor -1 may reach the effect.
        state.BeginPass(2);
        state.BeginPass(-1);
        state.End();
        // Only the first End reaches the effect. The second one, the BeginPass after it and the
        // guard's destructor add nothing to the list.
        state.End();
        state.BeginPass(0);
    }
    EXPECT_EQ(effect.calls, (Calls{"begin", "pass0", "/pass0", "pass1", "/pass1", "end"}));
}

TEST(RenderEffectAutoStateTest, NullEffectRunsNoPass) {
    // Without an effect the pass count is 0, so a loop over the passes does not run, and direct
    // calls to BeginPass and EndPass have no effect to reach.
    RenderEffectAutoState state(nullptr, nullptr);
    EXPECT_EQ(state.GetPassCount(), 0);
    state.BeginPass(0);
    state.EndPass();
}

} // namespace
} // namespace Vilo
