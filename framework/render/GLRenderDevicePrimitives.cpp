// The one road of the GL devices' drawing to GL: the triangle batch, the GL
// draw call, the binding of vertex arrays, the blend of a draw mode and the
// public primitive call of the 3D interface.

#include <algorithm>
#include <cstring>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/render/GLRenderDeviceImpl.h"

namespace Vilo {

using gldevice::GL;
using gldevice::PrimitiveMode;
using gldevice::PrimitiveVertexCount;
using gldevice::TransformPoint;

// Outside a scene the batch and its count stay untouched, so a caller that needs room must check
// the count again afterwards. The division by 3 is exact because vertices are appended three at a
// time. The last argument is false because a batch check here could commit newer state too early
// and call this method again while the count is still set.
template <class V, class T, class E, class D>
void BaseRenderDevice<V, T, E, D>::FlushBufferedTriangles() {
    if (!mSceneBegun || mBatchCount == 0) return;
    // Drawn with the render state committed while the triangles were appended.
    DrawPrimitiveInternal(4, mBatchCount / 3, mBatchVertices.get(), mBatchVertexSize, mBatchVertexFormat, false);
    // Cleared after the draw, which takes its primitive count from it; the vertex memory is kept
    // and refilled from index 0.
    mBatchCount = 0;
}

template <class V, class T, class E, class D>
void BaseRenderDevice<V, T, E, D>::FlushBufferedTriangles(bool flush) {
    if (flush) FlushBufferedTriangles();
}

// Asks whether a commit would change anything before making it. If so, the waiting triangles are
// drawn first, under the state they were appended with; if not, the batch goes on growing. Two
// draws with equal state therefore share one GL call, while a texture change between them splits
// them.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::CheckBatchAndCommit() {
    // Every triangle of the batch was appended under one committed state.
    if (this->mSceneBegun && this->mBatchCount != 0 && mStateManager->WouldCommitState())
        this->FlushBufferedTriangles();
    mStateManager->CommitState();
}

// The vertex size and format arguments are unnamed because BeginVertexBinding takes both from the
// state manager. They therefore have to agree with the state committed at the time of the call.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::DrawPrimitiveInternal(unsigned long type, unsigned long primitiveCount,
                                                            const void* vertices, unsigned long, unsigned long,
                                                            bool checkBatch) {
    // Runs before the binding: a flush binds and unbinds arrays itself, and a commit loads
    // matrices that an ES 1.1 binding may scale.
    if (checkBatch) CheckBatchAndCommit();
    BindVertexStream(const_cast<void*>(vertices));
    // Point and line lists are drawn only by DrawPrimitiveEx.
    const unsigned long count = type <= 2 ? 0 : PrimitiveVertexCount(type, primitiveCount);
    if (count != 0) {
        CountCoverage(PrimitiveMode(type), vertices, int(count));
        GL().glDrawArrays(PrimitiveMode(type), 0, GLsizei(count));
    }
    UnbindVertexStream();
}

// Gives the part of the back buffer where drawing may be skipped, or an empty rectangle when
// nothing may be. Calling it can flush the batch and commit state, but not when the first test
// already fails.
template <class V, class S, class D>
TRect<int> BaseOpenGLRenderDevice<V, S, D>::OccludedRect() {
    if (mOccluded.width <= 0 || mOccluded.height <= 0 || mCurrentRenderTarget != mBackBufferImage) return {};
    // The depth-test query below asks GL itself, so pending state has to reach GL first; otherwise
    // the answer would belong to the previous draw.
    CheckBatchAndCommit();
    // Under a depth test triangles may write the depth mask, which later draws test: they are kept.
    if (mStateManager->Is3DMode() || tn_glIsEnabled(GL_DEPTH_TEST)) return {};
    return mOccluded;
}

