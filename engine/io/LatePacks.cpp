/*
 * Keeps a table of the packs still being fetched and answers from it whether a folder may yet gain
 * files and how far the fetch is. An entry lives from expect to arrived, so being in the table is
 * what makes a pack awaited, whatever its byte count says; both queries match entries to folders
 * through packFills.
 */
#include "engine/io/LatePacks.h"
#include <algorithm>
#include "engine/base/Log.h"

namespace kite {

void LatePacks::expect(const std::string& pack, std::vector<std::string> folders, uint64_t bytes) {
    pending_[pack] = Pack{std::move(folders), bytes, 0};
}

void LatePacks::progress(const std::string& pack, uint64_t loaded) {
    auto it = pending_.find(pack);
    // A pack that was not announced or has already arrived is ignored.
    if (it != pending_.end()) it->second.loaded = std::min(loaded, it->second.bytes);
}

void LatePacks::arrived(const std::string& pack) {
    if (pending_.erase(pack)) logf("resources", "pack \"%s\" is in", pack.c_str());
}

// The size test runs before the subtractions, which would wrap for a shorter f. The slash test
// keeps "2x/myimage" from filling "image".
bool LatePacks::packFills(const Pack& pack, const std::string& folder) {
    for (const std::string& f : pack.folders) {
        if (f == folder) return true;
        // A picture set's folder: "2x/image" fills "image".
        if (f.size() > folder.size() && f.compare(f.size() - folder.size(), folder.size(), folder) == 0 &&
            f[f.size() - folder.size() - 1] == '/')
            return true;
    }
    return false;
}

bool LatePacks::fills(const std::string& folder) const {
    for (const auto& [name, pack] : pending_)
        if (packFills(pack, folder)) return true;
    return false;
}

LatePacks::Progress LatePacks::waitingFor(const std::vector<std::string>& folders) const {
    Progress p;
    for (const auto& entry : pending_) {
        const Pack& pack = entry.second;
        // A pack filling several of the folders is still summed once.
        const bool needed = std::any_of(folders.begin(), folders.end(),
                                        [&pack](const std::string& f) { return packFills(pack, f); });
        if (!needed) continue;
        p.waiting = true;
        p.loaded += pack.loaded;
        p.total += pack.bytes;
    }
    return p;
}

float LatePacks::Progress::fraction() const {
    if (!waiting) return 1.f;
    if (total == 0) return 0.f;
    return static_cast<float>(static_cast<double>(loaded) / static_cast<double>(total));
}

} // namespace kite
