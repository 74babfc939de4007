/*
 * Mirrors a folder of the in-memory file system into localStorage and back. restore runs first: it
 * turns stored entries into files and notes their content in copied_. sync then compares the
 * folder with copied_, stores files whose content differs and removes the entries of files that
 * are gone. The JavaScript functions hand strings over in malloc'd memory, which taken copies and
 * frees; a null from them means there is no value.
 */
#include "engine/platform/web/WebStorage.h"
#include <emscripten.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include "engine/base/Log.h"

namespace kite::web {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "kite.data/";
// Files that are not text (the browser's storage keeps only text) go base64-coded under this.
constexpr const char* kBinaryPrefix = "kite.bin/";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters of six bits each, and '=' fills the places of absent bytes.
// The single byte "M" (77) gives v = 0x4D0000, whose top six-bit groups are 19 and 16, so the
// result is "TQ==".
std::string toBase64(const std::string& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        // The cast to uint8_t comes first because char may be signed; a byte of 0x80 or more would
        // otherwise spread ones over the upper bits of v.
        uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[i + 1])) << 8;
        if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

// False for text that is not base64 (a damaged entry is then left out).
bool fromBase64(const std::string& in, std::string& out) {
    out.clear();
    uint32_t v = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the terminating NUL of the alphabet, so a NUL in the input needs its
        // own test.
        if (!at || c == '\0') return false;
        v = (v << 6) | static_cast<uint32_t>(at - kBase64);
        bits += 6;
        // A byte is taken as soon as eight bits are waiting. For "TQ==", 19 and 16 make v = 1232
        // with 12 bits; shifting right by 4 gives 77, "M", and the four bits left over are
        // dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xff);
        }
    }
    return true;
}

// Text the storage keeps as it is: no NUL, valid UTF-8.
bool isText(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        // The lead byte tells the length of the sequence: 0xE2 >> 4 is 14, so three bytes. A stray
        // continuation byte, or 0xF8 and above, gives 0 and makes the file binary.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A NUL would end the C string early on its way to JavaScript, and a sequence cut off by
        // the end of the file is not valid UTF-8.
        if (c == 0 || n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<uint8_t>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// The entries under the prefix, as "name\n" lines; null without storage (blocked, private mode).
EM_JS(char*, kite_storage_keys, (const char* prefix), {
    try {
        var p = UTF8ToString(prefix), s = window.localStorage, names = [];
        for (var i = 0; i < s.length; ++i) {
            var k = s.key(i);
            if (k.indexOf(p) === 0) names.push(k.substring(p.length));
        }
        var text = names.join("\n");
        // One byte more than the text for the terminating NUL. The caller owns the memory and must
        // free it.
        var size = lengthBytesUTF8(text) + 1, out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, kite_storage_get, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        // getItem gives null for an absent key, but "" for an empty file, which is returned as an
        // allocated empty string and so is still restored.
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1, out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

// Gives 1 only when the entry was written. setItem throws when the quota is used up, which ends as
// 0 here, so that sync does not count the file as copied.
EM_JS(int, kite_storage_set, (const char* key, const char* text), {
    if (Module.brevonProfileLost) return 0;
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, kite_storage_remove, (const char* key), {
    if (Module.brevonProfileLost) return;
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

std::string taken(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

// A stored name that stays inside the folder: no absolute path, no "..".
bool safeName(const fs::path& name) {
    // Joining an absolute path to root_ with operator/ would discard root_ altogether.
    if (name.empty() || name.is_absolute()) return false;
    // Whole path parts are compared: "a/../b" is refused, while "a..b" is an ordinary name.
    for (const fs::path& part : name)
        if (part == ".." || part == ".") return false;
    return true;
}

} // namespace

void WebStorage::restore() {
    char* keys = kite_storage_keys(kPrefix);
    if (!keys) {
        logWarning("store", "the browser keeps no storage for this page; the profile lasts until it closes");
        return;
    }
    std::istringstream textNames(taken(keys));
    // A null list becomes an empty string here, so the binary loop then has no names to read.
    std::istringstream binaryNames(taken(kite_storage_keys(kBinaryPrefix)));
    for (const bool binary : {false, true}) {
        std::istringstream& names = binary ? binaryNames : textNames;
        for (std::string name; std::getline(names, name);) {
            if (!safeName(name)) continue;
            char* text = kite_storage_get(((binary ? kBinaryPrefix : kPrefix) + name).c_str());
            if (!text) continue;
            std::string content = taken(text);
            if (binary) {
                std::string bytes;
                if (!fromBase64(content, bytes)) continue;
                content = std::move(bytes);
            }
            const fs::path file = fs::path(root_) / name;
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << content;
            // Noted only after the write succeeded. A skipped or failed entry is absent from
            // copied_, so the removal loop in sync does not touch it.
            if (out.flush()) copied_[name] = content;
        }
    }
}

void WebStorage::sync() {
    std::set<std::string> present;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = fs::relative(it->path(), root_, ec).string();
        if (ec) continue;
        // Unchanged files are entered too, since the removal loop takes a name missing from this
        // set for a deleted file.
        present.insert(name);
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto known = copied_.find(name);
        if (known != copied_.end() && known->second == text.str()) continue;
        const std::string content = text.str();
        const bool stored = isText(content)
                                ? kite_storage_set((kPrefix + name).c_str(), content.c_str())
                                : kite_storage_set((kBinaryPrefix + name).c_str(), toBase64(content).c_str());
        // After a failed write copied_ keeps its former state, so the next sync finds the file
        // different and tries again.
        if (stored) copied_[name] = content;
    }
    for (auto it = copied_.begin(); it != copied_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        // copied_ does not record which form was used, so both keys are removed; removing an
        // absent key does nothing.
        kite_storage_remove((kPrefix + it->first).c_str());
        kite_storage_remove((kBinaryPrefix + it->first).c_str());
        it = copied_.erase(it);
    }
}

} // namespace kite::web
