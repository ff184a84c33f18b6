#include "hostkit/ui/Picker.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

namespace hostkit::ui {
namespace {

class PickerTest : public hostkit::testing::HostTest {};

// A wheel of 2000 rows, 60 points high, each shown by a label with the row's
// number; a turn to a row past 1100 jumps back by 103 rows.
struct Wheel : PickerDataSource, PickerDelegate {
    int made = 0, reused = 0;
    std::vector<int> heard;
    int NumberOfComponents(Picker&) override { return 1; }
    int NumberOfRows(Picker&, int) override { return 2000; }
    float RowHeight(Picker&, int) override { return 60; }
    std::unique_ptr<View> ViewForRow(Picker&, int row, int, std::unique_ptr<View> reusing) override {
        if (reusing)
            ++reused;
        else
            ++made;
        auto label = reusing ? std::move(reusing) : std::make_unique<Label>();
        static_cast<Label&>(*label).text = std::to_string(row);
        return label;
    }
    void DidSelectRow(Picker& picker, int row, int component) override {
        heard.push_back(row);
        if (row > 1100)
            picker.SelectRow(row - 103, component, false);
    }
};

std::string Text(const View* view) { return view ? static_cast<const Label*>(view)->text : "none"; }

TEST_F(PickerTest, ShowsTheRowsAroundTheSelectionAndReusesTheirViews) {
    Wheel wheel;
    Picker picker({-18, -21, 235, 216});
    picker.dataSource = &wheel;
    picker.delegate = &wheel;
    picker.ReloadAllComponents();
    ASSERT_EQ(picker.Children().size(), 3u) << "the wheel and the two indicator lines";
    EXPECT_EQ(picker.Children()[0], &picker.Wheel());
    EXPECT_EQ(picker.NumberOfRows(0), 2000);
    EXPECT_EQ(picker.SelectedRow(0), 0);
    EXPECT_EQ(Text(picker.ViewForRow(2, 0)), "2") << "two rows each side fill 216 points";
    EXPECT_EQ(picker.ViewForRow(3, 0), nullptr);
    EXPECT_EQ(picker.ViewForRow(0, 0)->frame, (Rect{0, 78, 235, 60})) << "the selected row in the middle";

    picker.SelectRow(1030, 0, false);
    EXPECT_EQ(picker.SelectedRow(0), 1030);
    EXPECT_TRUE(wheel.heard.empty()) << "moving it in code tells nobody";
    EXPECT_EQ(Text(picker.ViewForRow(1028, 0)), "1028");
    EXPECT_EQ(Text(picker.ViewForRow(1032, 0)), "1032");
    EXPECT_EQ(picker.ViewForRow(0, 0), nullptr);
    EXPECT_EQ(picker.ViewForRow(1031, 0)->frame.y, 138);
    EXPECT_EQ(wheel.made, 5) << "three views at first, two more for five rows";
    EXPECT_EQ(wheel.reused, 3);
    EXPECT_EQ(picker.Wheel().Children().size(), 5u);

    sim::TurnPicker(picker, 1133);
    EXPECT_EQ(wheel.heard, std::vector<int>{1133});
    EXPECT_EQ(picker.SelectedRow(0), 1030) << "the delegate moved it back";
    sim::TurnPicker(picker, 2000);
    sim::TurnPicker(picker, -1);
    picker.SelectRow(5000, 0, false);
    EXPECT_EQ(wheel.heard.size(), 1u);
    EXPECT_EQ(picker.SelectedRow(0), 1030);
}

TEST_F(PickerTest, WithoutADataSourceThereIsNothingToSelect) {
    Picker picker({0, 0, 100, 100});
    picker.ReloadAllComponents();
    EXPECT_EQ(picker.NumberOfComponents(), 0);
    EXPECT_EQ(picker.SelectedRow(0), -1);
    picker.SelectRow(0, 0, false);
    sim::TurnPicker(picker, 0);
    EXPECT_EQ(picker.ViewForRow(0, 0), nullptr);
}

} // namespace
} // namespace hostkit::ui
