#include "engine/io/KeyValueStore.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>
#include "engine/base/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileLock.h"
#include "engine/io/RegularFile.h"
#include "engine/io/TextLimits.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogTag = "store";
constexpr const char* kTempInfix = ".tmp-";

// The application's store and where it was asked to live; never destroyed, like the other
// singletons.
struct DefaultStore {
    std::string applicationName;
    std::string directory;
    std::string fileName = "store.json";
    KeyValueStore::Preparation prepare;
    std::unique_ptr<KeyValueStore> store;
};

DefaultStore& defaultStore() {
    static DefaultStore* d = new DefaultStore();
    return *d;
}

struct Location {
    std::string file;
    KeyValueStore::Preparation prepare;
};

// The file of the default store, with one log line saying where it lives when it is the user's
// data folder (an explicit folder was named by the caller, who knows).
Location defaultLocation(const DefaultStore& d) {
    if (!d.directory.empty()) return {(fs::path(d.directory) / d.fileName).string(), nullptr};
    if (d.applicationName.empty()) {
        logWarning(kLogTag, "no application name for the data folder; the profile is kept in memory only");
        return {};
    }
    const DataFolder folder = DataFolder::forApplication(d.applicationName, d.fileName);
    if (folder.path.empty()) {
        logWarning(kLogTag, "%s; the profile is kept in memory only", folder.description.c_str());
        return {};
    }
    // A folder passed over or read without writing is worth a word at the default level: the
    // player's progress is not where it would be.
    if (folder.passedOver || folder.readOnly) logWarning(kLogTag, "the profile lives in %s", folder.description.c_str());
    else logf(kLogTag, "the profile lives in %s", folder.description.c_str());
    return {(fs::path(folder.path) / d.fileName).string(), d.prepare};
}

// The default merge of a takeover: what this store changed wins, the file keeps the rest.
KeyValueStore::Values latestWins(const KeyValueStore::Values& base, const KeyValueStore::Values& mine,
                                 const KeyValueStore::Values& disk) {
    KeyValueStore::Values out = disk;
    for (const auto& [key, value] : mine) {
        auto was = base.find(key);
        if (was == base.end() || was->second != value) out[key] = value;
    }
    return out;
}

const char* kindOf(const nlohmann::json& v) {
    if (v.is_string()) return "a string";
    if (v.is_number_float()) return "not a whole number";
    if (v.is_null()) return "null";
    if (v.is_array()) return "a list";
    return "an object";
}

} // namespace

KeyValueStore& KeyValueStore::instance() {
    DefaultStore& d = defaultStore();
    if (!d.store) {
        d.store.reset(new KeyValueStore(std::string()));
        repointDefault();
    }
    return *d.store;
}

void KeyValueStore::noteFolderWritten() {
    DefaultStore& d = defaultStore();
    if (d.store && d.store->writtenListener_) d.store->writtenListener_();
}

void KeyValueStore::repointDefault() {
    DefaultStore& d = defaultStore();
    if (!d.store) return;
    // The instance is re-pointed, not replaced: callers hold references to it.
    Location where = defaultLocation(d);
    d.store->open(std::move(where.file), std::move(where.prepare));
}

void KeyValueStore::setApplicationName(const std::string& name) {
    DefaultStore& d = defaultStore();
    if (d.applicationName == name) return;
    d.applicationName = name;
    if (d.directory.empty()) repointDefault();
}

void KeyValueStore::setDefaultDirectory(const std::string& dir) {
    defaultStore().directory = dir;
    repointDefault();
}

void KeyValueStore::setFileName(const std::string& name, Preparation prepareDataFolderFile) {
    DefaultStore& d = defaultStore();
    const bool renamed = d.fileName != name;
    d.fileName = name;
    d.prepare = std::move(prepareDataFolderFile);
    if (renamed) repointDefault();
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) { ++store_.batchDepth_; }

KeyValueStore::Batch::~Batch() {
    if (--store_.batchDepth_ > 0 || !store_.batchDirty_) return;
    store_.batchDirty_ = false;
    store_.persist();
}

