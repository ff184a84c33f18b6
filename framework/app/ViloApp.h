#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/app/ViloAppBase.h"

namespace Vilo {

class BigInt;

// The framework's application class, between the application base and the
// game: the maker and product strings, the build number and date stamped
// into the executable, the version switch of the command line, the crash
// report texts, the signed partner properties and the update-check time.
class ViloApp : public ViloAppBase {
public:
    ViloApp();
    ~ViloApp() override;

    // The base's keys, then "LastVerCheckQueryTime".
    void WriteToRegistry() override;
    // The base's text, then the times played, the build and the refer id.
    std::string GetGameSEHInfo() override;
    // "-version" shows the version box and exits; "-betasite" is ignored.
    void HandleCmdLineParam(const std::string& key, const std::string& value) override;
    // The properties signature test: the file's ".sig" must hold the
    // signature of the file's non-white-space bytes.
    bool CheckSignature(const Buffer& buffer, const std::string& path) override;
    // Loads "properties\partner.xml" and takes the product name, screen
    // mode and title it gives.
    void InitPropertiesHook() override;

    virtual bool ShouldCheckForUpdate() { return false; }
    virtual void UpdateCheckQueried();
    virtual void OpenUpdateURL() { Shutdown(); }
    virtual void HandleNotifyGameMessageCommandLine(const std::string&) {}
    // Adds "buildnum", "builddate" and "referid"; keys present keep their values.
    virtual void GetSEHWebParams(std::map<std::string, std::string>* params);

    // Reads an 80-character build marker: the number from its first eight
    // digits and, when that is not 0, the date text from the ninth character
    // on, up to a NUL.
    static void ReadBuildMarker(const char* marker, int* number, std::string* date);

    std::string mReferId;
    int64_t mLastVerCheckQueryTime = 0; // seconds since 1970
    bool mPartnerSignatureCheck = true;
    int mBuildNumber = 0;
    std::string mBuildDate;
    int mTimesPlayed = 0;
};

// The digest the properties signature is made of: the MD5 of the message as
// one big-endian number, cut to its top `bits` significant bits.
BigInt HashData(const unsigned char* message, size_t length, int bits);

// The code every signed message starts with (least significant byte first),
// read like the build number from its own marker in the executable.
uint32_t GetSignatureCode();

// The build marker (BuildMarker.h): eight decimal digits, then a fixed text;
// tools/buildstamp stamps the build's number and date into the executable.
extern const char BUILD_INFO_MARKER[81];

// The one framework application; null while none exists.
extern ViloApp* gViloApp;

} // namespace Vilo
