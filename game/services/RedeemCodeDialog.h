#pragma once

#include <string>

#include "game/ui/Qv3Dialog.h"
#include "game/ui/Qv3EditWidget.h"

namespace Vilo {

// The gift-code dialog (71): a code field of at most 20 letters and digits
// under a heading, OK and CANCEL; the return key confirms.
class RedeemCodeDialog : public Qv3Dialog, public Qv3EditListener {
public:
    static constexpr int kId = 71;
    static constexpr int kMaxChars = 20;

    RedeemCodeDialog();

    using Qv3Dialog::Resize;

    std::wstring GetCode() const { return mEditWidget->mText; }
    int GetPreferredHeight(int width) override;
    void Resize(int x, int y, int width, int height) override;
    void LinkUpAssets() override;
    void Draw(Graphics* g) override;
    void SlideInFinished() override;
    void Kill() override;

    bool AllowChar(int id, wchar_t c) override;
    bool AllowText(int, const std::wstring&) override { return true; }
    void EditWidgetText(int id, const std::wstring& text) override;

    int mTextboxYOffset;
    Qv3EditWidget* mEditWidget; // child
};

} // namespace Vilo
