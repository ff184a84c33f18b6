#pragma once

#include <cstdint>

// Constants of the ".kam" animation file, shared by its reader and writer.
namespace Vilo::KamFormat {

constexpr uint32_t kMagic = 0xBAF01954;
constexpr int kMaxVersion = 5;

// A count field is one byte; this value means a 16-bit count follows.
constexpr int kCountEscape = 255;

// Fixed-point scales.
constexpr float kPixelScale = 20.0f;             // positions in twentieths of a pixel
constexpr float kMatrixScale = 65536.0f;         // 16.16 matrix entries, rates and time scales
constexpr float kImageMatrixScale = 1310720.0f;  // image matrices: 20 x 65536
constexpr float kAngleScale = 1000.0f;           // angles in thousandths of a radian

// Frame record sections, in file order.
enum FrameFlags : uint8_t {
    FRAME_REMOVES = 0x01,
    FRAME_ADDS = 0x02,
    FRAME_MOVES = 0x04,
    FRAME_LABEL = 0x08,
    FRAME_STOP = 0x10,
    FRAME_COMMANDS = 0x20,
};

// A remove entry's 16-bit id at or above this is followed by a 32-bit id.
constexpr int kRemoveLongId = 2047;

// Add entry flags; the low bits hold the object id.
enum AddFlags : uint16_t {
    ADD_ID_MASK = 0x07FF, // all bits set: a 32-bit id follows
    ADD_TIME_SCALE = 0x0800,
    ADD_NAME = 0x1000,
    ADD_PRELOAD = 0x2000,
    ADD_ADDITIVE = 0x4000,
    ADD_SPRITE = 0x8000,
};

// Move entry flags; the low bits hold the object id.
enum MoveFlags : uint16_t {
    MOVE_ID_MASK = 0x03FF, // all bits set: a 32-bit id follows
    MOVE_CEL = 0x0400,
    MOVE_LONG_TRANSLATION = 0x0800,
    MOVE_MATRIX = 0x1000,
    MOVE_COLOR = 0x2000,
    MOVE_ROTATION = 0x4000,
    MOVE_SRC_RECT = 0x8000,
};

} // namespace Vilo::KamFormat
