/*
 * Paints the veil from the application's fade level and keeps the line list of the user selection
 * dialog. While the level is above 0 the veil marks itself dirty on each update, so its drawn
 * strength keeps up with a changing level. On the list side, SetCurrentUser and AddUser change the
 * stored names first and then let ResetListWidget rebuild the lines, which also drops the
 * selection.
 */
#include "game/ui/UnderDialogWidget.h"

#include <climits>

#include "framework/app/WidgetManager.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"

namespace Vilo {

UnderDialogWidget::UnderDialogWidget() : Qv3Widget(Qv3App::kUnderDialogSlot, false, 17) {
    mHitTestable = false;
    mHasTransparencies = true;
    mHasAlpha = true;
    mClip = false;
    mAlwaysUpdate = true;
}

void UnderDialogWidget::Update() {
    Qv3Widget::Update();
    // Set after the base's update, so whatever position that left is overwritten and the veil
    // stays at the left edge.
    mRestX = mX = 0;
    if (gApp != nullptr && gApp->mFadeLevel > 0) MarkDirty();
}

void UnderDialogWidget::DrawAll(ModalFlags* flags, Graphics* g) { Widget::DrawAll(flags, g); }

void UnderDialogWidget::Draw(Graphics* g) {
    g->mTransX = 0;
    mX = 0;
    // Must come before the fill, so that what it draws ends up beneath the veil.
    if (mManager != nullptr) mManager->FlushDeferredOverlayWidgets(INT_MAX);
    const float level = gApp != nullptr ? gApp->mFadeLevel : 0;
    g->SetColorizeImages(true);
    // Level 1 gives alpha 200 of 255 and level 0.5 gives 100, so the screen still shows through at
    // full strength.
    g->SetColor(Color(0, 0, 0, static_cast<int>(level * 200)));
    const int width = gApp != nullptr ? gApp->mWidth : mWidth, height = gApp != nullptr ? gApp->mHeight : mHeight;
    g->FillRect(0, 0, width, height);
}

void UserSelectionDialog::ResetListWidget() {
    mListWidget.Clear();
    if (!mCurrentUser.empty()) mListWidget.mLines.push_back(mCurrentUser);
    // With Bob current and Ann, Bob and Cy stored, the lines are Bob, Ann, Cy and the add line.
    for (const std::wstring& name : mUserNames)
        if (name != mCurrentUser) mListWidget.mLines.push_back(name);
    const std::wstring add = gViloAppBase != nullptr ? gViloAppBase->mLocalisedStrings.GetString(508, L"(Add A New User)")
                                                     : L"(Add A New User)";
    mListWidget.mLines.push_back(add);
}

void UserSelectionDialog::SetCurrentUser(const std::wstring& name) {
    mCurrentUser = name;
    ResetListWidget();
    // The rebuild has reset the selection to -1, so it is searched for afterwards; an empty name
    // gets no line of its own.
    for (size_t i = 0; i < mListWidget.mLines.size(); ++i) {
        if (mListWidget.mLines[i] != name) continue;
        mListWidget.mSelected = static_cast<int>(i);
        break;
    }
}

void UserSelectionDialog::AddUser(const std::wstring& name) {
    if (static_cast<int>(mUserNames.size()) >= mMaxUsers) return;
    mUserNames.push_back(name);
    ResetListWidget();
    if (mAddUserButton == nullptr) return;
    const bool full = static_cast<int>(mUserNames.size()) >= mMaxUsers;
    // Starts from the stored colour each time, so the halving never accumulates.
    Color color = mAddUserColor;
    if (full) color.mAlpha /= 2;
    mAddUserButton->SetDisabled(full);
    mAddUserButton->SetColor(0, color);
}

void UserSelectionDialog::ClearUserList() {
    mUserNames.clear();
    mCurrentUser.clear();
    mListWidget.Clear();
}

} // namespace Vilo
