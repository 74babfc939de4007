#pragma once
// The user's data folder of the page (emscripten's memory file system) kept in the browser's
// localStorage, so that the store's files outlive the page: restored before the application
// starts, and copied over whenever the store's folder has been written (the store's written
// listener), never by looking every frame. Entries are "kite.data/<path in the data folder>",
// and "kite.bin/<path>" in base64 for a file that is not text. A page that lost the profile to
// another tab (Module.brevonProfileLost) writes nothing more.
#include <map>
#include <string>
#include "engine/platform/Storage.h"

namespace kite::web {

class WebStorage final : public Storage {
public:
    // root: the folder under which applications keep their data.
    explicit WebStorage(std::string root) : root_(std::move(root)) {}
    // Writes back every file the browser kept (before the store is opened).
    void restore() override;
    // Copies what changed since the last call to the browser's storage.
    void sync() override;

private:
    std::string root_;
    // Each file's text as last copied.
    std::map<std::string, std::string> copied_;
};

} // namespace kite::web
