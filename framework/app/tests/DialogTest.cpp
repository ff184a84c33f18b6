// Dialogs and the application's dialog registry: layout, placement,
// modality, button answers through scripted touches, dragging, and waiting
// for a result while the dialog may be killed under the wait.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/ButtonWidget.h"
#include "framework/app/Dialog.h"
#include "framework/app/DialogButton.h"
#include "framework/app/tests/WidgetTestKit.h"

namespace {

using namespace widgettest;

// A dialog that tells when it is deleted.
class ProbeDialog : public Dialog {
public:
    ProbeDialog(int id, bool modal, int buttonMode, Font* font, bool* deleted = nullptr)
        : Dialog(nullptr, nullptr, id, modal, L"Title", L"", L"", buttonMode), mDeleted(deleted) {
        SetHeaderFont(font);
        SetLinesFont(font);
    }
    ~ProbeDialog() override {
        if (mDeleted != nullptr) *mDeleted = true;
    }

private:
    bool* mDeleted;
};

// A dialog listener that runs a reaction to each standard button event.
class Reaction : public DialogListener {
public:
    void DialogButtonPress(int dialogId, int buttonId) override {
        if (onPress) onPress(dialogId, buttonId);
    }
    void DialogButtonDepress(int dialogId, int buttonId) override {
        if (onDepress) onDepress(dialogId, buttonId);
    }
    std::function<void(int, int)> onPress, onDepress;
};

class DialogTest : public WidgetAppTest {
protected:
    // A tap at a screen point, then enough steps for it to arrive.
    void Tap(int x, int y) {
        const std::string xy = "\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y);
        Play(("[{\"t\": 0, \"touch\": {\"id\": 1, \"phase\": \"began\", " + xy +
              "}}, {\"t\": 30, \"touch\": {\"id\": 1, \"phase\": \"ended\", " + xy + "}}]")
                 .c_str());
        RunFor(60);
    }
    // The centre of a dialog's button on the screen.
    static TPoint<int> Centre(Dialog* dialog, Widget* button) {
        return dialog->GetAbsPos() + TPoint<int>(button->mX + button->mWidth / 2, button->mY + button->mHeight / 2);
    }
};

TEST_F(DialogTest, ButtonModesChooseButtonsLabelsAndLayout) {
    app->SetString("DIALOG_BUTTON_OK", L"Fine");
    struct Case {
        int mode;
        std::wstring first, second; // empty: no such button
        int style;
    };
    const Case cases[] = {
        {0, L"", L"", 0},        {1, L"YES", L"NO", 0},          {2, L"Fine", L"CANCEL", 0},
        {3, L"Done", L"", 0},    {4, L"BUY 10", L"GET 1 FREE", 3}, {5, L"BUY 10", L"GET 1 FREE", 3},
        {9, L"", L"", 0},
    };
    for (const Case& c : cases) {
        Dialog dialog(nullptr, nullptr, 1, false, L"", L"", L"Done", c.mode);
        dialog.Resize(0, 0, 400, 200);
        ASSERT_EQ(dialog.mFirstButton != nullptr, !c.first.empty()) << c.mode;
        ASSERT_EQ(dialog.mSecondButton != nullptr, !c.second.empty()) << c.mode;
        EXPECT_EQ(dialog.mButtonStyle, c.style) << c.mode;
        if (!c.second.empty()) {
            // Without a button image: 24 high, (400 - 48 - 8) / 2 = 172 wide each.
            EXPECT_EQ(dialog.mFirstButton->mLabel, c.first);
            EXPECT_EQ(dialog.mSecondButton->mLabel, c.second);
            EXPECT_EQ(dialog.mFirstButton->GetRect(), TRect<int>(24, 152, 172, 24)) << c.mode;
            EXPECT_EQ(dialog.mSecondButton->GetRect(), TRect<int>(204, 152, 172, 24)) << c.mode;
            EXPECT_EQ(dialog.mFirstButton->mGamepadLinks[3], dialog.mSecondButton);
            EXPECT_EQ(dialog.mSecondButton->mGamepadLinks[2], dialog.mFirstButton);
        } else if (!c.first.empty()) {
            EXPECT_EQ(dialog.mFirstButton->mLabel, c.first);
            EXPECT_EQ(dialog.mFirstButton->GetRect(), TRect<int>(24, 152, 352, 24));
        }
    }
}

TEST_F(DialogTest, PreferredHeightCountsTheFilledParts) {
    // Test font: height 14, ascent padding 2, line spacing 14; insets 24 all round.
    struct Case {
        std::wstring header, footer;
        int mode;
        int height;
    };
    const Case cases[] = {
        {L"Title", L"", 1, 48 + 12 + 8 + 24 + 8},
        {L"Title", L"Done", 3, 48 + 12 + 8 + 24 + 8}, // the footer is the button
        {L"Title", L"Done", 0, 48 + 12 + 8 + 14},
        {L"", L"", 0, 48},
    };
    for (const Case& c : cases) {
        Dialog dialog(nullptr, nullptr, 1, false, c.header, L"", c.footer, c.mode);
        dialog.SetHeaderFont(&font);
        dialog.SetLinesFont(&font);
        EXPECT_EQ(dialog.GetPreferredHeight(320), c.height) << c.mode;
    }
}

TEST_F(DialogTest, TheRegistryPlacesDialogsWithoutASize) {
    struct Case {
        int id;
        TRect<int> given;
        TRect<int> placed;
    };
    // 640 x 480: half the width, centred, a fifth down, as high as it asks (100).
    const Case cases[] = {
        {9, TRect<int>(0, 0, 0, 0), TRect<int>(160, 96, 320, 100)},
        {85, TRect<int>(10, 10, 200, 50), TRect<int>(160, 96, 320, 100)},
        {86, TRect<int>(10, 10, 200, 50), TRect<int>(160, 96, 320, 100)},
        {9, TRect<int>(10, 10, 200, 50), TRect<int>(10, 10, 200, 50)},
    };
    for (const Case& c : cases) {
        auto* dialog = new ProbeDialog(c.id, false, 1, &font);
        dialog->Resize(c.given);
        app->AddDialog(dialog);
        EXPECT_EQ(dialog->GetRect(), c.placed) << c.id;
        EXPECT_EQ(dialog->mParent, manager());
        EXPECT_EQ(app->GetDialog(c.id), dialog);
        EXPECT_TRUE(app->KillDialog(c.id));
    }
    EXPECT_EQ(app->GetDialogCount(), 0);
}

TEST_F(DialogTest, ANewDialogReplacesTheOneOfItsId) {
    bool olderDeleted = false;
    auto* older = new ProbeDialog(5, false, 1, &font, &olderDeleted);
    app->AddDialog(older);
    Dialog* newer = app->DoDialog(5, false, L"Again", L"", L"", 2);
    EXPECT_EQ(app->GetDialog(5), newer);
    EXPECT_EQ(app->GetDialogCount(), 1) << "the older one waits for deletion, unregistered";
    EXPECT_EQ(older->mParent, nullptr) << "off the screen at once";
    EXPECT_FALSE(olderDeleted);
    app->ProcessSafeDeleteList();
    EXPECT_TRUE(olderDeleted);

    // Adding the registered dialog again keeps it alive.
    bool deleted = false;
    auto* dialog = new ProbeDialog(6, false, 1, &font, &deleted);
    app->AddDialog(dialog);
    app->AddDialog(dialog);
    app->ProcessSafeDeleteList();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(app->GetDialog(6), dialog);
    EXPECT_EQ(dialog->mParent, manager());

    EXPECT_FALSE(app->KillDialog(42));
    EXPECT_EQ(app->GetDialog(42), nullptr);
    app->KillDialog(6);
    app->ProcessSafeDeleteList();
    EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, AModalDialogShieldsTheWidgetsBelowUntilKilled) {
    ButtonWidget* below = Add(std::make_unique<ButtonWidget>(77, app.get()), 0, 0, 100, 40);
    manager()->SetFocus(below);
    auto* dialog = new ProbeDialog(3, true, 1, &font);
    app->AddDialog(dialog);
    EXPECT_EQ(manager()->mBaseModalWidget, dialog);
    EXPECT_FALSE(below->mHasFocus) << "focus below the dialog is taken away";
    Tap(50, 20);
    EXPECT_EQ(app->log, (std::vector<std::string>{"modal open"}));

    // Unregistered without removal: the modality ends, the dialog stays on screen.
    EXPECT_TRUE(app->KillDialog(3, false, false));
    EXPECT_EQ(manager()->mBaseModalWidget, nullptr);
    EXPECT_EQ(dialog->mParent, manager());
    EXPECT_TRUE(below->mHasFocus) << "focus returns to the widget that had it";
    Tap(50, 20);
    EXPECT_EQ(app->log, (std::vector<std::string>{"modal open", "modal close", "press 77", "depress 77"}));
    manager()->RemoveWidget(dialog);
    delete dialog;
}

TEST_F(DialogTest, StandardButtonsAnswerAsApplicationButtons) {
    Dialog* dialog = app->DoDialog(7, true, L"Title", L"", L"", 2);
    const TPoint<int> second = Centre(dialog, dialog->mSecondButton);
    Tap(second.x, second.y);
    EXPECT_EQ(app->log, (std::vector<std::string>{"modal open", "press 3007", "depress 3007"}));
    EXPECT_EQ(dialog->mAnswer, 1001);

    app->log.clear();
    app->DialogButtonDepress(7, 1000);
    app->DialogButtonPress(7, 1002);
    dialog->ButtonDepress(1002);
    EXPECT_EQ(app->log, (std::vector<std::string>{"depress 2007"}));
    EXPECT_EQ(dialog->mAnswer, 1001) << "another button changes nothing";

    // A dialog without a listener still answers.
    dialog->mListener = nullptr;
    dialog->ButtonPress(1000);
    dialog->ButtonDepress(1000);
    EXPECT_EQ(dialog->mAnswer, 1000);
}

TEST_F(DialogTest, ADraggedDialogHangsAtMostEightPixelsOffScreen) {
    auto* dialog = new ProbeDialog(2, false, 0, &font);
    dialog->Resize(100, 100, 300, 200);
    app->AddDialog(dialog);
    struct Case {
        int fingerX, fingerY;
        int x, y; // where the dialog ends
    };
    // Pressed at (150, 150), 50 pixels into the dialog.
    const Case cases[] = {
        {120, 170, 70, 120},
        {-500, 150, -8, 100},
        {2000, 150, 640 - 300 + 8, 100},
        {150, 2000, 100, 480 - 200 + 8},
    };
    for (const Case& c : cases) {
        dialog->Move(100, 100);
        const std::string to = "\"x\": " + std::to_string(c.fingerX) + ", \"y\": " + std::to_string(c.fingerY);
        Play(("[{\"t\": 0, \"touch\": {\"id\": 1, \"phase\": \"began\", \"x\": 150, \"y\": 150}},"
              " {\"t\": 20, \"touch\": {\"id\": 1, \"phase\": \"moved\", " + to + "}},"
              " {\"t\": 40, \"touch\": {\"id\": 1, \"phase\": \"ended\", " + to + "}}]")
                 .c_str());
        RunFor(60);
        EXPECT_EQ(dialog->mX, c.x) << c.fingerX << "," << c.fingerY;
        EXPECT_EQ(dialog->mY, c.y) << c.fingerX << "," << c.fingerY;
        EXPECT_GE(dialog->mGrabX, 8);
        EXPECT_LE(dialog->mGrabX, 300 - 9);
        EXPECT_FALSE(dialog->mDragging);
    }
    EXPECT_EQ(driver->cursors.back(), 0);
}

TEST_F(DialogTest, WithoutImagesTheFrameSitsTwelvePixelsInside) {
    auto* dialog = new ProbeDialog(2, false, 0, &font);
    dialog->Resize(100, 100, 200, 100);
    app->AddDialog(dialog);
    DrawScreen();
    EXPECT_TRUE(ColorNear(Pixel(100 + 11, 100 + 11), Argb(0, 0, 0))) << "outside the frame";
    EXPECT_TRUE(ColorNear(Pixel(100 + 12, 100 + 12), Argb(255, 255, 255))) << "outline";
    EXPECT_TRUE(ColorNear(Pixel(100 + 13, 100 + 50), Argb(80, 80, 80))) << "fill";
    EXPECT_TRUE(ColorNear(Pixel(100 + 187, 100 + 87), Argb(255, 255, 255))) << "outline, bottom right";
    EXPECT_TRUE(ColorNear(Pixel(100 + 100, 100 + 30), Argb(255, 255, 255))) << "a cell of the header";
}

// A wait ends with the answer, and survives the listener killing the dialog
// (with or without deleting it) or putting a newer dialog under its id.
TEST_F(DialogTest, WaitingForAResultSurvivesTheDialogBeingKilled) {
    enum class React { None, KillOnPress, KillOnDepress, ReplaceKeepingOld };
    struct Case {
        React react;
        int result;
        bool originalDeleted;
        bool newerRegistered;
    };
    const Case cases[] = {
        {React::None, 1001, true, false},
        {React::KillOnPress, INT_MAX, true, false},
        {React::KillOnDepress, 1001, true, false},
        {React::ReplaceKeepingOld, 1001, false, true},
    };
    for (const Case& c : cases) {
        bool deleted = false;
        auto* dialog = new ProbeDialog(4, true, 1, &font, &deleted);
        app->AddDialog(dialog);
        Reaction reaction;
        dialog->mListener = &reaction;
        Dialog* newer = nullptr;
        if (c.react == React::KillOnPress) reaction.onPress = [&](int id, int) { app->KillDialog(id); };
        if (c.react == React::KillOnDepress) reaction.onDepress = [&](int id, int) { app->KillDialog(id); };
        if (c.react == React::ReplaceKeepingOld)
            reaction.onDepress = [&](int id, int) {
                app->KillDialog(id, true, false);
                newer = app->DoDialog(id, false, L"Newer", L"", L"", 0);
            };
        const TPoint<int> second = Centre(dialog, dialog->mSecondButton);
        const std::string xy = "\"x\": " + std::to_string(second.x) + ", \"y\": " + std::to_string(second.y);
        Play(("[{\"t\": 10, \"touch\": {\"id\": 1, \"phase\": \"began\", " + xy +
              "}}, {\"t\": 40, \"touch\": {\"id\": 1, \"phase\": \"ended\", " + xy + "}}]")
                 .c_str());
        EXPECT_EQ(dialog->WaitForResult(true), c.result) << static_cast<int>(c.react);
        app->ProcessSafeDeleteList();
        EXPECT_EQ(deleted, c.originalDeleted) << static_cast<int>(c.react);
        EXPECT_EQ(app->GetDialog(4), c.newerRegistered ? newer : nullptr) << static_cast<int>(c.react);
        EXPECT_EQ(manager()->mBaseModalWidget, nullptr);
        if (!deleted) {
            manager()->RemoveWidget(dialog);
            delete dialog;
        }
        app->KillDialog(4);
        app->ProcessSafeDeleteList();
        hostkit::events::Clear();
    }
}

} // namespace
