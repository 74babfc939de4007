#pragma once
// Where the screens live: the one scene of the process gives SceneManager these three calls,
// so that screen routing needs nothing of the program's shell.
#include <string>

namespace kite {
class Node;
}

class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    virtual void addLayer(kite::Node* layer) = 0;
    virtual void removeLayerByName(const std::string& name) = 0;
    virtual void removeAllLayer() = 0;
    // The layer of that name, or null.
    virtual kite::Node* findLayer(const std::string& name) const = 0;
};
