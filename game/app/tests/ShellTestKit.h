#pragma once

// What the shell's tests share: the game application headless with a named
// player, the metrics manager and builder, the services wrapper, the ad
// controllers, fonts for dialogs, and readers of the queued metrics reports
// and open dialogs.

#include <string>
#include <utility>
#include <vector>

#include "framework/online/MetricsManager.h"
#include "game/board/Board.h"
#include "game/player/Profile.h"
#include "game/services/AppStoreGlobals.h"
#include "game/services/WendrelWrapper.h"
#include "game/services/pellin/AdFactory.h"
#include "game/ui/Label.h"
#include "game/ui/Qv3Button.h"
#include "game/ui/Qv3Dialog.h"
#include "game/ui/tests/GameTestKit.h"
#include "hostkit/record/Record.h"

namespace gametest {

using Report = std::vector<std::pair<std::string, std::string>>;

class ShellTest : public GameAppTest {
protected:
    ShellTest() {
        BindFont(FONT_HUGE);
        BindFont(FONT_DIALOG);
        BindFont(FONT_SUBHEADER);
        profile.mName = L"Ada";
        profile.mProfileNames = {L"Ada", L"Bob"};
        app->mProfile = &profile;
        app->mMetricsManager = std::make_unique<MetricsManager>();
        app->mMetricsManager->SetDefaultThrottle(1.0);
        app->mMetrics = std::make_unique<Qv3Metrics>();
        app->mMetricsEnabled = true;
        Tandrel::ServicePlatform::AdFactory::ResetForTesting(); // no marketing ad failed yet in this run
        app->InitSDKS();
        app->mMetricsManager->mReports.clear(); // the session start the SDKs' start reports
        Ostrel::WendrelWrapper::CreateInstance();
        gAppNoAdPurchased = false;
        hostkit::record::Clear();
    }
    ~ShellTest() override {
        for (int id : {2, 20, 27, 33, 44, 48, 49, 51, 52, 53, 56, 69, 71, 72, 78, 79, 82}) app->KillDialog(id);
        app->RemoveBoard();
        app->ProcessSafeDeleteList();
        app->mProfile = nullptr;
        Ostrel::WendrelWrapper::DestroyInstance();
        gAppNoAdPurchased = false;
    }

    // A board made the application's running board of a mode (the application deletes it).
    Board* StartBoard(int gameMode, Board* board = new Board()) {
        board->Resize(0, 0, app->mWidth, app->mHeight);
        app->mGameMode = app->mBoardGameMode = gameMode;
        app->mBoard = board;
        return board;
    }

    // The queued metrics reports, as their fields, oldest first; the queue is emptied.
    std::vector<Report> TakeReports() {
        std::vector<Report> reports;
        for (const auto& queued : app->mMetricsManager->mReports) {
            const StructuredData::Value* root = queued->mData.Root();
            Report fields;
            for (const StructuredData::Value* v = root->FirstChild(); v != root->ChildrenEnd(); v = v->Next())
                fields.emplace_back(v->Name(), v->StringValue());
            reports.push_back(fields);
        }
        app->mMetricsManager->mReports.clear();
        return reports;
    }
    static std::string Field(const Report& report, const std::string& key) {
        for (const auto& [name, value] : report)
            if (name == key) return value;
        return "<absent>";
    }

    Qv3Dialog* Open(int id) { return dynamic_cast<Qv3Dialog*>(app->GetDialog(id)); }
    static std::wstring Header(Qv3Dialog* dialog) { return dialog->mHeaderLabel->mText; }
    static std::wstring Lines(Qv3Dialog* dialog) { return dialog->mMessageLabel->mText; }
    static Qv3Button* Button(DialogButton* button) { return dynamic_cast<Qv3Button*>(button); }

    Profile profile;
};

} // namespace gametest
