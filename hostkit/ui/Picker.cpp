/*
 * Loads the picker's components from its data source and places row views around each selection.
 * ReloadAllComponents and SelectRow both end in ShowRows, which keeps the views of rows still in
 * reach, offers the rest to the delegate for reuse and puts the result in the wheel. Until a
 * reload has run there are no components, so selecting does nothing and SelectedRow gives -1.
 */
#include "hostkit/ui/Picker.h"

#include <algorithm>
#include <cmath>

namespace hostkit::ui {

Picker::Picker(Rect frame) : Control(frame) {
    // The order counts: DrawPicker takes children 1 and 2 for the indicator lines.
    AddSubview(&mWheel);
    AddSubview(&mTopLine);
    AddSubview(&mBottomLine);
}

void Picker::ReloadAllComponents() {
    const int count = dataSource ? std::max(0, dataSource->NumberOfComponents(*this)) : 0;
    // Resizing keeps the components that remain, so their selections outlive a reload.
    mComponents.resize(static_cast<size_t>(count));
    mWheel.frame = {0, 0, frame.w, frame.h};
    for (int c = 0; c < count; ++c) {
        Component& component = mComponents[static_cast<size_t>(c)];
        component.rows = std::max(0, dataSource->NumberOfRows(*this, c));
        const float height = delegate ? delegate->RowHeight(*this, c) : kPickerRowHeight;
        component.rowHeight = std::isfinite(height) && height > 0 ? height : kPickerRowHeight;
        // Selection 9 with 5 rows left becomes 4; with no rows it is 0.
        component.selected = std::clamp(component.selected, 0, std::max(0, component.rows - 1));
        // Emptied so that ShowRows asks the delegate for every view again.
        component.shown.clear();
        ShowRows(c);
    }
    // The first component's row height places both lines: height 216 with rows of 32 gives 92 and
    // 124.
    const float lineY = count ? frame.h / 2 - mComponents[0].rowHeight / 2 : frame.h / 2;
    mTopLine.frame = {0, lineY, frame.w, 1};
    mBottomLine.frame = {0, frame.h - lineY, frame.w, 1};
}

int Picker::NumberOfRows(int component) const {
    return component >= 0 && component < NumberOfComponents() ? mComponents[static_cast<size_t>(component)].rows : 0;
}

void Picker::SelectRow(int row, int component, bool) {
    if (row < 0 || row >= NumberOfRows(component))
        return;
    mComponents[static_cast<size_t>(component)].selected = row;
    ShowRows(component);
}

int Picker::SelectedRow(int component) const {
    return NumberOfRows(component) > 0 ? mComponents[static_cast<size_t>(component)].selected : -1;
}

View* Picker::ViewForRow(int row, int component) const {
    if (component < 0 || component >= NumberOfComponents())
        return nullptr;
    const auto& shown = mComponents[static_cast<size_t>(component)].shown;
    auto it = shown.find(row);
    return it == shown.end() ? nullptr : it->second.get();
}

void Picker::ShowRows(int component) {
    Component& c = mComponents[static_cast<size_t>(component)];
    // Rows whose slot reaches into the picker's height, on each side of the
    // selected row in the middle.
    const double sideRows = std::ceil(std::max(0.0, double(frame.h) / 2 - c.rowHeight / 2) / c.rowHeight);
    // Compared as doubles, so a huge quotient is never cast to int. Height 216 with rows of 32
    // gives 92 / 32 = 2.875, so 3 rows a side.
    const int side = sideRows < c.rows ? static_cast<int>(sideRows) : c.rows;
    const int first = std::max(0, c.selected - side);
    // -1 without rows, so the loop below does not run.
    const int last = std::min(c.rows - 1, c.selected + side);

    std::vector<std::unique_ptr<View>> reusable;
    for (auto it = c.shown.begin(); it != c.shown.end();) {
        if (it->first < first || it->first > last) {
            reusable.push_back(std::move(it->second));
            it = c.shown.erase(it);
        } else {
            ++it;
        }
    }
    const float width = frame.w / static_cast<float>(std::max(1, NumberOfComponents()));
    for (int row = first; row <= last; ++row) {
        auto& slot = c.shown[row];
        if (!slot && delegate) {
            std::unique_ptr<View> reuse;
            if (!reusable.empty()) {
                reuse = std::move(reusable.back());
                reusable.pop_back();
            }
            slot = delegate->ViewForRow(*this, row, component, std::move(reuse));
        }
        if (!slot) {
            // The lookup above made an empty entry; it goes, so that shown holds real views only.
            c.shown.erase(row);
            continue;
        }
        slot->frame = {width * static_cast<float>(component),
                       frame.h / 2 - c.rowHeight / 2 + static_cast<float>(row - c.selected) * c.rowHeight, width,
                       c.rowHeight};
        mWheel.AddSubview(slot.get());
    }
}

namespace sim {
void TurnPicker(Picker& picker, int row, int component) {
    if (row < 0 || row >= picker.NumberOfRows(component))
        return;
    // Selected first, so the delegate already reads the new row.
    picker.SelectRow(row, component, true);
    if (picker.delegate)
        picker.delegate->DidSelectRow(picker, row, component);
}
} // namespace sim

} // namespace hostkit::ui
