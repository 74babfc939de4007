// The engine's layers include only downwards: the scene, input and media get what they need
// from the frame loop through base/, and nothing but a backend names a backend's folder or its
// platform's headers (the platform interface in engine/platform/ itself names none).
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LayerRule {
    const char* folder;
    std::vector<std::string> forbidden;
    // Only the files right in the folder (the platform interface, not its backends' folders).
    bool topOnly = false;
};

std::string printRule(const testing::TestParamInfo<LayerRule>& info) {
    return std::string(info.param.folder) + (info.param.topOnly ? "Interface" : "");
}

// Every backend's folder under engine/platform/ (a new one is covered as soon as it exists), and
// the system headers of the platforms.
std::vector<std::string> platformIncludes() {
    std::vector<std::string> names = {"<SDL", "<emscripten", "<GLES"};
    for (const auto& entry : fs::directory_iterator(fs::path(BREVON_SOURCE_DIR) / "engine" / "platform"))
        if (entry.is_directory()) names.push_back("\"engine/platform/" + entry.path().filename().string() + "/");
    return names;
}

std::vector<std::string> with(std::vector<std::string> more) {
    const std::vector<std::string> platform = platformIncludes();
    more.insert(more.end(), platform.begin(), platform.end());
    return more;
}

const std::vector<std::string> kAboveScene = {"\"engine/app/", "\"engine/ui/"};

class LayerTest : public testing::TestWithParam<LayerRule> {};

TEST_P(LayerTest, IncludesNothingFromAbove) {
    const LayerRule& rule = GetParam();
    const fs::path folder = fs::path(BREVON_SOURCE_DIR) / "engine" / rule.folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int files = 0;
    std::vector<fs::path> paths;
    if (rule.topOnly) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) paths.push_back(entry.path());
    } else {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    for (const fs::path& path : paths) {
        const std::string ext = path.extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(path);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("#include", 0) != 0) continue;
            for (const std::string& bad : rule.forbidden) {
                EXPECT_EQ(line.find(bad), std::string::npos)
                    << path.string() << ":" << number << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 0) << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LayerTest,
    testing::Values(
        LayerRule{"base", with({"\"engine/actions/", "\"engine/app/", "\"engine/audio/", "\"engine/input/",
                                "\"engine/io/", "\"engine/media/", "\"engine/scene/", "\"engine/ui/"})},
        LayerRule{"io", with({"\"engine/app/", "\"engine/media/", "\"engine/scene/", "\"engine/ui/"})},
        LayerRule{"audio", with(kAboveScene)},
        LayerRule{"actions", with(kAboveScene)},
        LayerRule{"scene", with(kAboveScene)},
        LayerRule{"input", with(kAboveScene)},
        LayerRule{"media", with(kAboveScene)},
        LayerRule{"app", with({"\"engine/ui/"})},
        LayerRule{"ui", with({})},
        LayerRule{"platform", with({"\"engine/actions/", "\"engine/audio/", "\"engine/input/", "\"engine/io/",
                                    "\"engine/media/", "\"engine/scene/", "\"engine/ui/", "\"engine/app/Director.h"}),
                  true}),
    printRule);

} // namespace
