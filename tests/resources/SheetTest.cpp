// The sprite sheets hold the frames the game asks for, inside their pictures.
#include <gtest/gtest.h>

#include "SheetFrames.h"

using namespace restest;

TEST(Sheets, LaunchSheetsParseAndTheirFramesLieInsideTheirPictures) {
    for (const auto& name : launchSheets()) {
        SCOPED_TRACE(name);
        auto sheet = loadSheet(name);
        ASSERT_TRUE(sheet) << name << " is missing or not a sheet";
        ASSERT_FALSE(sheet->frames.empty());
        std::string base = name.substr(0, name.size() - 5);
        EXPECT_EQ(sheet->texture, base + ".png");
        // The picture sits beside the sheet, in the same folder.
        auto sheetPath = findResource(name);
        auto texPath = sheetPath->parent_path() / sheet->texture;
        auto size = pngSize(texPath);
        ASSERT_TRUE(size) << texPath;
        for (const auto& [name, r] : sheet->frames) {
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= size->w && r.y + r.h <= size->h)
                << name << " outside " << sheet->texture;
        }
    }
}

TEST(Sheets, ShieldSparkleLoopHasItsSevenFrames) {
    auto sheet = loadSheet("skin_invi_deco.json");
    ASSERT_TRUE(sheet);
    for (int k = 0; k < 7; ++k) {
        std::string name = "skin_invi_deco" + std::to_string(k) + ".png";
        ASSERT_TRUE(sheet->frames.count(name)) << "missing frame " << name;
        // Same size as the shield ring, so the sparkles circle it.
        EXPECT_EQ(sheet->frames[name].w, 300);
        EXPECT_EQ(sheet->frames[name].h, 300);
    }
}

TEST(Sheets, SkinSheetHoldsAPreviewOfEverySkin) {
    auto sheet = loadSheet("skin.json");
    ASSERT_TRUE(sheet);
    for (int s = 1; s <= 16; ++s)
        EXPECT_TRUE(sheet->frames.count("skin_preview_" + std::to_string(s) + ".png")) << "skin " << s;
}

// The desktop and window icon: one square picture a size, at the hicolor theme's usual sizes.
TEST(AppIcon, EverySizeIsSquareAtItsSize) {
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        SCOPED_TRACE(dir);
        auto png = pngSize(resourceRoot() / "icons" / dir / "brevon.png");
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->w, size);
        EXPECT_EQ(png->h, size);
    }
}