KeyValueStore::KeyValueStore(std::string filePath) : merge_(latestWins) { open(std::move(filePath), nullptr); }

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::open(std::string filePath, Preparation prepare) {
    const bool saved = savesChanges();
    if (filePath != path_) lock_.reset();
    path_ = std::move(filePath);
    prepare_ = std::move(prepare);
    saving_ = Saving::On;
    linkNoted_ = false;
    load();
    if (savingListener_ && saved != savesChanges()) savingListener_(savesChanges());
}

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return def;
}

int32_t KeyValueStore::getInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int32_t* i = std::get_if<int32_t>(&it->second)) return *i;
    return def;
}

void KeyValueStore::setBool(const std::string& key, bool v) {
    values_[key] = v;
    changed();
}

void KeyValueStore::setInt(const std::string& key, int32_t v) {
    values_[key] = v;
    changed();
}

void KeyValueStore::changed() {
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return;
    }
    persist();
}

bool KeyValueStore::has(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::reload() { open(path_, prepare_); }

void KeyValueStore::setSavingListener(std::function<void(bool saves)> listener) {
    savingListener_ = std::move(listener);
}

void KeyValueStore::setWrittenListener(std::function<void()> listener) { writtenListener_ = std::move(listener); }

bool KeyValueStore::parse(const std::string& text, Values& values, std::vector<std::string>& notes,
                          std::string& problem) {
    // A store is one flat object; a deep nesting would only cost memory to parse.
    if (!jsonNestingWithin(text, 16)) {
        problem = "is not a JSON object of values (nested too deep)";
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem = "is not a JSON object";
        return false;
    }
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const nlohmann::json& v = it.value();
        const std::string& key = it.key();
        if (v.is_boolean()) {
            values[key] = v.get<bool>();
        } else if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            values[key] = static_cast<int32_t>(u > uint64_t(hi) ? hi : int64_t(u));
            if (u > uint64_t(hi)) notes.push_back(key + " (too large, now " + std::to_string(hi) + ")");
        } else if (v.is_number_integer()) {
            const int64_t i = v.get<int64_t>();
            const int64_t clamped = i < lo ? lo : i > hi ? hi : i;
            values[key] = static_cast<int32_t>(clamped);
            if (clamped != i) notes.push_back(key + " (out of range, now " + std::to_string(clamped) + ")");
        } else {
            values.erase(key);
            notes.push_back(key + " (" + kindOf(v) + ", dropped)");
        }
    }
    return true;
}

void KeyValueStore::load() {
    values_.clear();
    base_.clear();
    loadNotes_.clear();
    loadedText_.clear();
    batchDirty_ = false;
    if (path_.empty()) {
        saving_ = Saving::NoFolder;
        return;
    }
    if (takeLock(false)) {
        if (prepare_) prepare_(path_);
        removeStaleTemporaries();
    }
    std::string linkProblem;
    if (linkTargetToWriteThrough(path_, linkProblem).empty() && !linkProblem.empty() &&
        linkProblem.find("another user") != std::string::npos) {
        // Someone else's file is never read as this player's profile, nor written.
        logWarning(kLogTag, "profile %s is a link, and %s; it is not followed, this run starts from defaults, and the "
                   "first save puts a file of this player's own in the link's place", path_.c_str(),
                   linkProblem.c_str());
        return;
    }
    RegularFileRead read = readRegularFile(path_, kMaxFileBytes);
    using Result = RegularFileRead::Result;
    if (read.result == Result::Missing) return;  // first start: defaults
    if (read.result == Result::Failed) {
        // Not corruption: the file may be perfectly good, so it stays where it is, untouched.
        logWarning(kLogTag, "profile %s %s; it is left as it is, and this run starts from defaults and saves nothing",
             path_.c_str(), read.problem(kMaxFileBytes).c_str());
        if (saving_ != Saving::InUse && saving_ != Saving::CannotLock) saving_ = Saving::Unreadable;
        return;
    }
    std::string problem;
    if (!read.ok()) {
        problem = read.problem(kMaxFileBytes);
    } else if (!parse(read.text, values_, loadNotes_, problem)) {
        values_.clear();
        loadNotes_.clear();
    } else {
        loadedText_ = std::move(read.text);
        base_ = values_;
        return;
    }
    setAside(problem);
}

