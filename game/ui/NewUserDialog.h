#pragma once

#include <string>

#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3EditWidget.h"

namespace Vilo {

// Asks for a player name: the welcome form (dialog 1, OK and Cancel) or the
// rename form (dialog 2, no buttons: the return key confirms). The field
// takes only letters, digits, the space and nine signs, and capitalises the
// first character once.
class NewUserDialog : public Qv3Dialog, public Qv3EditListener {
public:
    NewUserDialog(bool rename, bool withButtons);

    using Qv3Dialog::Resize;

    std::wstring GetName() const { return mNameEdit->mText; }
    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void LinkUpAssets() override;
    void Draw(Graphics* g) override;
    void SlideInFinished() override;
    void Kill() override;

    void EditWidgetText(int id, const std::wstring& text) override;
    bool AllowChar(int id, wchar_t c) override;
    bool AllowText(int id, const std::wstring& text) override;

    // Whether a character is one of the 72 a name may hold (the font aside).
    static bool IsNameChar(wchar_t c);

    Qv3EditWidget* mNameEdit; // child
    int mTextboxYOffset;
    std::wstring mPreviousName;
    bool mFirstCharCapitalised = false;
};

} // namespace Vilo
