// Every resource the game's code and layouts name is generated; skin frames follow their rule.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include "ResourceFiles.h"
#include "SheetFrames.h"

using namespace restest;

namespace {

// One occurrence of a resource name in the sources. The same name found in several places gives
// several entries, and where ("path:line", relative to BREVON_SOURCE_DIR) only serves the failure
// message.
struct Use {
    std::string name, where;
};

// Sheets are JSON like the settings file, so they are checked by name below instead.
bool isResourceName(const std::string& s) {
    // The whole string must be a bare name: a slash or a space anywhere rules it out, so a literal
    // with a folder in front is not collected.
    static const std::regex re(R"(^[A-Za-z0-9_.\-]+\.(png|mp3|csb)$)");
    return std::regex_match(s, re);
}

// String literals of the game's sources that name a resource. Names built from templates
// ("%d", "#1") are checked by rule below.
std::vector<Use> namesInSources() {
    std::vector<Use> out;
    // Group 1 is the text between the quotes. The second alternative takes a backslash with the
    // character after it, so an escaped quote does not end the literal, and barring newlines keeps
    // a stray quote from running on into later lines. The pattern sees raw text, so quoted names
    // inside comments count as well.
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    const std::filesystem::path src = std::filesystem::path(BREVON_SOURCE_DIR) / "src";
    for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = readFile(e.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            std::string s = (*it)[1].str();
            if (s.find('%') != std::string::npos || s.find('#') != std::string::npos) continue;
            if (!isResourceName(s)) continue;
            auto line = 1 + std::count(text.begin(), text.begin() + it->position(), '\n');
            out.push_back({s, e.path().lexically_relative(BREVON_SOURCE_DIR).string() + ":" + std::to_string(line)});
        }
    }
    return out;
}

// Frame names of all launch sheets in one set. A sheet that fails to load adds nothing, so its
// frames then show up as missing names in the test that uses the set.
std::set<std::string> sheetFrameNames() {
    std::set<std::string> names;
    for (const auto& name : launchSheets())
        if (auto sheet = loadSheet(name))
            for (const auto& [n, r] : sheet->frames) names.insert(n);
    return names;
}

} // namespace

TEST(ResourceNames, EveryNameInTheGameCodeIsAFileOrASheetFrame) {
    auto uses = namesInSources();
    ASSERT_FALSE(uses.empty()) << "no resource names found under src/: is the scan broken?";
    auto frames = sheetFrameNames();
    // Gathers every miss before the one check at the end, so a single run lists them all with
    // their places.
    std::string missing;
    for (const Use& u : uses)
        if (!findResource(u.name) && !frames.count(u.name)) missing += "\n  " + u.name + " (" + u.where + ")";
    EXPECT_TRUE(missing.empty()) << "resources named by the game but not generated:" << missing;
}

TEST(ResourceNames, TheSixSoundsAndTheLaunchSheetsExist) {
    for (const char* n : {"bg_cover.mp3", "ef_button0.mp3", "ef_fail.mp3", "ef_succ.mp3", "ef_kill.mp3", "ef_burst.mp3",
                          "skin_invi_deco.json", "skin.json", "skin_faceto.png", "skin_invi_bg.png"})
        EXPECT_TRUE(findResource(n)) << "missing " << n;
}

// Skin s shows frames ball_skin_s_1.png, _2, ... up to the first missing one, at most nine.
TEST(ResourceNames, SkinFramesFollowTheFrameSearchRule) {
    // The tallies overlap: a skin with five frames counts in both fourOrFive and animated. Each
    // skin that gets past the first-frame check is either single or animated, so with 16 skins the
    // limits at the end allow one to four single ones.
    int single = 0, fourOrFive = 0, animated = 0;
    for (int s = 1; s <= 16; ++s) {
        auto frame = [&](int n) { return findResource("ball_skin_" + std::to_string(s) + "_" + std::to_string(n) + ".png"); };
        ASSERT_TRUE(frame(1)) << "skin " << s << " has no first frame";
        // Length of the unbroken run from frame 1. With frames 1, 2, 3 and 5 on disk it stops at
        // 3, and the next loop then reports frame 5.
        int count = 0;
        while (count < 9 && frame(count + 1)) ++count;
        // Frames past the first gap, or a tenth, would never be shown: a generator mistake.
        for (int n = count + 1; n <= 12; ++n) EXPECT_FALSE(frame(n)) << "skin " << s << " frame " << n << " is unused";
        for (int n = 1; n <= count; ++n) {
            // frame(n) holds a path here, since n does not go past the run counted above.
            auto size = pngSize(*frame(n));
            ASSERT_TRUE(size);
            EXPECT_EQ(size->w, 256);
            EXPECT_EQ(size->h, 256);
        }
        single += count == 1;
        fourOrFive += count == 4 || count == 5;
        animated += count > 1;
    }
    EXPECT_GE(single, 1) << "one skin should not animate";
    EXPECT_GE(fourOrFive, 1) << "one skin should stop at four or five frames";
    EXPECT_GE(animated, 12) << "most skins animate";
}

struct FixedSize {
    const char* name;
    int w, h;
};

TEST(ResourceNames, PicturesHaveTheSizesTheGameAssumes) {
    const FixedSize sizes[] = {
        {"run_bg.png", 480, 480},       {"line.png", 4, 4},          {"particle_shape.png", 160, 32},
        {"skin_faceto.png", 256, 256},  {"skin_player_name.png", 230, 1000},
        {"mall_skin_names.png", 90, 480}, {"mall_skin_achi.png", 130, 140},
        {"num1.png", 132, 17},          {"num5.png", 220, 27},       {"num8.png", 198, 24},
        {"run_move_point.png", 50, 50}, {"run_move_panel.png", 120, 120}, {"skin_invi_bg.png", 300, 300},
    };
    for (const auto& f : sizes) {
        auto path = findResource(f.name);
        // Stops the test because the path is dereferenced next. A wrong size is only an EXPECT, so
        // the remaining pictures are still compared.
        ASSERT_TRUE(path) << "missing " << f.name;
        auto size = pngSize(*path);
        ASSERT_TRUE(size) << f.name << " is not a PNG";
        EXPECT_EQ(size->w, f.w) << f.name;
        EXPECT_EQ(size->h, f.h) << f.name;
    }
}

// Checks the signature and the IHDR size, not the pixel data. Subfolders are not entered.
TEST(ResourceNames, EveryGeneratedPngIsReadable) {
    int count = 0;
    for (const char* folder : {"image", "skin"})
        for (const auto& e : std::filesystem::directory_iterator(resourceRoot() / folder)) {
            if (e.path().extension() != ".png") continue;
            ++count;
            auto size = pngSize(e.path());
            EXPECT_TRUE(size && size->w > 0 && size->h > 0) << e.path();
        }
    // Without a minimum count, empty folders would pass, as the loop would have nothing to check.
    EXPECT_GT(count, 100);
}
