/*
 * Keeps recorded matches as single files in one folder, with the file name carrying both the date
 * and the star. save encodes a replay under an unused name and then has trim delete the oldest
 * unstarred ones, working from the order that list gives. list reads the folder afresh on each
 * call, so there is no index to keep in step. Exporting copies a stored file elsewhere under a
 * descriptive name.
 */
#include "profile/ReplayStore.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include "engine/io/KeyValueStore.h"
#include "engine/io/RegularFile.h"
#include "replay/ReplayFormat.h"

namespace {

namespace fs = std::filesystem;
// Stands just before the extension. The name is the only record of the star, so starring a replay
// never rewrites its contents.
constexpr const char* kStarred = ".star";
// Marks a file still being written; list skips names that contain it.
constexpr const char* kTempInfix = ".tmp-";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// "2026-12-26-0512" in UTC: the same name on every machine.
std::string stamp(int64_t date, bool seconds) {
    const std::time_t t = static_cast<std::time_t>(date);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, seconds ? "%Y-%m-%d-%H%M%S" : "%Y-%m-%d-%H%M", &tm);
    return text;
}

} // namespace

// Without a profile path the store gets an empty folder: list then returns nothing and save
// refuses with a reason.
ReplayStore ReplayStore::besideProfile() {
    const std::string& profile = kite::KeyValueStore::instance().path();
    if (profile.empty()) return ReplayStore("");
    return ReplayStore((fs::path(kite::folderOf(profile)) / kFolderName).string());
}

std::string ReplayStore::pathOf(const std::string& file) const { return (fs::path(folder_) / file).string(); }

std::vector<ReplayStore::Entry> ReplayStore::list() const {
    std::vector<Entry> out;
    if (folder_.empty()) return out;
    std::error_code ec;
    // A folder that does not exist yet sets ec at once, so the loop is skipped and the list is
    // empty.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!endsWith(name, kExtension) || name.find(kTempInfix) != std::string::npos) continue;
        const kite::RegularFileRead read = kite::readRegularFile(it->path().string(), replay::kMaxFileBytes);
        if (!read.ok()) continue;
        Entry e;
        e.file = name;
        e.starred = endsWith(name, std::string(kStarred) + kExtension);
        const auto* bytes = reinterpret_cast<const uint8_t*>(read.text.data());
        // A file whose header cannot be read is left out of the list but stays on disk, and trim
        // never sees it.
        if (!replay::readHeader({bytes, read.text.size()}, e.header, e.summary)) continue;
        out.push_back(std::move(e));
    }
    // Newest first, which trim relies on. Equal dates are ordered by name, so the result does not
    // depend on the order the folder is read in.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        return a.header.date != b.header.date ? a.header.date > b.header.date : a.file > b.file;
    });
    return out;
}

bool ReplayStore::save(const replay::Replay& r, std::string& why, std::string* savedAs) {
    if (folder_.empty()) {
        why = "there is no data folder to keep it in";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    std::string name = stamp(r.header.date, true);
    // Both the plain and the starred name must be free, or a later setStarred could rename one
    // replay over another. If 2026-12-26-051200 is taken, the next try is 2026-12-26-051200-2.
    for (int n = 2; fs::exists(pathOf(name + kExtension), ec) || fs::exists(pathOf(name + kStarred + kExtension), ec);
         ++n)
        name = stamp(r.header.date, true) + "-" + std::to_string(n);
    name += kExtension;
    const std::vector<uint8_t> bytes = replay::encode(r);
    if (!kite::replaceFile(pathOf(name), std::string(bytes.begin(), bytes.end()), kTempInfix, why)) return false;
    if (savedAs) *savedAs = name;
    trim();
    kite::KeyValueStore::noteFolderWritten();
    return true;
}

// Starred replays are neither counted nor removed, so the folder can hold more than kKeep files.
void ReplayStore::trim() {
    std::vector<Entry> kept = list();
    size_t unstarred = 0;
    for (const Entry& e : kept) {
        if (e.starred) continue;
        // Newest first: everything past the first kKeep unstarred goes.
        if (++unstarred > kKeep) remove(e.file);
    }
}

// The file must end in kExtension, as names from list do, because that many characters are cut
// off. The name changes with the star, so an Entry listed earlier no longer finds the file.
bool ReplayStore::setStarred(const std::string& file, bool on, std::string& why) {
    const std::string plain = std::string(kStarred) + kExtension;
    const bool starred = endsWith(file, plain);
    if (starred == on) return true;
    const std::string base = file.substr(0, file.size() - (starred ? plain.size() : std::string(kExtension).size()));
    const std::string renamed = base + (on ? plain : std::string(kExtension));
    std::error_code ec;
    fs::rename(pathOf(file), pathOf(renamed), ec);
    if (ec) why = ec.message();
    kite::KeyValueStore::noteFolderWritten();
    return !ec;
}

// False also when there was no such file, not only when deleting failed.
bool ReplayStore::remove(const std::string& file) {
    std::error_code ec;
    const bool removed = fs::remove(pathOf(file), ec);
    kite::KeyValueStore::noteFolderWritten();
    return removed;
}

// Takes a full path rather than a name in the folder, so it can open an exported replay too.
bool ReplayStore::load(const std::string& path, replay::Replay& out, std::string& problem) {
    const kite::RegularFileRead read = kite::readRegularFile(path, replay::kMaxFileBytes);
    if (!read.ok()) {
        problem = read.problem(replay::kMaxFileBytes);
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(read.text.data());
    const replay::DecodeResult r = replay::decode({bytes, read.text.size()}, out);
    problem = r.problem;
    return r.ok;
}

// Built from the header and summary alone, so exporting the same replay again gives the same name.
// The date leaves out the seconds.
std::string ReplayStore::exportName(const replay::Header& h, const replay::Summary& s) {
    return "brevon-" + stamp(h.date, false) + "-" + std::to_string(s.score) + "-" + sim::modeName(h.mode) + kExtension;
}

// Copies the stored bytes without decoding them. An empty result means failure, with the reason in
// why; a folder that could not be created shows up when the file is written.
std::string ReplayStore::exportTo(const Entry& e, const std::string& folder, std::string& why) const {
    const kite::RegularFileRead read = kite::readRegularFile(pathOf(e.file), replay::kMaxFileBytes);
    if (!read.ok()) {
        why = read.problem(replay::kMaxFileBytes);
        return {};
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string target = (fs::path(folder) / exportName(e.header, e.summary)).string();
    if (!kite::replaceFile(target, read.text, kTempInfix, why)) return {};
    return target;
}

// An environment variable that is set but empty counts as unset. Without a Downloads folder the
// home folder serves, and without a home the current directory.
std::string ReplayStore::downloadsFolder() {
    const char* xdg = std::getenv("XDG_DOWNLOAD_DIR");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return ".";
    std::error_code ec;
    const fs::path downloads = fs::path(home) / "Downloads";
    if (fs::is_directory(downloads, ec)) return downloads.string();
    return home;
}
