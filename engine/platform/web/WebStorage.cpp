#include "engine/platform/web/WebStorage.h"
#include <emscripten.h>
#include <cstdlib>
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

// The entries under the prefix, as "name\n" lines; null without storage (blocked, private mode).
EM_JS(char*, kite_storage_keys, (const char* prefix), {
    try {
        var p = UTF8ToString(prefix), s = window.localStorage, names = [];
        for (var i = 0; i < s.length; ++i) {
            var k = s.key(i);
            if (k.indexOf(p) === 0) names.push(k.substring(p.length));
        }
        var text = names.join("\n");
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
        if (text === null) return 0;
        var size = lengthBytesUTF8(text) + 1, out = _malloc(size);
        stringToUTF8(text, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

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
    if (name.empty() || name.is_absolute()) return false;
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
    std::istringstream names(taken(keys));
    for (std::string name; std::getline(names, name);) {
        if (!safeName(name)) continue;
        char* text = kite_storage_get((kPrefix + name).c_str());
        if (!text) continue;
        const std::string content = taken(text);
        const fs::path file = fs::path(root_) / name;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
        if (out.flush()) copied_[name] = content;
    }
}

void WebStorage::sync() {
    std::set<std::string> present;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = fs::relative(it->path(), root_, ec).string();
        if (ec) continue;
        present.insert(name);
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto known = copied_.find(name);
        if (known != copied_.end() && known->second == text.str()) continue;
        if (kite_storage_set((kPrefix + name).c_str(), text.str().c_str())) copied_[name] = text.str();
    }
    for (auto it = copied_.begin(); it != copied_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        kite_storage_remove((kPrefix + it->first).c_str());
        it = copied_.erase(it);
    }
}

} // namespace kite::web
