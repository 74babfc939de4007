// The engine's layers include only downwards: the scene, input and media get what they need
// from the frame loop through base/, and nothing but a backend names its platform.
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
};

std::string printRule(const testing::TestParamInfo<LayerRule>& info) { return info.param.folder; }

const std::vector<std::string> kPlatform = {"\"engine/platform/", "<SDL", "<emscripten"};

std::vector<std::string> with(std::vector<std::string> more) {
    more.insert(more.end(), kPlatform.begin(), kPlatform.end());
    return more;
}

const std::vector<std::string> kAboveScene = {"\"engine/app/", "\"engine/ui/"};

class LayerTest : public testing::TestWithParam<LayerRule> {};

TEST_P(LayerTest, IncludesNothingFromAbove) {
    const LayerRule& rule = GetParam();
    const fs::path folder = fs::path(BREVON_SOURCE_DIR) / "engine" / rule.folder;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("#include", 0) != 0) continue;
            for (const std::string& bad : rule.forbidden) {
                EXPECT_EQ(line.find(bad), std::string::npos)
                    << entry.path().string() << ":" << number << ": " << line;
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
        LayerRule{"ui", kPlatform}),
    printRule);

} // namespace
