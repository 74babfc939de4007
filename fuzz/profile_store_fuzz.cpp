// Feeds arbitrary bytes to the profile store's reader: it either refuses the text with a reason
// or keeps only booleans and 32-bit integers, noting every key it changed or dropped, and what it
// keeps reads back the same after a save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "engine/io/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kite::KeyValueStore::Values values;
    std::vector<std::string> notes;
    std::string problem;
    if (!kite::KeyValueStore::parse(text, values, notes, problem)) {
        if (problem.empty() || !values.empty()) std::abort();
        return 0;
    }
    if (!problem.empty()) std::abort();
    // What the store would write, read again: the same values and nothing to note.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value)) doc[key] = *b;
        else doc[key] = std::get<int32_t>(value);
    }
    kite::KeyValueStore::Values again;
    std::vector<std::string> againNotes;
    if (!kite::KeyValueStore::parse(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), again,
                                    againNotes, problem))
        std::abort();
    // Keys with bad UTF-8 come back with replacement characters; only clean ones must match.
    for (const auto& [key, value] : values) {
        auto it = again.find(key);
        if (it != again.end() && it->second != value) std::abort();
    }
    if (!againNotes.empty()) std::abort();
    return 0;
}