// One answer covers the whole run: a single vertex outside the rectangle keeps all its triangles.
// Edges count as inside. With x 10 and width 20, vertices from 10 to 30 pass, and the pixel
// centres between them run from 10.5 to 29.5.
template <class V, class S, class D>
bool BaseOpenGLRenderDevice<V, S, D>::Occluded(const Vertex* vertices, unsigned long count) {
    const TRect<int> occluded = OccludedRect();
    if (occluded.width <= 0 || occluded.height <= 0) return false;
    const float left = float(occluded.x), top = float(occluded.y);
    const float right = left + float(occluded.width), bottom = top + float(occluded.height);
    // A triangle inside the rectangle covers only pixels whose centres lie inside it.
    return std::all_of(vertices, vertices + count, [&](const Vertex& v) {
        const float x = V::GetCoord(v, 0), y = V::GetCoord(v, 1);
        return x >= left && x <= right && y >= top && y <= bottom;
    });
}

// Appends triangles to the batch, turning strips and fans into separate triangles, and sends what
// cannot be batched straight to DrawPrimitiveInternal. The order is commit, occlusion test,
// append: the commit may empty the batch, and the appended vertices must belong to the state just
// committed.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::BufferedDrawPrimitive(int type, unsigned long primitiveCount,
                                                            const Vertex* vertices, int vertexSize,
                                                            unsigned long format) {
    // Counted in vertices, not triangles. The sums are done in 64 bits, since unsigned long has 32
    // bits on some platforms and 3 * primitiveCount could wrap there.
    const uint64_t capacity = this->mBatchCapacity;
    // A list of any length qualifies because it can be flushed between two triangles. A strip or
    // fan must fit into an empty batch as a whole, since its later triangles read earlier vertices
    // back from the batch.
    const bool batchable = uint64_t(vertexSize) == this->mBatchVertexSize && format == this->mBatchVertexFormat &&
                           (type == 4 || ((type == 5 || type == 6) && 3 * uint64_t(primitiveCount) <= capacity));
    if (!batchable) {
        // Draws the waiting triangles first, so that this primitive lands on top of them in call
        // order.
        this->FlushBufferedTriangles();
        DrawPrimitiveInternal(static_cast<unsigned long>(type), primitiveCount, vertices, static_cast<unsigned long>(vertexSize), format, true);
        return;
    }
    CheckBatchAndCommit();
    // Checked under the committed state of the triangles.
    if (Occluded(vertices, PrimitiveVertexCount(static_cast<unsigned long>(type), primitiveCount))) return;

    Vertex* batch = this->mBatchVertices.get();
    // A reference, so that the reset to 0 made by a flush is seen by makeRoom and triangle.
    uint64_t& count = this->mBatchCount;
    // A flush draws nothing outside a scene; then nothing more can be appended.
    auto makeRoom = [&](uint64_t needed) {
        // The test is made twice because a flush may leave the count as it was. With capacity 12
        // and 9 vertices waiting, 3 more fit exactly; with 12 waiting, the flush has to bring the
        // count to 0 first.
        if (count + needed > capacity) this->FlushBufferedTriangles();
        return count + needed <= capacity;
    };
    auto triangle = [&](const Vertex& a, const Vertex& b, const Vertex& c) {
        batch[count] = a;
        batch[count + 1] = b;
        batch[count + 2] = c;
        count += 3;
    };

    if (type == 4) {
        for (unsigned long i = 0; i < primitiveCount; ++i) {
            if (!makeRoom(3)) return;
            triangle(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
        }
    } else if (primitiveCount != 0) {
        // Room for the whole run is made at once. A flush in the middle would reset the count, and
        // the look-back at count - 2 or at the hub would no longer find this run's vertices.
        if (!makeRoom(3 * uint64_t(primitiveCount))) return;
        // Batch index of the run's first vertex, which every triangle of a fan shares.
        const uint64_t hub = count;
        triangle(vertices[0], vertices[1], vertices[2]);
        // A run of n triangles has n + 2 vertices, and the first three are already used. For three
        // triangles over vertices 0 to 4, a strip appends (0,1,2), (1,2,3), (2,3,4) and a fan
        // (0,1,2), (0,2,3), (0,3,4).
        for (unsigned long i = 3; i < primitiveCount + 2; ++i) {
            // Strips keep the winding of their first triangle: two back, one back, new.
            const Vertex first = type == 5 ? batch[count - 2] : batch[hub];
            const Vertex previous = batch[count - 1];
            triangle(first, previous, vertices[i]);
        }
    }
    // A batch that cannot take one more triangle is never left waiting.
    if (count + 3 > capacity) this->FlushBufferedTriangles();
}

// For callers that do not need the chosen factors; they are set as render states all the same.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetupDrawMode(int drawMode) {
    unsigned source, destination;
    SetupDrawMode(drawMode, source, destination);
}

