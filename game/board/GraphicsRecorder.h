#pragma once

#include <deque>

#include "framework/foundation/Color.h"
#include "framework/foundation/Rect.h"

namespace Vilo {

class Graphics;
class Image;
class Transform;

// One recorded image draw call, replayed by Execute.
class GraphicsOperation {
public:
    enum Kind {
        DRAW_AT = 0,            // DrawImage(x, y), DrawImageF(x, y)
        DRAW_STRETCHED = 1,     // DrawImage(x, y, width, height)
        DRAW_SOURCE = 2,        // DrawImage(x, y, source)
        DRAW_DEST_SOURCE = 3,   // DrawImage(destination, source)
        DRAW_CEL = 4,           // DrawImageCel(x, y, column, row)
        DRAW_CEL_DEST = 5,      // DrawImageCel(destination, column, row)
        DRAW_ROTATED = 6,       // replay only
        DRAW_ROTATED_CENTRE = 7 // DrawImageRotated(x, y, angle, centre x, centre y, source)
    };

    virtual ~GraphicsOperation() = default;
    // Sets the context's draw mode and colour from the record, then draws.
    virtual void Execute(Graphics* g) const;

    int mTimestamp = 0;
    int mKind = DRAW_AT;
    Image* mImage = nullptr; // not owned
    float mX = 0;
    float mY = 0;
    float mA = 0; // width, or rotation centre x
    float mB = 0; // height, or rotation centre y
    TRect<int> mSource;
    Color mColor = Color::White;
    int mDrawMode = 0;
    float mValue = 0; // cel row or rotation angle
};

// Sits between the board's image drawing and the drawing context: draws
// (unless drawing is skipped) and, while recording, keeps each call with its
// timestamp so that the last seconds of play can be shown again backwards.
class GraphicsRecorder {
public:
    GraphicsRecorder() = default;
    virtual ~GraphicsRecorder() = default;
    GraphicsRecorder(const GraphicsRecorder&) = delete;
    GraphicsRecorder& operator=(const GraphicsRecorder&) = delete;

    void SetTimestamp(int timestamp) { mTimestamp = timestamp; }

    void DrawImage(Graphics* g, Image* image, int x, int y);
    void DrawImageF(Graphics* g, Image* image, float x, float y);
    void DrawImage(Graphics* g, Image* image, int x, int y, int width, int height);
    void DrawImage(Graphics* g, Image* image, int x, int y, const TRect<int>& source);
    void DrawImage(Graphics* g, Image* image, const TRect<int>& dest, const TRect<int>& source);
    void DrawImageCel(Graphics* g, Image* image, int x, int y, int col, int row);
    void DrawImageCel(Graphics* g, Image* image, const TRect<int>& dest, int col, int row);
    // Without a source rectangle the whole image is drawn and recorded.
    void DrawImageRotated(Graphics* g, Image* image, int x, int y, double angle, int centerX, int centerY,
                          const TRect<int>* source = nullptr);
    // Transformed drawing: only the rotating, scaling and translating forms
    // that map onto a recorded call are recorded.
    void DrawImageTransform(Graphics* g, Image* image, const Transform& transform, float x, float y);
    void DrawImageTransform(Graphics* g, Image* image, const Transform& transform, const TRect<int>& source,
                            float x, float y);
    void DrawImageTransformF(Graphics* g, Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformF(Graphics* g, Image* image, const Transform& transform, const TRect<int>& source,
                             float x, float y);

    // Draws the frame of the earliest timestamp at or after time; nothing
    // when every operation is older.
    void ExecuteOperations(Graphics* g, int time);
    // Drops operations from the newest end while their timestamp >= time.
    void ClearOperationsFrom(int time);
    // Drops operations from the oldest end while their timestamp <= time.
    void ClearOperationsTo(int time);
    // -1 when the list is empty.
    int GetFirstOperationTimestamp() const;
    int GetLastOperationTimestamp() const;

    const std::deque<GraphicsOperation>& GetOperations() const { return mOperations; }

    int mTimestamp = 0;
    bool mSkipDrawing = false;
    bool mRecording = false;

private:
    void TransformHelper(Graphics* g, Image* image, const Transform& transform, const TRect<int>& source, float x,
                         float y, bool useFloat);
    // Appends an operation of that kind when recording a named image; the
    // position is offset by the context's translation (whole pixels unless exact).
    void Record(Graphics* g, Image* image, int kind, float x, float y, bool exactTranslation, float a = 0, float b = 0,
                const TRect<int>& source = TRect<int>(), float value = 0);

    std::deque<GraphicsOperation> mOperations;
};

// The one recorder every board image draw goes through; made by the
// application's constructor.
extern GraphicsRecorder* gGR;

} // namespace Vilo
