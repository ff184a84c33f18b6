#pragma once

#include "hostkit/ui/Controls.h"

#include <map>
#include <memory>
#include <vector>

// The wheel picker. The data source tells its components and rows; the
// delegate gives each row's height and the view that shows a row, and hears
// of the rows the player turns to. The picker shows the rows that fit its
// height around each component's selected row (row views in its first
// child, the wheel) and has the two selection-indicator lines as its second
// and third children. Main thread only.
namespace hostkit::ui {

class Picker;

inline constexpr float kPickerRowHeight = 32;

class PickerDataSource {
public:
    virtual ~PickerDataSource() = default;
    virtual int NumberOfComponents(Picker&) = 0;
    virtual int NumberOfRows(Picker&, int component) = 0;
};

class PickerDelegate {
public:
    virtual ~PickerDelegate() = default;
    virtual float RowHeight(Picker&, int /*component*/) { return kPickerRowHeight; }
    // The view that shows the row: reusing is the view of a row no longer
    // shown, or null. No view leaves the row empty.
    virtual std::unique_ptr<View> ViewForRow(Picker&, int /*row*/, int /*component*/, std::unique_ptr<View> reusing) {
        return reusing;
    }
    virtual void DidSelectRow(Picker&, int /*row*/, int /*component*/) {}
};

class Picker : public Control {
public:
    explicit Picker(Rect frame = {});

    // Not owned. Setting them does not load rows: ReloadAllComponents does.
    PickerDataSource* dataSource = nullptr;
    PickerDelegate* delegate = nullptr;

    // Asks the data source again and shows the rows around the selection.
    void ReloadAllComponents();
    int NumberOfComponents() const { return static_cast<int>(mComponents.size()); }
    int NumberOfRows(int component) const;
    // Moves the wheel without telling the delegate; a row or component out
    // of range changes nothing.
    void SelectRow(int row, int component, bool animated);
    // -1 for a component without rows or out of range.
    int SelectedRow(int component) const;
    // The view showing the row, or null when the row is not shown.
    View* ViewForRow(int row, int component) const;
    View& Wheel() { return mWheel; }

private:
    struct Component {
        int rows = 0;
        int selected = 0;
        float rowHeight = kPickerRowHeight;
        std::map<int, std::unique_ptr<View>> shown;
    };
    void ShowRows(int component);

    View mWheel;
    View mTopLine;
    View mBottomLine;
    std::vector<Component> mComponents; // last: row views leave the wheel first
};

namespace sim {
// The player turns a component's wheel to the row: it is selected and the
// delegate hears of it. A row out of range changes nothing.
void TurnPicker(Picker& picker, int row, int component = 0);
} // namespace sim

} // namespace hostkit::ui
