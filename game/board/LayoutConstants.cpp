#include "game/board/LayoutConstants.h"

#include <cstddef>

namespace Vilo {

namespace {

// The base values as compile-time constants, so that each derived value is
// computed from base values (never from scaled ones) in declaration order.
namespace base {
#define LAYOUT_INT(name, value, scaling) constexpr int name = value;
#define LAYOUT_FLOAT(name, value, scaling) constexpr float name = value;
#include "game/board/LayoutConstantsList.h"
#undef LAYOUT_INT
#undef LAYOUT_FLOAT
} // namespace base

enum class Kind { Int, Float, Ints };
enum class Scaling { KEPT, DOUBLED, TIMES_2_1 };

// One constant of the scaling table.
struct Entry {
    void* address;
    Kind kind;
    Scaling scaling;
    std::size_t count; // elements of an Ints entry
};

} // namespace

#define LAYOUT_INT(name, value, scaling) int name = base::name;
#define LAYOUT_FLOAT(name, value, scaling) float name = base::name;
#include "game/board/LayoutConstantsList.h"
#undef LAYOUT_INT
#undef LAYOUT_FLOAT

int DIG_BOARD_CHEST_SPLINE_NUGGET_PTS[4] = {448, 64, 256, 96};
int DIG_BOARD_CHEST_SPLINE_PIECES_WAY_A_PTS[8] = {448, 64, 256, 96, 128, 64, 96, 160};
int DIG_BOARD_CHEST_SPLINE_PIECES_WAY_B_PTS[10] = {800, 200, 400, 150, 75, 160, 125, 140, 75, 175};
int DIG_BOARD_CHEST_SPLINE_ARTIFACTS_PTS[6] = {225, 100, 175, 75, 150, 100};

const char* const BADGE_ID_STRING = "_HD";
const char* const SKU_CODE = "ipa";

namespace {

template <std::size_t N>
Entry PointArray(int (&points)[N]) {
    return {points, Kind::Ints, Scaling::DOUBLED, N};
}

// Every constant with its type and scaling, in list order, then the point arrays.
const Entry kTable[] = {
#define LAYOUT_INT(name, value, scaling) {&name, Kind::Int, Scaling::scaling, 1},
#define LAYOUT_FLOAT(name, value, scaling) {&name, Kind::Float, Scaling::scaling, 1},
#include "game/board/LayoutConstantsList.h"
#undef LAYOUT_INT
#undef LAYOUT_FLOAT
    PointArray(DIG_BOARD_CHEST_SPLINE_NUGGET_PTS),
    PointArray(DIG_BOARD_CHEST_SPLINE_PIECES_WAY_A_PTS),
    PointArray(DIG_BOARD_CHEST_SPLINE_PIECES_WAY_B_PTS),
    PointArray(DIG_BOARD_CHEST_SPLINE_ARTIFACTS_PTS),
};

// Doubling by multiplication keeps negative values well defined (a shift of a
// negative value is the same doubling).
int Doubled(int value) { return static_cast<int>(static_cast<unsigned>(value) * 2u); }

bool gScaled = false;

} // namespace

void scaleConstants() {
    if (gScaled) return;
    gScaled = true;
    for (const Entry& entry : kTable) {
        if (entry.scaling == Scaling::KEPT) continue;
        switch (entry.kind) {
        case Kind::Int:
        case Kind::Ints:
            for (int* value = static_cast<int*>(entry.address); value != static_cast<int*>(entry.address) + entry.count;
                 ++value)
                *value = Doubled(*value);
            break;
        case Kind::Float: {
            float& value = *static_cast<float*>(entry.address);
            value = entry.scaling == Scaling::TIMES_2_1 ? static_cast<float>(static_cast<double>(value) * 2.1)
                                                        : value + value;
            break;
        }
        }
    }
}

void switchToConstantsiPadRetina() {
    BOARD_Y = 57;
    MENU_CLOSE_BUTTON_X = 0;
    TOOLTIP_ARROW_OFFSET_DOWN = -22;
    TOOLTIP_ARROW_SIZE = 50;
    TOOLTIP_ARROW_DISTANCE = 51;
    LISTBOX_DARK_BG_OFFSET_TOP = 2;
    LISTBOX_DARK_BG_OFFSET_LEFT = 4;
    LISTBOX_DARK_BG_OFFSET_RIGHT = 4;
    MENU_FRAME_TO_BUTTON_OFFSET_XA = 5;
    MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_2A_X = 1;
    MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_SINGLE_2A_X = 41;
    MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_2A_X = 1;
    MENU_FRAME_TO_DECAL_OFFSET_BOTTOM_DOUBLE_4_X = 81;
    SPEEDBOARD_LEVELBAR_FILL_OFFSET = 5;
    SPEEDBOARD_LEVELBAR_FILL_OFFSET_TOP = 5;
    BADGE_MENU_TOOLTIP_OFFSET_DOWN = 26;
}

} // namespace Vilo
