#pragma once

#include <gtest/gtest.h>

#include <string>

// Helpers for the tests of every module: a clean host between tests and
// temporary content and data roots.
namespace hostkit::testing {

// Virtual clock at the settings epoch, empty settings, no faults armed, log
// capture off and emptied, roots forgotten (read again on next use), no
// presented GL frames, no recorded calls.
void Reset();

// Temporary content and data roots for the life of the object: a fresh
// folder pair that the file layer uses as its roots, removed afterwards.
class TempRoots {
public:
    TempRoots();
    ~TempRoots();
    TempRoots(const TempRoots&) = delete;
    TempRoots& operator=(const TempRoots&) = delete;

    const std::string& Content() const { return mContent; }
    const std::string& Data() const { return mData; }

    // Writes a file below the content root (folders created), for fixtures;
    // the bundle reads its files again afterwards.
    void WriteContent(const std::string& relativePath, const std::string& bytes) const;

private:
    std::string mBase;
    std::string mContent;
    std::string mData;
};

// A test with a clean host and its own temporary roots.
class HostTest : public ::testing::Test {
protected:
    HostTest();
    ~HostTest() override;

    TempRoots roots;
};

} // namespace hostkit::testing
