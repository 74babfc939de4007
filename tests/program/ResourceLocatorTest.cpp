// Where the program looks for its resources: beside itself, then the installed data folder
// relative to itself, or the folder given; never the working folder.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "program/ResourceLocator.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

void makeResourceDir(const fs::path& dir) {
    fs::create_directories(dir / "ui");
    fs::create_directories(dir / "image");
}

// Runs the body with the working folder set to `dir`, then restores it.
template <typename Body>
void inWorkingFolder(const fs::path& dir, Body body) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    body();
    fs::current_path(before);
}

class ResourceLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeScratchDir("resource-locator");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { testsupport::removeScratchDir(dir_); }
    fs::path scratch() const { return dir_; }

private:
    std::string dir_;
};

} // namespace

TEST_F(ResourceLocatorTest, PicksTheFirstFolderThatHoldsResources) {
    struct Case {
        const char* what;
        bool beside;     // build tree: <bin>/res
        bool installed;  // installed tree: <bin>/<installedRelative>
        const char* expect;  // "beside", "installed" or "" (none)
    };
    const Case cases[] = {
        {"build tree", true, false, "beside"},
        {"installed tree", false, true, "installed"},
        {"both: the build tree wins", true, true, "beside"},
        {"neither", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bin = scratch() / c.what / "bin";
        fs::create_directories(bin);
        const fs::path beside = bin / "res";
        const fs::path installed = (bin / ResourceLocator::installedRelative()).lexically_normal();
        if (c.beside) makeResourceDir(beside);
        if (c.installed) makeResourceDir(installed);
        const std::string expect = std::string(c.expect) == "beside"      ? beside.string()
                                   : std::string(c.expect) == "installed" ? installed.string()
                                                                          : std::string();
        EXPECT_EQ(ResourceLocator::find("", bin), expect);
    }
}

TEST(ResourceLocator, InstalledFolderIsShareBrevonBesideBin) {
    EXPECT_EQ((fs::path("/usr/bin") / ResourceLocator::installedRelative()).lexically_normal(),
              fs::path("/usr/share/brevon"));
}

TEST_F(ResourceLocatorTest, NeverUsesTheWorkingFolder) {
    const fs::path bin = scratch() / "bin";
    const fs::path work = scratch() / "work";
    fs::create_directories(bin);
    makeResourceDir(work / "res");
    makeResourceDir(work / "share" / "brevon");
    inWorkingFolder(work, [&] { EXPECT_EQ(ResourceLocator::find("", bin), ""); });
}

TEST_F(ResourceLocatorTest, GivenFolderIsUsedAloneAndMustHoldResources) {
    const fs::path bin = scratch() / "bin";
    makeResourceDir(bin / "res");
    const fs::path given = scratch() / "elsewhere";
    makeResourceDir(given);
    EXPECT_EQ(ResourceLocator::find(given.string(), bin), given.string());
    // Only ui/ is not enough, and a bad folder does not fall back to the one beside the program.
    const fs::path partial = scratch() / "partial";
    fs::create_directories(partial / "ui");
    EXPECT_EQ(ResourceLocator::find(partial.string(), bin), "");
    EXPECT_EQ(ResourceLocator::find((scratch() / "missing").string(), bin), "");
}
