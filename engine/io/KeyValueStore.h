#pragma once
// Persistent booleans and 32-bit integers under string keys. Every change is persisted at once,
// atomically (a fresh temporary file, flush, rename); the changes made inside a Batch reach the
// disk as one write. The file is a small human-readable JSON object. One process at a time
// writes a folder (an advisory lock held for the life of the store); a process that cannot lock
// writes nothing, and takes the lock over when it frees, merging its changes into the file's. A
// file that is not a store is kept aside and defaults used; a file that cannot be read is left
// alone and nothing is written over it. Storage that fails keeps the values in memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kite {

class FileLock;

class KeyValueStore {
public:
    using Value = std::variant<bool, int32_t>;
    using Values = std::map<std::string, Value>;

    // A real profile is a few hundred bytes; anything much larger is not one.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // What a store that takes the lock over keeps: from the values it loaded (base), the values
    // it holds now (mine) and those on disk, the values to save.
    using Merge = std::function<Values(const Values& base, const Values& mine, const Values& disk)>;
    // Run with the folder's lock held, before the file is read (a move from an older place).
    using Preparation = std::function<void(const std::string& file)>;

    // How the store stands with its file.
    enum class Saving {
        On,              // every change is on disk
        Failing,         // the last write failed; tried again on the next change
        InUse,           // another process holds the folder: read, written once it frees
        CannotLock,      // something at the lock's place cannot be locked: as InUse
        Unreadable,      // the file exists but cannot be read: left alone, never written
        CannotSetAside,  // a bad file could not be moved out of the way: never written over
        NoFolder,        // there is nowhere to keep the file
    };

    // The store used by the application: its file (setFileName) in the user's data folder for the
    // application name (setApplicationName), or in the folder given by setDefaultDirectory.
    static KeyValueStore& instance();
    // The name of the application's data folder; set before the first instance().
    static void setApplicationName(const std::string& name);
    // Empty: back to the user's data folder.
    static void setDefaultDirectory(const std::string& dir);
    // The file's name in its folder, and what to do before the file in the user's data folder is
    // first read (null: nothing). A user's data folder that cannot be written is still chosen
    // when it holds this file (read, not saved).
    static void setFileName(const std::string& name, Preparation prepareDataFolderFile = nullptr);

    // Changes made while one lives reach the disk as one write when the outermost one ends: all
    // of them or none.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

    // An empty path keeps everything in memory.
    explicit KeyValueStore(std::string filePath);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool getBool(const std::string& key, bool def) const;
    int32_t getInt(const std::string& key, int32_t def) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int32_t v);
    bool has(const std::string& key) const;
    const std::string& path() const { return path_; }
    // Re-reads the file (what a restart sees).
    void reload();
    // Every key and value (state dumps, checks of stored types).
    const Values& values() const { return values_; }

    Saving saving() const { return saving_; }
    bool savesChanges() const { return saving_ == Saving::On; }
    // Told whenever savesChanges() changes (a notice for the player).
    void setSavingListener(std::function<void(bool saves)> listener);
    // How a takeover merges (default: the keys this store changed win, the file's others stay),
    // and who is told after one, when values() holds the merged values.
    void setMerge(Merge merge) { merge_ = std::move(merge); }
    void setTakeOverListener(std::function<void()> listener) { takeOverListener_ = std::move(listener); }
    // Takes the lock if this store has none and it is free now (merging and saving); true when
    // the store holds it after. Every change tries this too.
    bool tryTakeOver();
    // Told after each change to the store's files (a save, a bad file set aside): a backend
    // that mirrors the folder elsewhere copies it then rather than looking every frame.
    void setWrittenListener(std::function<void()> listener);
    // Someone else wrote into the application's store folder (a file kept beside the store): its
    // written listener is told, if the store is open.
    static void noteFolderWritten();

    // The reader: false with a reason when the text is not a store. Integers beyond 32 bits are
    // saturated and values of other kinds dropped, each with a note naming the key.
    static bool parse(const std::string& text, Values& values, std::vector<std::string>& notes,
                      std::string& problem);
    // Puts mended values in place with one write, keeps the file as it was beside it, and says
    // so in one log line naming every key mended (the reader's notes and `notes`). Does nothing
    // when there is nothing to mend.
    void mend(const Values& fixes, const std::vector<std::string>& notes);

private:
    // Points the store at a file (empty: memory only) and loads it, running prepare first.
    void open(std::string filePath, Preparation prepare);
    static void repointDefault();
    void load();
    // Tries for the folder's lock; the state it leaves says why not.
    bool takeLock(bool quiet);
    void removeStaleTemporaries() const;
    void setAside(const std::string& problem);
    void changed();
    void persist();
    std::string text() const;
    bool writeFile(const std::string& text, std::string& why);
    void setSaving(Saving s);
    std::string freeSiblingName(const std::string& suffix) const;

    std::string path_;
    Preparation prepare_;
    Values values_;
    Values base_;  // as loaded: what a takeover measures this store's changes from
    int batchDepth_ = 0;
    bool batchDirty_ = false;
    bool linkNoted_ = false;
    Merge merge_;
    std::function<void()> takeOverListener_;
    std::vector<std::string> loadNotes_;
    std::string loadedText_;
    Saving saving_ = Saving::On;
    std::shared_ptr<FileLock> lock_;
    std::function<void(bool)> savingListener_;
    std::function<void()> writtenListener_;
};

} // namespace kite
