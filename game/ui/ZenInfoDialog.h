#pragma once

#include "game/ui/Qv3Dialog.h"

namespace Vilo {

// Introduces the Zen mode (dialog 44): a heading, three lines each after a
// gem bullet, a closing remark and one CONTINUE button.
class ZenInfoDialog : public Qv3Dialog {
public:
    ZenInfoDialog();

    void Draw(Graphics* g) override;

    Label* mIntroLabel;   // child
    Label* mBullet1Label; // child
    Label* mBullet2Label; // child
    Label* mBullet3Label; // child
    Label* mNoteLabel;    // child
};

} // namespace Vilo
