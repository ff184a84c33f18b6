// The framework application class: product strings, the build marker, the
// command-line version box, crash-report texts, the partner properties and
// the update-check bookkeeping. The signature test is in ViloAppSignature.cpp.

#include "framework/app/ViloApp.h"

#include <algorithm>
#include <cstdlib>

#include "framework/app/BuildMarker.h"
#include "framework/foundation/Common.h"
#include "hostkit/clock/Clock.h"

namespace Vilo {

static_assert(sizeof(VILO_BUILD_MARKER_DIGITS VILO_BUILD_MARKER_TEXT) == 81, "the marker fills all 80 characters");
const char BUILD_INFO_MARKER[81] = VILO_BUILD_MARKER_DIGITS VILO_BUILD_MARKER_TEXT;

ViloApp* gViloApp = nullptr;

ViloApp::ViloApp()
{
    gViloApp = this;
    mProdName = "Tandrel";
    mCompanyName = "Tandrel Games";
    // The marker as the executable holds it: the build stamps it after the
    // link, so it is read through a volatile view, never folded into the
    // text it was compiled with.
    char marker[80];
    const volatile char* stamped = BUILD_INFO_MARKER;
    for (char& c : marker) c = *stamped++;
    ReadBuildMarker(marker, &mBuildNumber, &mBuildDate);
}

ViloApp::~ViloApp()
{
    gViloApp = nullptr;
}

void ViloApp::ReadBuildMarker(const char* marker, int* number, std::string* date)
{
    *number = static_cast<int>(std::strtol(std::string(marker, 8).c_str(), nullptr, 10));
    if (*number != 0)
        *date = std::string(marker + 8, std::find(marker + 8, marker + 80, '\0'));
}

void ViloApp::WriteToRegistry()
{
    ViloAppBase::WriteToRegistry();
    RegistryWriteInteger("LastVerCheckQueryTime", static_cast<int32_t>(mLastVerCheckQueryTime));
}

std::string ViloApp::GetGameSEHInfo()
{
    std::string info = ViloAppBase::GetGameSEHInfo();
    info += StrFormat("Times Played: %d\r\n", mTimesPlayed);
    info += StrFormat("Build Num: %d\r\n", mBuildNumber);
    info += "Build Date: " + mBuildDate + "\r\n";
    if (!mReferId.empty())
        info += "ReferId: " + mReferId + "\r\n";
    return info;
}

void ViloApp::HandleCmdLineParam(const std::string& key, const std::string& value)
{
    if (key == "-version") {
        const std::string text = "Product: " + mProdName + "\r\n" + "Version: " + mProductVersion + "\r\n"
            + StrFormat("Build Num: %d", mBuildNumber) + "\r\n" + "Build Date: " + mBuildDate;
        MsgBox(text, std::string("Version Info"), 0);
        DoExit(0);
    } else if (key != "-betasite") {
        ViloAppBase::HandleCmdLineParam(key, value);
    }
}

void ViloApp::InitPropertiesHook()
{
    LoadProperties("properties\\partner.xml", false, !IsScreenSaver() && mPartnerSignatureCheck, true);
    if (mStringProperties.count("ProdName"))
        mProdName = ViloStringToString(GetString("ProdName"));
    if (mBoolProperties.count("DefaultWindowed"))
        mIsWindowed = GetBoolean("DefaultWindowed", mIsWindowed);
    const ViloString title = GetString("Title");
    if (!title.empty())
        mTitle = title + L" " + StringToViloString(mProductVersion);
}

void ViloApp::UpdateCheckQueried()
{
    mLastVerCheckQueryTime = static_cast<int64_t>(hostkit::clock::WallSeconds());
}

void ViloApp::GetSEHWebParams(std::map<std::string, std::string>* params)
{
    params->emplace("buildnum", StrFormat("%d", mBuildNumber));
    params->emplace("builddate", mBuildDate);
    params->emplace("referid", mReferId);
}

} // namespace Vilo