// Each factor is settled on its own: an override other than BLEND_DEFAULT wins, otherwise the draw
// mode decides. Without overrides, mode 0 gives source alpha with inverse source alpha, and any
// other mode source alpha with one, which adds light. The two references return the factors that
// were set.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetupDrawMode(int drawMode, unsigned& src, unsigned& dst) {
    Graphics3D::EBlendMode source, destination;
    mStateManager->GetBlendOverride(source, destination);
    const unsigned none = Graphics3D::BLEND_DEFAULT;
    const unsigned normal = Graphics3D::BLEND_INV_SRC_ALPHA, additive = Graphics3D::BLEND_ONE;
    src = unsigned(source) != none ? unsigned(source) : unsigned(Graphics3D::BLEND_SRC_ALPHA);
    dst = unsigned(destination) != none ? unsigned(destination) : (drawMode == 0 ? normal : additive);
    SetRenderState(S::RS_SRCBLEND, src);
    SetRenderState(S::RS_DESTBLEND, dst);
}

template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::SetBltDepth(float depth) {
    mStateManager->SetBltDepth(depth);
}

template <class V, class S, class D>
float BaseOpenGLRenderDevice<V, S, D>::GetBltDepth() {
    return mStateManager->GetBltDepth();
}

template <class V, class S, class D>
int BaseOpenGLRenderDevice<V, S, D>::GetTexUVOffsetForFVF(unsigned long format, unsigned long stage) {
    return GLTexUVOffset(format, stage);
}

// Adjusts the first texture set in place. A negative offset means the format has no such set, and
// the vertices stay as they are.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::AdjustVertexUVsEx(unsigned long format, ViloVertex* vertices, int vertexCount,
                                                        int vertexSize) {
    const int offset = GetTexUVOffsetForFVF(format, 0);
    if (offset >= 0) AdjustVertsForAtlas(0, vertices, vertexCount, format, vertexSize, offset);
}

