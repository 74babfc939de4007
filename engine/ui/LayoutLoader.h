#pragma once
// Builds a node tree from a layout file (JSON, see docs/layout-format.md). A malformed file or
// field fails the load with one clear error naming the file, the node path and the field.
#include <string>
#include "engine/scene/Node.h"

namespace kite::ui {

struct LayoutError {
    std::string file, nodePath, field, message;
    std::string toString() const;
};

class LayoutLoader {
public:
    // By bare resource name ("menu.csb"); null (and the error logged) on failure.
    static Node* load(const std::string& name);
    // From text; on failure returns null and fills error (when given).
    static Node* loadFromText(const std::string& text, const std::string& fileName, LayoutError* error);
};

} // namespace kite::ui
