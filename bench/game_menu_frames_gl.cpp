// The game's frames on the OpenGL ES 2.0 device, headless on EGL (Mesa's
// llvmpipe renders them on the CPU): the game launched as the platform layer
// launches it, over the built content, at 1024x768; it starts up and reaches
// the main menu with a named player. Each iteration runs one update step, one
// drawing of the whole screen, the present and glFinish. Time is the wall
// clock, CPU the process's over all its threads (llvmpipe's among them).
//   MainMenuFrameGL        the main menu with its mode buttons, strip and backdrop
//   MainMenuReferenceGL    the reference of the menu: what one menu frame draws
//                          (each image drawn as one piece, each text, as the
//                          drawing context's observers see them) drawn again
//                          the plain way, in its order, by one screen: each
//                          image whole over its rectangle, each text in its
//                          font and colour; no layout, animation or effects
//   EmptyFrameGL           every screen hidden: the update and present alone
//   ClassicFrameGL         a Classic game started from its ball, moves played
//                          every half second so that their effects run
//   ClassicReferenceGL     the reference of the game: the same screen's
//                          backdrop drawn opaque and 64 gems in one batch
//   FillScreensGL/opaque   the driver's fill: the game's backdrop drawn over
//   FillScreensGL/blended  the screen four times a frame, opaque or blended
//                          (less EmptyFrameGL, a quarter is one screen's cost)
// Each prints "overdraw": the pixels its frames covered (the drawn
// primitives' areas after clipping, as the device counts them) over the
// screen's, and "blended" the part of them drawn blended (each read and
// written). The ratios printed at the end set each game frame against its
// reference. The frames are presented as a windowed game presents them: not
// read back. The budget of a frame at 60 frames a second is 16.7 ms.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/GlGameLaunch.h"
#include "bench/Ratios.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Res.h"
#include "game/board/Background.h"