namespace {

// Copies bytes instead of casting the pointer, so neither the alignment nor the declared type of
// the vertex data matters.
float ReadFloat(const unsigned char* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
void WriteFloat(unsigned char* p, float value) { std::memcpy(p, &value, sizeof value); }

// Screen-space preparation of caller vertices with float x, y and a diffuse
// word: the offset plus half a pixel, colours packed for GL (0 takes the
// call's colour), texture sets scaled, and the 2D transform applied last.
template <class Device>
void PrepareScreenVertices(Device& device, unsigned char* data, unsigned long count, unsigned long format, int size,
                           uint32_t packed, float offsetX, float offsetY) {
    // The position takes 8 bytes and a normal 12 more, so the colour lies at byte 8 or 20. This
    // holds for two-float positions, which the caller checks for.
    const int diffuse = 8 + ((format & FVF_NORMAL) ? 12 : 0);
    // Fixed-point coordinates are shorts and must not be read as floats, so they count as no sets
    // here. Sets beyond the second are left unscaled.
    const int sets = (format & FVF_UV_FIXED) ? 0 : std::min(GLTexSetCount(format), 2);
    const int uv0 = GLTexUVOffset(format, 0);
    ViloVector2 scales[2];
    for (int s = 0; s < sets; ++s) scales[s] = device.GetStateManager()->GetTextureScale(s);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char* v = data + i * size_t(size);
        // With x 10 and an offset of 5 the vertex moves to 15.5. The transform stack below then
        // works on the shifted position, so a rotation or scale acts on the offset as well.
        WriteFloat(v, ReadFloat(v) + offsetX + 0.5f);
        WriteFloat(v + 4, ReadFloat(v + 4) + offsetY + 0.5f);
        if (format & FVF_DIFFUSE) {
            uint32_t color;
            std::memcpy(&color, v + diffuse, 4);
            // Zero serves as the mark for "use the call's colour", so a vertex cannot ask for
            // transparent black by storing 0.
            color = color == 0 ? packed : GLPackArgb(color);
            std::memcpy(v + diffuse, &color, 4);
        }
        for (int s = 0; s < sets; ++s) {
            // Each set is two floats, so set 1 starts 8 bytes after set 0.
            unsigned char* uv = v + uv0 + 8 * s;
            WriteFloat(uv, ReadFloat(uv) * scales[s].x);
            WriteFloat(uv + 4, ReadFloat(uv + 4) * scales[s].y);
        }
    }
    if (device.mTransformStack.empty()) return;
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char* v = data + i * size_t(size);
        // Both coordinates are read before either is written, because each result may depend on
        // both.
        const ViloVector2 p = TransformPoint(device.mTransformStack, ReadFloat(v), ReadFloat(v + 4));
        WriteFloat(v, p.x);
        WriteFloat(v + 4, p.y);
    }
}

} // namespace

// Draws one primitive at once, past the batch. State is set on a pushed level and committed, the
// vertices are copied only if they must change, and then they are bound and drawn. The caller's
// array is not written to.
template <class V, class S, class D>
void BaseOpenGLRenderDevice<V, S, D>::DrawPrimitiveEx(unsigned long format, Graphics3D::EPrimitiveType type,
                                                      const ViloVertex* vertices, int primitiveCount,
                                                      const Color& color, int drawMode, float offsetX, float offsetY,
                                                      bool linearFilter, unsigned int flags) {
    // The early returns all come before PushState, so none of them leaves a level on the state
    // stack.
    if (primitiveCount <= 0 || !vertices) return;
    const unsigned long count = PrimitiveVertexCount(static_cast<unsigned long>(type), static_cast<unsigned long>(primitiveCount));
    if (count == 0 || !PreDraw()) return;
    // Comes before the push and the state changes: the waiting triangles belong to the caller's
    // state and lie beneath this primitive.
    this->FlushBufferedTriangles();
    mStateManager->PushState();

    const uint32_t packed = gldevice::PackColor(color);
    SetupDrawMode(drawMode);
    SetTextureLinearFilter(0, linearFilter);
    const bool screenSpace = (format & FVF_POSITION_2D) != 0;
    mStateManager->SetVertexFormat(unsigned(format), unsigned(D::GetVertexSize(unsigned(format))));
    mStateManager->Set3DMode(!screenSpace);
    // Has to precede the binding, which may scale the matrices loaded here.
    mStateManager->CommitState();
    // Read back from the manager because the binding takes its stride from the same place; copy,
    // preparation and draw then step through the vertices alike.
    const int size = int(mStateManager->GetVertexSize());

    // The copy goes to the scratch area; a call larger than the area gets a
    // buffer of its own instead of overrunning it.
    const size_t bytes = count * size_t(size);
    // Declared outside the test so that the memory lives until the draw: GL reads client arrays
    // during glDrawArrays, not when the pointer is set.
    std::vector<unsigned char> large;
    unsigned char* scratch = mPrimitiveScratch;
    if (bytes > sizeof mPrimitiveScratch) {
        large.resize(bytes);
        scratch = large.data();
    }
    // Points at the caller's vertices until a step has to change them; if none does, GL reads the
    // caller's memory directly.
    const void* data = vertices;
    auto copy = [&] {
        // A second call does nothing. Otherwise the atlas step would copy the caller's vertices
        // over the ones just prepared.
        if (data == scratch) return;
        std::memcpy(scratch, vertices, bytes);
        data = scratch;
    };
    // The call's colour and offset reach the vertices in this step alone, so they have no effect
    // on 3D, fixed-point or colourless formats.
    if (screenSpace && (format & FVF_XY) && (format & FVF_DIFFUSE)) {
        copy();
        PrepareScreenVertices(static_cast<D&>(*this), scratch, count, format, size, packed, offsetX, offsetY);
    }
    // Bit 0 of the flags leaves out the atlas adjustment. When made, it comes after the texture
    // scaling above and works on the scaled coordinates.
    if (!(flags & 1)) {
        const int offset = GetTexUVOffsetForFVF(format, 0);
        if (offset >= 0) {
            copy();
            AdjustVertsForAtlas(0, scratch, int(count), format, size, offset);
        }
    }
    BindVertexStream(const_cast<void*>(data));
    CountCoverage(PrimitiveMode(static_cast<unsigned long>(type)), data, int(count));
    GL().glDrawArrays(PrimitiveMode(static_cast<unsigned long>(type)), 0, GLsizei(count));
    // Undone before the state is popped, so that an ES 1.1 scale matrix is gone before any later
    // commit loads its matrices.
    UnbindVertexStream();
    mStateManager->PopState();
}

