// A fresh folder of its own under the test's temporary folder for the life of
// the object, removed afterwards: test programs of several build trees run at
// once on one machine and must not share a fixed path.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
    {
        std::string pattern = ::testing::TempDir() + name + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};
