/*
 * Gives each store test its own folder and the path of a store file inside it, and removes the
 * folder afterwards. Tests use the helpers to plant file contents, read them back, list
 * neighbouring files and count log lines. SetUp chooses the path but doesn't create the file, so a
 * test starts with no store on disk.
 */
#pragma once
// A store file in a fresh folder of its own, with helpers to read what is on disk.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include "core_fixture.h"
#include "support/ScratchDir.h"

namespace kite::test {

class StoreFixture : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testsupport::makeScratchDir("store");
        ASSERT_FALSE(dir.empty());
        file = (std::filesystem::path(dir) / "profile.json").string();
    }
    void TearDown() override {
        testsupport::removeScratchDir(dir);
        CoreTest::TearDown();
    }
    static std::string readText(const std::string& path) {
        // Binary mode keeps line endings as stored. A file that can't be opened reads as an empty
        // string.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Replaces the whole content. The temporary stream is closed at the end of the statement, so
    // the text is written out before the method returns.
    void writeFile(const std::string& text) const { std::ofstream(file, std::ios::binary) << text; }
    // Names in the folder starting with prefix.
    std::vector<std::string> namesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        // Directory order is unspecified, so sorting makes the list comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    int linesWith(const std::string& part) const {
        // Counts lines, not occurrences: a line holding the text twice counts once.
        return static_cast<int>(std::count_if(logged.begin(), logged.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    std::string dir;
    std::string file;
};

} // namespace kite::test
