/*
 * Feeds oversized and malformed input to the picture and text loaders and checks that it is turned
 * away early, before the costly work of decoding or parsing. The fixture gives each test a scratch
 * directory; its helpers write a file there and return the full path, which the picture loader
 * takes directly, while the text test sets the directory as the root of its own Resources and
 * reads by name. Pictures are bound by file size and by the size their header declares, texts by
 * file size and by how deep their brackets nest.
 */
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include "core_fixture.h"
#include "engine/io/Resources.h"
#include "engine/io/TextLimits.h"
#include "engine/media/PictureLimits.h"
#include "engine/media/Texture.h"
#include "engine/ui/LayoutLoader.h"
#include "support/ScratchDir.h"

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// A whole 1 x 1 PNG; its header's size is patched for the cases below.
const std::string kOnePixelPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\nIDATx\x9c"
    "c\0\x01\0\0\x05\0\x01\r\n-\xb4\0\0\0\0IEND\xae\x42\x60\x82",
    67);

// In a PNG the width stands at bytes 16 to 19 and the height at 20 to 23, highest byte first: 5000
// becomes 00 00 13 88. The checksum and the pixel data stay those of the 1 x 1 picture, so the
// result serves for checks of the header, not for decoding.
std::string pngDeclaring(uint32_t w, uint32_t h) {
    std::string png = kOnePixelPng;
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return png;
}

class ResourceLimitsTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = testsupport::makeScratchDir("limits");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        testsupport::removeScratchDir(dir);
        CoreTest::TearDown();
    }
    std::string put(const std::string& name, const std::string& bytes) const {
        const std::string path = dir + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A sparse file of that size: no disk used, and reading it whole would take gigabytes.
    std::string sparse(const std::string& name, off_t size) const {
        const std::string path = dir + "/" + name;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        // Extending an empty file this way leaves a hole that reads as zeros.
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    }
    std::string dir;
};

TEST_F(ResourceLimitsTest, PicturesBeyondTheBoundsAreRefusedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        off_t sparseSize;  // instead of bytes
        const char* refusal;  // empty: loads
    } cases[] = {
        {"a real picture", kOnePixelPng, 0, ""},
        {"65535 x 65535", pngDeclaring(65535, 65535), 0, "is 65535 x 65535, more than a picture of the game may be"},
        {"4096 x 4096 (a face picture)", pngDeclaring(4096, 4096), 0, "is 4096 x 4096, more than"},
        {"too wide", pngDeclaring(5000, 10), 0, "is 5000 x 10, more than"},
        {"no size", pngDeclaring(0, 10), 0, "declares no size"},
        {"a 3 GB sparse file", "", off_t(3) << 30, "is larger than 16777216 bytes"},
        {"not a picture", "GIF89a and more", 0, "is not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one file name. Both helpers truncate what is there, so nothing of the
        // previous case remains.
        const std::string path = c.sparseSize ? sparse("p.png", c.sparseSize) : put("p.png", c.bytes);
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        Texture* texture = Texture::createFromFile(path, "p.png", error);
        if (*c.refusal == '\0') {
            ASSERT_NE(texture, nullptr) << error;
            EXPECT_EQ(texture->pixelsWide(), 1);
        } else {
            EXPECT_EQ(texture, nullptr);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            // Refused from the header: no time spent decoding.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        }
    }
    // The bounds leave room for the game's own largest picture, 1210 x 606.
    std::string why;
    EXPECT_TRUE(PictureLimits::sizeFits(1210, 606, why));
    // Together with the refused 4096 x 4096 above, this places the limit for square pictures
    // between the two.
    EXPECT_TRUE(PictureLimits::sizeFits(2048, 2048, why));
}

TEST_F(ResourceLimitsTest, TextResourcesAreBoundInSizeAndNesting) {
    Resources resources;
    resources.setRoot(dir);
    // The cast comes before the shift because 3 GB, 3221225472 bytes, does not fit in a 32-bit
    // int.
    sparse("huge.csb", off_t(3) << 30);
    put("small.csb", R"({"a": [1, {"b": "[[[["}]})");
    EXPECT_FALSE(resources.readText("huge.csb").has_value());
    EXPECT_EQ(resources.readText("small.csb").value_or(""), R"({"a": [1, {"b": "[[[["}]})");

    struct Case {
        std::string text;
        int limit;
        bool within;
    } cases[] = {
        {R"({"a": [1, {"b": "[[[["}]})", 3, true},
        {R"({"a": [1, {"b": "[[[["}]})", 2, false},
        {R"("\"[[[" [])", 1, true},
        {std::string(5000, '[') + std::string(5000, ']'), kMaxJsonNesting, false},
    };
    // Brackets inside strings do not count: the first text nests object, array, object, so 3 is
    // enough and 2 is not, whatever "[[[[" holds. In the third text the escaped quote does not end
    // the string, which leaves the single [] after it at depth 1.
    for (const Case& c : cases) EXPECT_EQ(jsonNestingWithin(c.text, c.limit), c.within) << c.text.substr(0, 40);
    // A layout nested beyond the bound is refused before it is parsed.
    ui::LayoutError error;
    // The brackets are never closed, so a parser would complain about the syntax. The message
    // about nesting shows that the depth was checked first.
    EXPECT_EQ(ui::LayoutLoader::loadFromText("{\"root\": " + std::string(100000, '[') + "}", "Deep.csb", &error),
              nullptr);
    EXPECT_NE(error.message.find("nested deeper than"), std::string::npos) << error.message;
}

} // namespace
} // namespace kite::test