namespace {

// Starts a binding of vertices in the current vertex format: null when that
// format and address are bound already; otherwise the last binding is undone
// and the new one remembered.
template <class Device>
const unsigned char* BeginVertexBinding(Device& device, void* vertices, unsigned& format, GLsizei& stride) {
    // Format and stride come from the state manager, so the vertex format must be set there before
    // a bind.
    format = device.mStateManager->GetVertexFormat();
    stride = GLsizei(device.mStateManager->GetVertexSize());
    // Skipping is enough even if the contents changed since, as with a reused scratch area: GL
    // keeps the address of a client array and reads it at the draw.
    if (int(format) == device.mBoundVertexFormat && vertices == device.mBoundVertexData) return nullptr;
    // Must run before the two fields change, because the ES 1.1 undo reads the old format to know
    // which matrices to pop.
    device.DoUnbindVertexStream();
    device.mBoundVertexFormat = int(format);
    device.mBoundVertexData = vertices;
    return static_cast<const unsigned char*>(vertices);
}

} // namespace

// ES 2.0: generic attributes at the locations the built-in programs bind.
void iPhoneOSRenderDeviceES20::BindVertexStream(void* vertices) {
    unsigned format;
    GLsizei stride;
    const unsigned char* data = BeginVertexBinding(*this, vertices, format, stride);
    // The arrays enabled by the earlier binding are still in place, so there is nothing to set.
    if (!data) return;
    const auto& gl = GL();
    // Runs through the vertex in memory order: position, normal, diffuse, specular, texture sets.
    // The binds below must keep that order. For two floats, a colour and one float set, the
    // offsets are 0, 8 and 12.
    int offset = 0;
    auto bind = [&](GLuint index, GLint components, GLenum type, GLboolean normalised, int bytes) {
        gl.glVertexAttribPointer(index, components, type, normalised, stride, data + offset);
        tn_glEnableVertexAttribArray(index);
        offset += bytes;
    };
    if (format & FVF_XY_FIXED)
        bind(0, 2, GL_SHORT, GL_FALSE, 4);
    else if (format & FVF_XY)
        bind(0, 2, GL_FLOAT, GL_FALSE, 8);
    else if (format & FVF_XYZ)
        bind(0, 3, GL_FLOAT, GL_FALSE, 12);
    else if (format & FVF_XYZRHW)
        bind(0, 4, GL_FLOAT, GL_FALSE, 16);
    // Location numbers do not follow the memory order: the normal lies second in the vertex but
    // uses location 4.
    if (format & FVF_NORMAL) bind(4, 3, GL_FLOAT, GL_FALSE, 12);
    // Normalised, so the bytes 0 to 255 reach the program as 0 to 1. Fixed-point shorts are not,
    // and arrive with their raw values.
    if (format & FVF_DIFFUSE) bind(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    // Specular has no attribute, but its 4 bytes still have to be stepped over.
    if (format & FVF_SPECULAR) offset += 4;
    const int sets = GLTexSetCount(format);
    if (sets >= 2) {
        bind(2, 2, GL_FLOAT, GL_FALSE, 8);
        bind(3, 2, GL_FLOAT, GL_FALSE, 8);
    } else if (sets == 1) {
        // The last element of the vertex, so the offset need not advance.
        bind(2, 2, (format & FVF_UV_FIXED) ? GL_SHORT : GL_FLOAT, GL_FALSE, 0);
    }
}

// Bindings stay until one of another format or address replaces them.
void iPhoneOSRenderDeviceES20::UnbindVertexStream() {}

// Switches off all five locations whatever the old format was. The next format may lack some of
// them, and an array left enabled would still be read through its old pointer.
void iPhoneOSRenderDeviceES20::DoUnbindVertexStream() {
    for (GLuint index = 0; index <= 4; ++index) tn_glDisableVertexAttribArray(index);
}

// ES 1.1: client arrays; fixed-point positions and texture coordinates are
// scaled back by a pushed model-view and texture matrix.
void iPhoneOSRenderDeviceES11::BindVertexStream(void* vertices) {
    unsigned format;
    GLsizei stride;
    const unsigned char* data = BeginVertexBinding(*this, vertices, format, stride);
    if (!data) return;
    const auto& gl = GL();
    int offset = 0;
    if (format & FVF_XY_FIXED) {
        // Fixed-point positions count sixteenths, so a raw 160 becomes 10. The pushed matrix stays
        // until DoUnbindVertexStream pops it under the same format test.
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glPushMatrix();
        gl.glScalef(1.0f / 16.0f, 1.0f / 16.0f, 1.0f);
        gl.glVertexPointer(2, GL_SHORT, stride, data);
        offset = 4;
    } else if (format & FVF_XY) {
        gl.glVertexPointer(2, GL_FLOAT, stride, data);
        offset = 8;
    } else if (format & FVF_XYZ) {
        gl.glVertexPointer(3, GL_FLOAT, stride, data);
        offset = 12;
    } else if (format & FVF_XYZRHW) {
        gl.glVertexPointer(4, GL_FLOAT, stride, data);
        offset = 16;
    }
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    if (format & FVF_NORMAL) {
        gl.glNormalPointer(GL_FLOAT, stride, data + offset);
        gl.glEnableClientState(GL_NORMAL_ARRAY);
        offset += 12;
    }
    if (format & FVF_DIFFUSE) {
        gl.glColorPointer(4, GL_UNSIGNED_BYTE, stride, data + offset);
        gl.glEnableClientState(GL_COLOR_ARRAY);
        offset += 4;
    }
    if (format & FVF_SPECULAR) offset += 4;
    const int sets = GLTexSetCount(format);
    if (sets >= 2) {
        for (int set = 0; set < 2; ++set) {
            // glTexCoordPointer and the enable below act on the client unit chosen here, so it has
            // to be selected before each set.
            gl.glClientActiveTexture(GL_TEXTURE0 + GLenum(set));
            gl.glTexCoordPointer(2, GL_FLOAT, stride, data + offset + 8 * set);
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    } else if (sets == 1) {
        gl.glClientActiveTexture(GL_TEXTURE0);
        if (format & FVF_UV_FIXED) {
            gl.glTexCoordPointer(2, GL_SHORT, stride, data + offset);
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // A raw coordinate of 4096 becomes 0.5. The texture matrix stack belongs to the unit
            // chosen by glActiveTexture, not the client unit, so the push and its later pop need
            // the same active unit.
            gl.glMatrixMode(GL_TEXTURE);
            gl.glPushMatrix();
            gl.glScalef(1.0f / 8192.0f, 1.0f / 8192.0f, 1.0f);
        } else {
            gl.glTexCoordPointer(2, GL_FLOAT, stride, data + offset);
            gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    // Leaves unit 0 selected, also after the two-set loop has ended on unit 1.
    gl.glClientActiveTexture(GL_TEXTURE0);
}

// The binding is undone after every draw: the state commits load the
// model-view and texture matrices at whatever stack level is current, so a
// scale matrix left pushed would be overwritten by the next commit (after a
// render-target switch, or a 3D draw) and batched vertices would be drawn 16
// times too large.
void iPhoneOSRenderDeviceES11::UnbindVertexStream() {
    // Comes before the fields are cleared, since it takes the format to undo from them.
    DoUnbindVertexStream();
    // With -1 stored, the next BindVertexStream sets everything anew, and the undo it starts with
    // pops no matrix.
    mBoundVertexFormat = -1;
    mBoundVertexData = nullptr;
}

void iPhoneOSRenderDeviceES11::DoUnbindVertexStream() {
    const auto& gl = GL();
    gl.glDisableClientState(GL_VERTEX_ARRAY);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    // Unit 1 goes first so that unit 0 is the selected client unit at the end.
    gl.glClientActiveTexture(GL_TEXTURE1);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glClientActiveTexture(GL_TEXTURE0);
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisableClientState(GL_COLOR_ARRAY);
    // Without a remembered binding no matrix was pushed, and a pop would take one that belongs to
    // someone else or underflow the stack.
    if (mBoundVertexFormat == -1) return;
    const unsigned previous = unsigned(mBoundVertexFormat);
    if (previous & FVF_XY_FIXED) {
        gl.glMatrixMode(GL_MODELVIEW);
        gl.glPopMatrix();
    }
    // Mirrors the bind: only a single fixed-point set pushes a texture matrix. The tests in both
    // methods have to change together, or pushes and pops no longer match.
    if ((previous & FVF_UV_FIXED) && GLTexSetCount(previous) == 1) {
        gl.glMatrixMode(GL_TEXTURE);
        gl.glPopMatrix();
    }
}

// The flush methods belong to BaseRenderDevice and the others to BaseOpenGLRenderDevice, hence two
// macros over two lists of bases. A template method added in this source needs a line in the
// matching macro.
#define QV3_INSTANTIATE_BATCH(B)                                                                                   \
    template void B::FlushBufferedTriangles();                                                                     \
    template void B::FlushBufferedTriangles(bool);
QV3_GL_RENDER_BASES(QV3_INSTANTIATE_BATCH)

#define QV3_INSTANTIATE_PRIMITIVES(B)                                                                              \
    template void B::CheckBatchAndCommit();                                                                        \
    template void B::DrawPrimitiveInternal(unsigned long, unsigned long, const void*, unsigned long, unsigned long, \
                                           bool);                                                                  \
    template TRect<int> B::OccludedRect();                                                                         \
    template bool B::Occluded(const B::Vertex*, unsigned long);                                                   \
    template void B::BufferedDrawPrimitive(int, unsigned long, const B::Vertex*, int, unsigned long);              \
    template void B::SetupDrawMode(int);                                                                           \
    template void B::SetupDrawMode(int, unsigned&, unsigned&);                                                     \
    template void B::SetBltDepth(float);                                                                           \
    template float B::GetBltDepth();                                                                               \
    template int B::GetTexUVOffsetForFVF(unsigned long, unsigned long);                                            \
    template void B::AdjustVertexUVsEx(unsigned long, ViloVertex*, int, int);                                      \
    template void B::DrawPrimitiveEx(unsigned long, Graphics3D::EPrimitiveType, const ViloVertex*, int,            \
                                     const Color&, int, float, float, bool, unsigned int);
QV3_GL_OPENGL_BASES(QV3_INSTANTIATE_PRIMITIVES)

} // namespace Vilo
