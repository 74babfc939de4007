#pragma once
// Packs of resource files that come after the start: a browser fetches them behind the first
// screen. While a pack is on its way, a file missing from a folder it fills is "not here yet",
// not a resource error: pictures and sheets asked for meanwhile are not marked as failed, and a
// screen that needs such files can wait for them, showing how far they are.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kite {

class LatePacks {
public:
    // A pack on its way, the folders under the resource root it fills ("audio", "2x/image") and
    // its size in bytes. Told again, it starts over.
    void expect(const std::string& pack, std::vector<std::string> folders, uint64_t bytes);
    // Bytes of the pack received so far (kept within its size).
    void progress(const std::string& pack, uint64_t loaded);
    // Its files are in place.
    void arrived(const std::string& pack);
    // A pack still on its way fills this search folder, at the design size or in a picture set
    // ("image" is filled by a pack of "image" or of "2x/image").
    bool fills(const std::string& folder) const;
    bool anyPending() const { return !pending_.empty(); }

    struct Progress {
        uint64_t loaded = 0;
        uint64_t total = 0;
        bool waiting = false;
        // 0..1; 1 when nothing is awaited.
        float fraction() const;
    };
    // The packs still on their way that fill any of the search folders, summed.
    Progress waitingFor(const std::vector<std::string>& folders) const;

private:
    struct Pack {
        std::vector<std::string> folders;
        uint64_t bytes = 0;
        uint64_t loaded = 0;
    };
    static bool packFills(const Pack& pack, const std::string& folder);
    std::map<std::string, Pack> pending_;
};

} // namespace kite
