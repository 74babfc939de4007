/*
 * Turns a GET target into the bytes and content type of one file in a folder. readServedFile has
 * servedName reduce the target to a relative name first, and goes to the disk only when that
 * succeeds. Each refusal, from a bad name to a file over the size limit, comes back as the same
 * nullopt. Nothing is cached: each call reads the whole file into memory.
 */
#include "server/StaticFiles.h"
#include <filesystem>
#include <fstream>
#include <sstream>

namespace server {
namespace {

constexpr size_t kMaxFile = 64u << 20;   // the browser build's biggest file is far below this
constexpr int kMaxDepth = 4;

std::string typeOf(std::string_view name) {
    const auto dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (ext == "html") return "text/html; charset=utf-8";
    if (ext == "js") return "text/javascript";
    if (ext == "wasm") return "application/wasm";
    if (ext == "json" || ext == "webmanifest") return "application/json";
    if (ext == "png") return "image/png";
    if (ext == "css") return "text/css";
    return "application/octet-stream";
}

} // namespace

std::optional<std::string> servedName(std::string_view target) {
    const auto query = target.find_first_of("?#");
    std::string_view path = target.substr(0, query);
    if (path.empty() || path.front() != '/') return std::nullopt;
    path.remove_prefix(1);
    if (path.empty()) return std::string("index.html");
    int depth = 0;
    bool segmentStart = true;
    // Nothing is percent-decoded: '%' is not a plain character, so "/a%2Fb" is refused.
    for (char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (c == '/') {
            // Refuses an empty segment, as in "a//b", and a fifth slash: "a/b/c/d/e" has four and
            // passes.
            if (segmentStart || ++depth > kMaxDepth) return std::nullopt;
            segmentStart = true;
            continue;
        }
        // A name never starts with a dot: no "..", no hidden files.
        if (!plain || (segmentStart && c == '.')) return std::nullopt;
        segmentStart = false;
    }
    if (segmentStart) return std::nullopt;   // ends with '/'
    return std::string(path);
}

std::optional<ServedFile> readServedFile(const std::string& folder, std::string_view target) {
    if (folder.empty()) return std::nullopt;
    const auto name = servedName(target);
    if (!name) return std::nullopt;
    const std::string path = folder + "/" + *name;
    std::error_code ec;
    // With the error_code overload a failed lookup gives false instead of throwing; a folder's
    // name ends here too.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned.
    if (size < 0 || static_cast<size_t>(size) > kMaxFile) return std::nullopt;
    in.seekg(0);
    ServedFile f;
    f.bytes.resize(static_cast<size_t>(size));
    // A file that shrank since it was measured fails this read, so no zero-padded tail is
    // returned.
    if (!in.read(f.bytes.data(), size)) return std::nullopt;
    f.type = typeOf(*name);
    return f;
}

} // namespace server
