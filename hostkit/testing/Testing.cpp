#include "hostkit/testing/Testing.h"

#include "hostkit/adsim/AdNetwork.h"
#include "hostkit/analytics/Analytics.h"
#include "hostkit/app/App.h"
#include "hostkit/audio/Audio.h"
#include "hostkit/bundle/Bundle.h"
#include "hostkit/clock/Clock.h"
#include "hostkit/device/Motion.h"
#include "hostkit/dispatch/Dispatch.h"
#include "hostkit/events/Events.h"
#include "hostkit/fault/Fault.h"
#include "hostkit/fs/Fs.h"
#include "hostkit/gamecenter/LocalPlayer.h"
#include "hostkit/gl/Gl.h"
#include "hostkit/log/Log.h"
#include "hostkit/net/Net.h"
#include "hostkit/notify/Notify.h"
#include "hostkit/prefs/Prefs.h"
#include "hostkit/privacy/Privacy.h"
#include "hostkit/push/Push.h"
#include "hostkit/record/Record.h"
#include "hostkit/runloop/RunLoop.h"
#include "hostkit/settings/Settings.h"
#include "hostkit/store/PaymentQueue.h"
#include "hostkit/toast/Toast.h"
#include "hostkit/ui/Ui.h"
#include "hostkit/usernotif/UserNotif.h"

#include <cstdlib>
#include <string>

namespace hostkit::testing {
namespace {

// The process's own temporary folder, named in TMPDIR from the start of the
// program: what the libraries and the programs a test starts write to the
// system's temporary folder (the web engine's half-written filter files,
// a virtual X server's lock) lies in it and goes with it when the process
// ends.
[[gnu::constructor]] void UseScratchTemporaryFolder() {
    const std::string folder = fs::testing::MakeScratchFolder("qv3-tmp");
    if (!folder.empty())
        setenv("TMPDIR", folder.c_str(), 1);
}

} // namespace

void Reset() {
    settings::testing::Clear();
    dispatch::testing::Reset();
    toast::testing::Reset(); // its removals were the main queue's timers
    // The ad networks' units, loaded ads, delegates and screens: a unit left
    // ready by one test would be shown to the next one's game, whose SDK
    // manager never loaded it and so hears nothing of its show.
    adsim::testing::Reset();
    clock::testing::Reset();
    fault::DisarmAll();
    log::Capture(false);
    log::Take();
    notify::testing::Reset();
    usernotif::testing::Reset();
    push::testing::Reset();
    events::Clear();
    prefs::testing::Forget();
    fs::testing::ForgetRoots();
    gl::testing::Reset();
    net::testing::Reset();
    runloop::testing::Reset();
    app::testing::Reset();
    bundle::testing::Forget();
    ui::testing::Reset();
    gamecenter::testing::Reset();
    record::Clear();
    privacy::testing::Reset();
    analytics::testing::Reset();
    audio::testing::Reset();
    device::testing::ResetMotion();
    store::testing::Reset();
}

TempRoots::TempRoots() {
    mBase = fs::testing::MakeScratchFolder("qv3-test");
    if (mBase.empty()) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return;
    }
    mContent = mBase + "/content";
    mData = mBase + "/data";
    fs::MakeFolders(mContent);
    fs::testing::ForceRoots(mContent, mData);
    fs::DataDir(); // creates the sandbox folders
}

TempRoots::~TempRoots() {
    fs::testing::ForgetRoots();
    if (!mBase.empty())
        fs::RemoveTree(mBase);
}

void TempRoots::WriteContent(const std::string& relativePath, const std::string& bytes) const {
    const std::string path = mContent + "/" + relativePath;
    fs::MakeFolders(path.substr(0, path.find_last_of('/')));
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_TRUE(fs::WriteFileAtomic(path, {data, bytes.size()}).ok()) << path;
    bundle::testing::Forget(); // the bundle keeps what it read of the content
}

HostTest::HostTest() {
    Reset();
    fs::testing::ForceRoots(roots.Content(), roots.Data());
}

HostTest::~HostTest() {
    Reset();
}

} // namespace hostkit::testing
