// Makes the browser build's resource folder from the desktop's: the same files (less the
// desktop's icons), with each XML sprite sheet (".plist") replaced by its JSON form (".json"),
// which the browser build reads.
// Usage: brevon_webres <resource folder> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "engine/media/SpriteFrameCache.h"

namespace fs = std::filesystem;

namespace {

bool convertSheet(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return false;
    const std::string name = from.filename().string();
    kite::SpriteFrameCache frames;
    // No picture: the rectangles are checked against it when the browser loads the sheet.
    if (!frames.addSpriteFramesFromText(text.str(), name, nullptr)) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << frames.toJson(kite::SpriteFrameCache::pictureNameOf(text.str(), name));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resource folder> <output folder>\n", argc > 0 ? argv[0] : "brevon_webres");
        return 2;
    }
    const fs::path source(argv[1]), target(argv[2]);
    std::error_code ec;
    fs::remove_all(target, ec);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        if (!relative.empty() && relative.begin()->string().front() == '.') continue;
        // The desktop's icons: the page carries its own beside it, not in the packed data.
        if (!relative.empty() && *relative.begin() == "icons") continue;
        const fs::path out = target / relative;
        if (entry.is_directory()) {
            fs::create_directories(out);
        } else if (entry.path().extension() == ".plist") {
            fs::path json = out;
            json.replace_extension(".json");
            if (!convertSheet(entry.path(), json)) {
                std::fprintf(stderr, "brevon_webres: sprite sheet %s cannot be converted\n", entry.path().c_str());
                return 1;
            }
        } else if (entry.path().filename().string().front() != '.') {
            fs::create_directories(out.parent_path());
            fs::copy_file(entry.path(), out, fs::copy_options::overwrite_existing);
        }
    }
    return 0;
}
