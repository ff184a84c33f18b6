// The application's services for the board.
#include "game/app/Qv3App.h"
#include "game/board/GraphicsRecorder.h"

namespace Vilo {

void Qv3App::InitBoardServices() {
    mGraphicsRecorder = std::make_unique<GraphicsRecorder>();
    gGR = mGraphicsRecorder.get();
}

void Qv3App::ShutdownBoardServices() {
    if (gGR == mGraphicsRecorder.get()) gGR = nullptr;
    mGraphicsRecorder.reset();
}

} // namespace Vilo
