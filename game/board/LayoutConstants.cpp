#include "game/board/LayoutConstants.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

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

bool gScaled = false;

// Every entry's values as they stood at program initialisation.
std::vector<std::vector<double>> BaseValues() {
    std::vector<std::vector<double>> values;
    for (const Entry& entry : kTable) {
        std::vector<double>& entryValues = values.emplace_back();
        for (std::size_t i = 0; i < entry.count; ++i)
            entryValues.push_back(entry.kind == Kind::Float ? static_cast<double>(static_cast<float*>(entry.address)[i])
                                                            : static_cast<double>(static_cast<int*>(entry.address)[i]));
    }
    return values;
}
const std::vector<std::vector<double>> kBaseValues = BaseValues();

// Every constant outside the unscaled set becomes its base value times the
// factor (TIMES_2_1 ones times their own factor), integers rounded to the
// nearest; doubling keeps every value exact.
void ScaleFromBase(double factor, double times21Factor) {
    for (std::size_t e = 0; e < std::size(kTable); ++e) {
        const Entry& entry = kTable[e];
        if (entry.scaling == Scaling::KEPT) continue;
        const double scale = entry.scaling == Scaling::TIMES_2_1 ? times21Factor : factor;
        for (std::size_t i = 0; i < entry.count; ++i) {
            const double value = kBaseValues[e][i] * scale;
            if (entry.kind == Kind::Float)
                static_cast<float*>(entry.address)[i] = static_cast<float>(value);
            else
                static_cast<int*>(entry.address)[i] = static_cast<int>(std::lround(value));
        }
    }
}

} // namespace

void scaleConstants() {
    if (gScaled) return;
    gScaled = true;
    ScaleFromBase(2.0, 2.1);
}

void scaleConstantsToArtRes(int artRes) {
    // The loading bar's step grows a little faster than the screen, as on the doubled layout.
    const double factor = artRes / 768.0;
    ScaleFromBase(factor, factor * 1.05);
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
