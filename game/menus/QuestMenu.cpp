#include "game/menus/QuestMenu.h"

namespace Vilo {

namespace {

// The quest menu's page holder.
class QuestMenuContent : public Qv3Widget {
public:
    QuestMenuContent() : Qv3Widget(0, false, 0) { mIsSlidingMenu = false; }
};

} // namespace

QuestMenu::QuestMenu(PlayMenu* playMenu) : Qv3Widget(0, false, 0), mPlayMenu(playMenu) {
    mIsSlidingMenu = false;
    mContent = new QuestMenuContent();
    AddWidget(mContent);
}

QuestMenu::~QuestMenu() {
    RemoveWidget(mContent);
    delete mContent;
}

} // namespace Vilo