bool KeyValueStore::takeLock(bool quiet) {
    if (lock_) return true;
    const std::string dir = folderOf(path_);
    std::string why;
    makePrivateFolders(dir, why);
    FileLock::State state = FileLock::State::Unavailable;
    int error = 0;
    const std::string lockPath = path_ + ".lock";
    lock_ = FileLock::acquire(lockPath, state, error);
    if (lock_) return true;
    struct stat st {};
    const bool somethingThere = ::lstat(lockPath.c_str(), &st) == 0;
    if (state == FileLock::State::HeldElsewhere) {
        saving_ = Saving::InUse;
        if (!quiet)
            logWarning(kLogTag, "the profile in %s is in use by another instance of the game; this one saves nothing "
                       "until that one ends", dir.c_str());
    } else if (somethingThere) {
        // A folder or a link where the lock belongs: saving regardless would let two instances
        // overwrite each other unseen.
        saving_ = Saving::CannotLock;
        if (!quiet)
            logWarning(kLogTag, "the profile in %s cannot be locked (%s is %s: %s); this run saves nothing",
                       dir.c_str(), lockPath.c_str(), S_ISDIR(st.st_mode) ? "a folder" : S_ISLNK(st.st_mode) ? "a link" : "not a plain file",
                       std::strerror(error));
    } else {
        // Nowhere to make the lock (a read-only or missing folder): the profile is read, and
        // saving fails until the folder can be written.
        saving_ = Saving::Failing;
        if (!quiet)
            logWarning(kLogTag, "could not save the profile %s (%s); changes are kept in memory and saving is tried "
                       "again with each change", path_.c_str(), std::strerror(error));
    }
    return false;
}

bool KeyValueStore::tryTakeOver() {
    if (lock_) return true;
    if (path_.empty() || saving_ == Saving::Unreadable || saving_ == Saving::CannotSetAside) return false;
    const Saving before = saving_;
    // Still refused: told once already.
    if (!takeLock(true)) return false;
    removeStaleTemporaries();
    // The file as the other instance left it, and this one's changes on top.
    RegularFileRead read = readRegularFile(path_, kMaxFileBytes);
    Values disk;
    std::vector<std::string> notes;
    std::string problem;
    if (read.ok() && !parse(read.text, disk, notes, problem)) {
        disk.clear();
        setAside(problem);
    } else if (!read.ok() && read.result != RegularFileRead::Result::Missing) {
        setAside(read.problem(kMaxFileBytes));
    }
    values_ = merge_ ? merge_(base_, values_, disk) : latestWins(base_, values_, disk);
    base_ = values_;
    std::string why;
    if (!writeFile(text(), why)) {
        logWarning(kLogTag, "took over the profile in %s, but could not save it (%s); changes are kept in memory and "
                   "saving is tried again with each change", folderOf(path_).c_str(), why.c_str());
        setSaving(Saving::Failing);
    } else if (before == Saving::InUse || before == Saving::CannotLock) {
        logWarning(kLogTag, "took over the profile in %s: the other instance has ended; this one's changes are merged "
                   "with the file's and saved",
             folderOf(path_).c_str());
        setSaving(Saving::On);
    } else {
        logf(kLogTag, "the profile %s is saved again", path_.c_str());
        setSaving(Saving::On);
    }
    if (takeOverListener_) takeOverListener_();
    return true;
}

void KeyValueStore::removeStaleTemporaries() const {
    // Left by a writer that was killed between writing and renaming; the lock says none is
    // writing now.
    if (!lock_) return;
    const std::string prefix = fs::path(path_).filename().string() + kTempInfix;
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(path_), ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(prefix, 0) == 0) ::unlink(it->path().c_str());
    }
}

std::string KeyValueStore::freeSiblingName(const std::string& suffix) const {
    const std::string stamp = path_ + suffix + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string name = stamp;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(name, ec)) && n < 1000; ++n) name = stamp + "-" + std::to_string(n);
    return name;
}

