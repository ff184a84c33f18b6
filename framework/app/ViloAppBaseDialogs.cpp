// The application's dialog registry: open dialogs by id, placed, shown, made
// modal and killed through the application, which owns them.

#include <algorithm>
#include <map>
#include <optional>

#include "framework/app/Dialog.h"
#include "framework/app/ViloAppBase.h"
#include "framework/app/WidgetManager.h"

namespace Vilo {

namespace {

// Dialog ids that are always placed by the default rule.
bool AlwaysPlaced(int id) { return id == 85 || id == 86; }

// The application's button id for a dialog's standard button; none for other buttons.
std::optional<int> AppButtonId(int dialogId, int buttonId) {
    if (buttonId == 1000) return dialogId + 2000;
    if (buttonId == 1001) return dialogId + 3000;
    return std::nullopt;
}

} // namespace

Dialog* ViloAppBase::NewDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                               const ViloString& footer, int buttonMode) {
    return new Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode);
}

Dialog* ViloAppBase::DoDialog(int id, bool modal, const ViloString& header, const ViloString& lines,
                              const ViloString& footer, int buttonMode) {
    KillDialog(id);
    Dialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

Dialog* ViloAppBase::GetDialog(int id) {
    auto it = mDialogMap.find(id);
    return it != mDialogMap.end() ? it->second : nullptr;
}

void ViloAppBase::AddDialog(int id, Dialog* dialog, const FlagsMod& belowModal) {
    // The dialog that held the id goes, and is deleted unless it is this one
    // being added again.
    KillDialog(id, true, GetDialog(id) != dialog);
    if (AlwaysPlaced(id)) dialog->mWidth = 0;
    if (dialog->mWidth == 0) {
        // Half the screen wide, centred, a fifth of the way down.
        const int width = mWidth / 2;
        dialog->Resize((mWidth - width) / 2, mHeight / 5, width, dialog->GetPreferredHeight(width));
    }
    mDialogMap[id] = dialog;
    mDialogList.push_back(dialog);
    mWidgetManager->AddWidget(dialog);
    if (dialog->IsModal()) {
        mWidgetManager->AddBaseModal(dialog, belowModal);
        ModalOpen();
    }
}

void ViloAppBase::AddDialog(int id, Dialog* dialog) {
    AddDialog(id, dialog, mWidgetManager->mDefaultBelowModalFlagsMod);
}

void ViloAppBase::AddDialog(Dialog* dialog) { AddDialog(dialog->mId, dialog); }

bool ViloAppBase::KillDialog(int id, bool removeWidget, bool deleteWidget) {
    auto it = mDialogMap.find(id);
    if (it == mDialogMap.end()) return false;
    Dialog* dialog = it->second;
    if (dialog->mAnswer == -1) dialog->mAnswer = 0;
    auto listed = std::find(mDialogList.begin(), mDialogList.end(), dialog);
    if (listed != mDialogList.end()) mDialogList.erase(listed);
    mDialogMap.erase(it);
    if ((removeWidget || deleteWidget) && dialog->mParent != nullptr) dialog->mParent->RemoveWidget(dialog);
    if (dialog->IsModal()) {
        ModalClose();
        mWidgetManager->RemoveBaseModal(dialog);
    }
    if (deleteWidget) SafeDeleteWidget(dialog);
    return true;
}

bool ViloAppBase::KillDialog(int id) { return KillDialog(id, true, true); }

bool ViloAppBase::KillDialog(Dialog* dialog) { return KillDialog(dialog->mId); }

int ViloAppBase::GetDialogCount() { return static_cast<int>(mDialogMap.size()); }

void ViloAppBase::DialogButtonPress(int dialogId, int buttonId) {
    if (std::optional<int> id = AppButtonId(dialogId, buttonId)) ButtonPress(*id);
}

void ViloAppBase::DialogButtonDepress(int dialogId, int buttonId) {
    if (std::optional<int> id = AppButtonId(dialogId, buttonId)) ButtonDepress(*id);
}

// The registry is emptied first, so that a dialog's destructor may still use it.
void ViloAppBase::DeleteDialogs() {
    std::map<int, Dialog*> dialogs;
    dialogs.swap(mDialogMap);
    mDialogList.clear();
    for (auto& [id, dialog] : dialogs) {
        if (dialog->mParent != nullptr) dialog->mParent->RemoveWidget(dialog);
        delete dialog;
    }
}

} // namespace Vilo
