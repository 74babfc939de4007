#pragma once
// Files of one folder served by plain GET (the browser build beside a hosting game). Only
// names made of letters, digits, '-', '_' and '.' in at most a few folders are served; "/" is
// the folder's index.html. Nothing outside the folder can be named.
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ServedFile {
    std::string bytes;
    std::string type;   // the Content-Type
};

// The file a request's target names in the folder, or nullopt (no folder, a bad name, none).
std::optional<ServedFile> readServedFile(const std::string& folder, std::string_view target);
// The part of a target that names a file ("/a/b.js?x=1" -> "a/b.js"), or nullopt when it may not.
std::optional<std::string> servedName(std::string_view target);

} // namespace server
