/*
 * Covers how a given name becomes an absolute path and where the roots come from. Normalize works
 * on the text alone, UnderRoot adds the root and the bounds check, and Resolve also matches names
 * on disk regardless of case. A refused path is an empty optional, distinct from the valid empty
 * string. The roots stay fixed from SetRoots or first use onwards, so the RootsTest cases call
 * testing::ForgetRoots to have them worked out again, after any change to the environment.
 */
#include "hostkit/fs/Fs.h"

#include "hostkit/testing/Testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <unistd.h>

namespace hostkit::fs {
namespace {

using hostkit::testing::HostTest;

TEST(Normalize, MapsSeparatorsAndRefusesClimbsAndNul) {
    // Backslashes become separators before ".." is worked out, so "a\\.." cancels to nothing and
    // "\\..\\etc" climbs too far. In "a/../../b" the first ".." cancels a and the second has
    // nothing left to cancel. One trailing separator is kept. The last input needs its explicit
    // length of 3, as a plain literal would end at the NUL.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"properties\\tips.txt", "properties/tips.txt"},
        {"a//b\\\\c", "a/b/c"},
        {"./a/./b", "a/b"},
        {"a/b/../c", "a/c"},
        {"a\\..", ""},
        {"cached\\", "cached/"},
        {"/abs//x/", "/abs/x/"},
        {"/", "/"},
        {"", ""},
        {"..", std::nullopt},
        {"a/../../b", std::nullopt},
        {"\\..\\etc", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Normalize(in), out) << in;
}

class ResolveTest : public HostTest {};

TEST_F(ResolveTest, PathsStayInsideTheirRoot) {
    const std::string c = roots.Content();
    EXPECT_EQ(Resolve("images\\a.png", Root::Content), c + "/images/a.png");
    // An absolute path already inside the root is taken as it is, not placed below the root a
    // second time.
    EXPECT_EQ(Resolve(c + "/x.txt", Root::Content), c + "/x.txt");
    EXPECT_EQ(Resolve(c, Root::Content), c);
    EXPECT_EQ(Resolve("", Root::Content), c);
    EXPECT_EQ(Resolve("Documents/save.dat", Root::Data), roots.Data() + "/Documents/save.dat");
    EXPECT_FALSE(Resolve("../data/x", Root::Content));
    EXPECT_FALSE(Resolve(c + "/../data/x", Root::Content)); // normalised first, then outside
    EXPECT_FALSE(Resolve(c + "x/evil", Root::Content));    // a sibling sharing the prefix
    // An absolute path elsewhere is refused, not read as relative to the root.
    EXPECT_FALSE(Resolve("/etc/passwd", Root::Data));
}

TEST_F(ResolveTest, UnderRootKeepsTheSpellingAndTheBounds) {
    roots.WriteContent("Properties/a.xml", "<x/>");
    const std::string c = roots.Content();
    EXPECT_EQ(UnderRoot("properties\\A.XML", Root::Content), c + "/properties/A.XML"); // no lookup
    EXPECT_EQ(UnderRoot(c + "//Properties/./a.xml", Root::Content), c + "/Properties/a.xml");
    // Normalize alone would keep this trailing slash; for the root itself it is dropped.
    EXPECT_EQ(UnderRoot(c + "/", Root::Content), c);
    EXPECT_FALSE(UnderRoot("a/../../x", Root::Content));
    EXPECT_FALSE(UnderRoot(c + "/../x", Root::Content));
    EXPECT_FALSE(UnderRoot(c + "x", Root::Content));
}

TEST_F(ResolveTest, MissingStepsMatchExistingNamesIgnoringCase) {
    roots.WriteContent("Properties/DefaultFramework.xml", "<x/>");
    const std::string c = roots.Content();
    EXPECT_EQ(Resolve("properties\\defaultframework.XML", Root::Content), c + "/Properties/DefaultFramework.xml");
    // A new name keeps its own spelling after the last step that matched.
    EXPECT_EQ(Resolve("PROPERTIES/new/File.txt", Root::Content), c + "/Properties/new/File.txt");
}

TEST_F(ResolveTest, ExactNamesWinOverCaseInsensitiveOnes) {
    // The two names are separate files only on a file system that tells case apart. Each matches
    // both requests when case is ignored, so the exact name has to be tried first.
    roots.WriteContent("a.txt", "lower");
    roots.WriteContent("A.txt", "upper");
    EXPECT_EQ(Resolve("A.txt", Root::Content), roots.Content() + "/A.txt");
    EXPECT_EQ(Resolve("a.txt", Root::Content), roots.Content() + "/a.txt");
}

class RootsTest : public HostTest {
protected:
    // The environment belongs to the whole process, so each variable goes back to its earlier
    // value, or is unset if it had none, before other tests run.
    ~RootsTest() override {
        for (auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // A null value unsets the variable. The old value is copied before setenv can overwrite what
    // getenv points to. As emplace keeps the first entry for a name, repeated calls within a test,
    // as in the loop over cases below, still restore the value from before the test.
    void Env(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F(RootsTest, DataRootComesFromTheEnvironmentWithItsSandbox) {
    const std::string base = roots.Data();
    struct Case {
        std::string dataDir, xdg, home, expected;
    };
    // Each row leaves the variables of lower rank set, which proves the order: QV3_DATA_DIR is
    // used without its trailing slash, then XDG_DATA_HOME with /qv3 added, then HOME with
    // /.local/share/qv3. An empty field means that the variable is unset.
    const Case cases[] = {
        {base + "/d/", base + "/xdg", base + "/home", base + "/d"},
        {"", base + "/xdg", base + "/home", base + "/xdg/qv3"},
        {"", "", base + "/home", base + "/home/.local/share/qv3"},
    };
    for (const Case& c : cases) {
        Env("QV3_DATA_DIR", c.dataDir.empty() ? nullptr : c.dataDir.c_str());
        Env("XDG_DATA_HOME", c.xdg.empty() ? nullptr : c.xdg.c_str());
        Env("HOME", c.home.c_str());
        testing::ForgetRoots();
        EXPECT_EQ(DataDir(), c.expected);
        EXPECT_EQ(DocumentsDir(), c.expected + "/Documents");
        EXPECT_EQ(CachesDir(), c.expected + "/Library/Caches");
        EXPECT_EQ(TempDir(), c.expected + "/tmp");
        // The test creates none of these folders. Library/Preferences has had no getter called for
        // it, so the folders come with the root and not from each getter.
        for (const char* sub : {"/Documents", "/Library/Caches", "/Library/Preferences", "/tmp"})
            EXPECT_TRUE(Stat(c.expected + sub).isDir) << c.expected << sub;
    }
}

TEST_F(RootsTest, RelativeContentRootIsMadeAbsolute) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    Env("QV3_CONTENT_DIR", "some/content/");
    testing::ForgetRoots();
    EXPECT_EQ(ContentDir(), std::string(cwd) + "/some/content");
}

TEST_F(RootsTest, SetRootsAppliesOnlyBeforeFirstUse) {
    testing::ForgetRoots();
    ASSERT_TRUE(SetRoots(roots.Content() + "/c", ""));
    // The second call is refused and changes nothing: the content root stays the one set first.
    EXPECT_FALSE(SetRoots(roots.Content() + "/other", ""));
    EXPECT_EQ(ContentDir(), roots.Content() + "/c");

    testing::ForgetRoots();
    EXPECT_EQ(Resolve("x", Root::Content).has_value(), true); // first use fixes the roots
    EXPECT_FALSE(SetRoots(roots.Content() + "/late", ""));
}

} // namespace
} // namespace hostkit::fs
