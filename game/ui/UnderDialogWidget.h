#pragma once

#include <string>
#include <vector>

#include "framework/foundation/Color.h"
#include "game/ui/Qv3Widget.h"

namespace Vilo {

// The full-screen black veil under open dialogs and faded-back menus. Its
// strength follows the application's dimming level; only the application
// hides it (when the level reaches 0): Show, Hide and AllowSlideIn all just
// make it visible. Touches pass through it.
class UnderDialogWidget : public Qv3Widget {
public:
    UnderDialogWidget();

    void Update() override;
    void Draw(Graphics* g) override;
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(true); }
    void AllowSlideIn(bool, Qv3Button*) override { SetVisible(true); }
    void PlayMenuMusic() override {}
    void CreateImages() {}
};

// The player-name list of the user selection dialog (dialog id 4): the
// stored names, the current one first, then "(Add A New User)".
class UserSelectionDialog {
public:
    // The visible list: its lines and the selected line (-1 none).
    struct ListWidget {
        std::vector<std::wstring> mLines;
        int mSelected = -1;
        void Clear() {
            mLines.clear();
            mSelected = -1;
        }
    };

    explicit UserSelectionDialog(Widget* addUserButton, int maxUsers = 8)
        : mMaxUsers(maxUsers), mAddUserButton(addUserButton) {}

    void ResetListWidget();
    // Shows the name first and selects the first line equal to it.
    void SetCurrentUser(const std::wstring& name);
    // Adds a name while the list has room; a full list disables the add-user control.
    void AddUser(const std::wstring& name);
    void ClearUserList();

    std::vector<std::wstring> mUserNames;
    std::wstring mCurrentUser;
    ListWidget mListWidget;
    int mMaxUsers;
    Widget* mAddUserButton; // not owned
    Color mAddUserColor = Color::White;
};

} // namespace Vilo
