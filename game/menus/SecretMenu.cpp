/*
 * Lists the quests of the secret configuration as text buttons and offers a way back to the main
 * menu. InitWidgets builds the buttons from mSecretConfig, both at construction and after KeyChar
 * has reloaded the configuration. Sizes are fractions of ArtRes, many written as parts of 1200.
 * Leaving the screen deletes it.
 */
#include "game/menus/SecretMenu.h"

#include "framework/app/ButtonWidget.h"
#include "framework/graphics/Graphics.h"
#include "game/app/Qv3App.h"
#include "game/app/Res.h"
#include "game/board/BoardApp.h"
#include "game/modes/quest/QuestDataParser.h"

namespace Vilo {

SecretMenu::SecretMenu() : Qv3Widget(0, false, 0) {
    // Outside the interface states: always drawn at full strength.
    mIsSlidingMenu = false;
    mCurve.SetConstant(1);
    SetVisible(true);
    InitWidgets();
}

SecretMenu::~SecretMenu() { RemoveAllWidgets(true, true); }

void SecretMenu::InitWidgets() {
    const int a = boardapp::ArtRes(), w = gApp != nullptr ? gApp->mWidth : mWidth;
    auto add = [this](int id, const std::wstring& label, int x, int y, int width, int height) {
        auto* button = new ButtonWidget(id, this);
        button->mLabel = label;
        if (FONT_DIALOG != nullptr) button->SetFont(FONT_DIALOG);
        button->Resize(x, y, width, height);
        AddWidget(button);
    };
    // Added before the configuration check, so the screen can be left even when there are no
    // quests to list.
    add(kBackButton, Localised(476, L"Back"), w / 2 - a / 12, a * 1100 / 1200, a / 6, a * 45 / 1200);
    if (gApp == nullptr || gApp->mSecretConfig == nullptr) return;
    const std::vector<QuestData>& quests = gApp->mSecretConfig->mQuestDataVector;
    // Three columns round the centre, filled row by row: with a = 1200, quest 5 falls in column 2,
    // row 1, so its x is w / 2 - 200 + 400 and its y is 400 + 105.
    for (int i = 0; i < static_cast<int>(quests.size()); ++i)
        add(i, quests[static_cast<size_t>(i)].mTitle, w / 2 - a / 6 + (a / 3) * ((i % 3) - 1),
            a / 3 + (a * 105 / 1200) * (i / 3), a / 3, a * 45 / 1200);
}

void SecretMenu::Draw(Graphics* g) {
    const int a = boardapp::ArtRes();
    g->SetColor(Color(64, 64, 64));
    g->FillRect(0, 0, mWidth, mHeight);
    g->SetColor(Color(32, 32, 32));
    g->FillRect(mWidth / 2 - a * 660 / 1200, a * 250 / 1200, a * 1320 / 1200, a * 780 / 1200);
    if (FONT_DIALOG == nullptr) return;
    const std::wstring heading = Localised(477, L"SECRET GAMES");
    g->SetFont(FONT_DIALOG);
    g->SetColor(Color::White);
    g->WriteString(heading, mWidth / 2 - FONT_DIALOG->StringWidth(heading) / 2, a * 350 / 1200);
}

void SecretMenu::KeyChar(wchar_t c) {
    if (c != L'r' || gApp == nullptr) return;
    gApp->LoadConfigs();
    // The old buttons go first, or InitWidgets would add a second set on top of them.
    RemoveAllWidgets(true, false);
    InitWidgets();
}

void SecretMenu::ButtonDepress(int id) {
    if (id != kBackButton || gApp == nullptr) return;
    // The screen is made anew on its next opening: this one goes.
    if (gApp->mSecretMenu == this) gApp->mSecretMenu = nullptr;
    if (mParent != nullptr) mParent->RemoveWidget(this);
    // Members must not be used after this call; the line below needs the global gApp alone.
    gApp->SafeDeleteWidget(this);
    gApp->DoMainMenu(false);
}

} // namespace Vilo
