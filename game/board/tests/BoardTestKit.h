#pragma once

// What the board's tests share: the game application run headless with one
// board made for the test and deleted before the application.

#include <memory>

#include "game/board/Board.h"
#include "game/ui/tests/GameTestKit.h"

namespace gametest {

class BoardTest : public GameAppTest {
protected:
    BoardTest() : board(std::make_unique<Board>()) {}
    ~BoardTest() override { board.reset(); }

    std::unique_ptr<Board> board;
};

} // namespace gametest