void KeyValueStore::setAside(const std::string& problem) {
    if (!lock_) {
        // Not this run's to move: another instance may own it, or the folder cannot be written.
        logWarning(kLogTag, "profile %s %s; it is left as it is and this run uses defaults", path_.c_str(),
             problem.c_str());
        return;
    }
    // Keep the bad file for inspection; a half-read profile is worse than a fresh one.
    const std::string aside = freeSiblingName(".corrupt-");
    if (std::rename(path_.c_str(), aside.c_str()) != 0) {
        logWarning(kLogTag, "profile %s %s; could not move it aside (%s), so it is left as it is and nothing is saved",
             path_.c_str(), problem.c_str(), std::strerror(errno));
        saving_ = Saving::CannotSetAside;
        return;
    }
    logWarning(kLogTag, "profile %s %s; kept it as %s and started from defaults", path_.c_str(), problem.c_str(),
         aside.c_str());
    if (writtenListener_) writtenListener_();
}

void KeyValueStore::mend(const Values& fixes, const std::vector<std::string>& notes) {
    std::vector<std::string> all = loadNotes_;
    all.insert(all.end(), notes.begin(), notes.end());
    if (all.empty() && fixes.empty()) return;
    for (const auto& [key, value] : fixes) values_[key] = value;
    std::string keys;
    for (const std::string& n : all) keys += (keys.empty() ? "" : ", ") + n;
    loadNotes_.clear();
    if (saving_ != Saving::On && saving_ != Saving::Failing) {
        logWarning(kLogTag, "profile %s: mended %s in memory", path_.c_str(), keys.c_str());
        return;
    }
    // The file as it was stays beside the mended one: nothing a player had is lost.
    const std::string aside = freeSiblingName(".mended-");
    std::string why;
    if (!lock_ || !replaceFile(aside, loadedText_, kTempInfix, why)) {
        if (!lock_) why = "the folder is not locked";
        logWarning(kLogTag, "profile %s: mended %s in memory; the original could not be kept (%s), so it is not "
             "replaced", path_.c_str(), keys.c_str(), why.c_str());
        // The mended values reach the file with the next change; the original stays till then.
        return;
    }
    logWarning(kLogTag, "profile %s: mended %s; the original is kept as %s", path_.c_str(), keys.c_str(), aside.c_str());
    persist();
}

void KeyValueStore::setSaving(Saving s) {
    const bool before = savesChanges();
    saving_ = s;
    if (savingListener_ && before != savesChanges()) savingListener_(savesChanges());
}

void KeyValueStore::persist() {
    // Told once at load; the values live on in memory.
    if (saving_ == Saving::Unreadable || saving_ == Saving::CannotSetAside || saving_ == Saving::NoFolder) return;
    // Without the lock nothing is written: the first change after it frees takes it over.
    if (!lock_) {
        tryTakeOver();
        return;
    }
    std::string why;
    if (!writeFile(text(), why)) {
        if (saving_ != Saving::Failing)
            logWarning(kLogTag, "could not save the profile %s (%s); changes are kept in memory and saving is tried "
                 "again with each change", path_.c_str(), why.c_str());
        setSaving(Saving::Failing);
        return;
    }
    if (saving_ == Saving::Failing) logf(kLogTag, "the profile %s is saved again", path_.c_str());
    setSaving(Saving::On);
    if (writtenListener_) writtenListener_();
}

std::string KeyValueStore::text() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const bool* b = std::get_if<bool>(&value)) doc[key] = *b;
        else doc[key] = std::get<int32_t>(value);
    }
    // Replacing bad UTF-8 in a key keeps the dump from throwing; keys are program constants.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool KeyValueStore::writeFile(const std::string& text, std::string& why) {
    makePrivateFolders(folderOf(path_), why);
    std::string linkProblem;
    const std::string through = linkTargetToWriteThrough(path_, linkProblem);
    if (!through.empty()) {
        // The player links the profile elsewhere (a synced folder): keep the link working.
        if (!linkNoted_)
            logWarning(kLogTag, "profile %s is a link; saving through to %s", path_.c_str(), through.c_str());
        linkNoted_ = true;
        return replaceFile(through, text, kTempInfix, why);
    }
    if (!linkProblem.empty() && !linkNoted_) {
        logWarning(kLogTag, "profile %s is a link, and %s; it is replaced by a file of this player's own",
                   path_.c_str(), linkProblem.c_str());
        linkNoted_ = true;
    }
    return replaceFile(path_, text, kTempInfix, why);
}

} // namespace kite
