#pragma once
// Persistent booleans and 32-bit integers under string keys. Every write is persisted at once,
// atomically (temporary file, flush, rename). A corrupt file is kept aside and defaults used.
// The file is a small human-readable JSON object.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace kite {

class KeyValueStore {
public:
    // The store used by the game: the file under the user's data folder, or under the folder
    // given by setDefaultDirectory (tests, --profile-dir).
    static KeyValueStore& instance();
    static void setDefaultDirectory(const std::string& dir);

    explicit KeyValueStore(std::string filePath);
    bool getBool(const std::string& key, bool def) const;
    int32_t getInt(const std::string& key, int32_t def) const;
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int32_t v);
    bool has(const std::string& key) const;
    const std::string& path() const { return path_; }
    // Re-reads the file (what a restart sees).
    void reload();
    // Every key and value (state dumps).
    const std::map<std::string, std::variant<bool, int32_t>>& values() const { return values_; }

private:
    void load();
    void persist() const;
    std::string path_;
    std::map<std::string, std::variant<bool, int32_t>> values_;
};

} // namespace kite
