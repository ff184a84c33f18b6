#pragma once

#include <cstdint>

// What a render cycle pulls: every started output unit and queue.
namespace hostkit::audio::detail {

class RenderSource {
public:
    virtual ~RenderSource() = default;
    // Adds frames stereo float frames into out. Render thread; must not wait.
    virtual void Pull(uint32_t frames, float* out) = 0;
};

// Joins or leaves the cycles. Leaving waits for a cycle under way to end, so
// once it returns the source is not pulled again; never from a cycle.
void AddSource(RenderSource* source);
void RemoveSource(RenderSource* source);

} // namespace hostkit::audio::detail