namespace {

using benchgl::Launched;
using benchgl::RunFrames;
using namespace Vilo;

void MainMenuFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    RunFrames(state, l);
}
BENCHMARK(MainMenuFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// What one frame draws as the drawing context's observers see it, in order:
// each image drawn as one piece over its rectangle, each text with its font,
// line rectangle and colour, each with the clip it was drawn in.
class DrawnFrame : public ImageObserver, public TextObserver {
public:
    void ImageDrawn(const Graphics& g, Image* image, const TRect<int>& rect) override {
        mPieces.push_back({image, rect, g.mClipRect, nullptr, {}, Color::White});
    }
    void TextDrawn(const Graphics& g, Font* font, const std::wstring& text, const TPoint<int>&,
                   const TRect<int>& rect, const Color& color) override {
        mPieces.push_back({nullptr, rect, g.mClipRect, font, text, color});
    }

    struct Piece {
        Image* image;
        TRect<int> rect;
        TRect<int> clip;
        Font* font;
        std::wstring text;
        Color color;
    };
    std::vector<Piece> mPieces;
};

// Draws a recorded frame's pieces again, each in its clip: each image whole,
// stretched over its rectangle, each text in its font and colour on its line.
// The screen lies at the origin, so the recorded places are its own.
class ReplayScreen : public Widget {
public:
    explicit ReplayScreen(const DrawnFrame& frame) : mFrame(frame) {}
    void Draw(Graphics* g) override {
        for (const DrawnFrame::Piece& piece : mFrame.mPieces) {
            g->SetClipRect(piece.clip);
            if (piece.image != nullptr) {
                g->DrawImage(piece.image, piece.rect,
                             TRect<int>(0, 0, piece.image->GetWidth(), piece.image->GetHeight()));
                continue;
            }
            g->SetFont(piece.font);
            g->SetColor(piece.color);
            g->DrawString(piece.text, piece.rect.x, piece.rect.y + piece.font->GetAscent());
        }
        g->SetColor(Color::White);
        g->ClearClipRect();
    }

private:
    const DrawnFrame& mFrame;
};

void MainMenuReferenceGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    DrawnFrame frame;
    Graphics::SetImageObserver(&frame);
    Graphics::SetTextObserver(&frame);
    l.Frame();
    Graphics::SetImageObserver(nullptr);
    Graphics::SetTextObserver(nullptr);
    if (frame.mPieces.empty()) return state.SkipWithError("the main menu drew nothing the observers see");
    ReplayScreen screen(frame);
    screen.Resize(0, 0, l.app->mWidth, l.app->mHeight);
    for (Widget* widget : l.app->mWidgetManager->mChildren) widget->SetVisible(false);
    l.app->mWidgetManager->AddWidget(&screen);
    RunFrames(state, l);
    l.app->mWidgetManager->RemoveWidget(&screen);
    state.counters["pieces"] = double(frame.mPieces.size());
}
BENCHMARK(MainMenuReferenceGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void EmptyFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.onMainMenu) return state.SkipWithError("the main menu was not reached on a GL context");
    for (Widget* widget : l.app->mWidgetManager->mChildren) widget->SetVisible(false);
    RunFrames(state, l);
}
BENCHMARK(EmptyFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void ClassicFrameGL(benchmark::State& state) {
    Launched l;
    if (!l.StartClassic()) return state.SkipWithError("no Classic game was reached on a GL context");
    int frame = 0;
    RunFrames(state, l, [&] {
        if (++frame % 50 == 0) l.PlayMove();
    });
}
BENCHMARK(ClassicFrameGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The least a Classic frame draws: its backdrop, opaque, over the screen,
// and a gem in each of the board's 64 cells, one image so one batch.
class ReferenceScreen : public Widget {
public:
    ReferenceScreen(Image* backdrop, Board& board) : mBackdrop(backdrop) {
        const int height = board.mHeight;
        for (int row = 0; row < Board::kSize; ++row)
            for (int col = 0; col < Board::kSize; ++col)
                mCells.push_back({(board.GetBoardX() + Board::kCell * col) * height / 1200,
                                  (board.GetBoardY() + Board::kCell * row) * height / 1200});
        mGemSize = Board::kCell * height / 1200;
    }
    void Draw(Graphics* g) override {
        if (Graphics3D* g3d = g->Get3D()) g3d->SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
        g->DrawImage(mBackdrop, TRect<int>(0, 0, mWidth, mHeight),
                     TRect<int>(0, 0, mBackdrop->GetWidth(), mBackdrop->GetHeight()));
        if (Graphics3D* g3d = g->Get3D()) g3d->SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
        for (const TPoint<int>& cell : mCells) g->DrawImageCel(IMAGE_RAZE_RED, TRect<int>(cell.x, cell.y, mGemSize, mGemSize), 0);
    }

private:
    Image* mBackdrop;
    std::vector<TPoint<int>> mCells;
    int mGemSize = 0;
};

void ClassicReferenceGL(benchmark::State& state) {
    Launched l;
    if (!l.StartClassic()) return state.SkipWithError("no Classic game was reached on a GL context");
    Board& board = *l.app->mBoard;
    SharedImageRef backdrop = board.mBackground->GetBackgroundImage(true, false);
    if (static_cast<Image*>(backdrop) == nullptr || IMAGE_RAZE_RED == nullptr)
        return state.SkipWithError("the game's backdrop or gem image is missing");
    ReferenceScreen screen(backdrop, board);
    screen.Resize(0, 0, l.app->mWidth, l.app->mHeight);
    for (Widget* widget : l.app->mWidgetManager->mChildren) widget->SetVisible(false);
    l.app->mWidgetManager->AddWidget(&screen);
    RunFrames(state, l);
    l.app->mWidgetManager->RemoveWidget(&screen);
}
BENCHMARK(ClassicReferenceGL)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The game's backdrop over the whole screen, `screens` times a frame.
class FillScreen : public Widget {
public:
    FillScreen(Image* image, bool blended, int screens) : mImage(image), mBlended(blended), mScreens(screens) {}
    void Draw(Graphics* g) override {
        Graphics3D* g3d = g->Get3D();
        if (g3d && !mBlended) g3d->SetBlend(Graphics3D::BLEND_ONE, Graphics3D::BLEND_ZERO);
        for (int i = 0; i < mScreens; ++i)
            g->DrawImage(mImage, TRect<int>(0, 0, mWidth, mHeight), TRect<int>(0, 0, mImage->GetWidth(), mImage->GetHeight()));
        if (g3d && !mBlended) g3d->SetBlend(Graphics3D::BLEND_DEFAULT, Graphics3D::BLEND_DEFAULT);
    }

private:
    Image* mImage;
    bool mBlended;
    int mScreens;
};

void FillScreensGL(benchmark::State& state, bool blended) {
    Launched l;
    if (!l.StartClassic()) return state.SkipWithError("no Classic game was reached on a GL context");
    SharedImageRef backdrop = l.app->mBoard->mBackground->GetBackgroundImage(true, false);
    if (static_cast<Image*>(backdrop) == nullptr) return state.SkipWithError("the game's backdrop is missing");
    FillScreen screen(backdrop, blended, 4);
    screen.Resize(0, 0, l.app->mWidth, l.app->mHeight);
    for (Widget* widget : l.app->mWidgetManager->mChildren) widget->SetVisible(false);
    l.app->mWidgetManager->AddWidget(&screen);
    RunFrames(state, l);
    l.app->mWidgetManager->RemoveWidget(&screen);
}
BENCHMARK_CAPTURE(FillScreensGL, opaque, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(FillScreensGL, blended, true)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

const bool kRatiosShown =
    qv3bench::ShowRatios({{"MainMenuFrameGL/process_time/real_time", "MainMenuReferenceGL/process_time/real_time"},
                          {"ClassicFrameGL/process_time/real_time", "ClassicReferenceGL/process_time/real_time"}});
