#include "host/Host.h"
#include "engine/app/Director.h"
#include "host/DesktopHost.h"

namespace {

// The host installed in place of the desktop one (null: the desktop host answers).
Host*& installedHost() {
    static Host* host = nullptr;
    return host;
}

} // namespace

Host& Host::get() {
    if (Host* host = installedHost()) return *host;
    return DesktopHost::instance();
}

Host* Host::install(Host* host) {
    Host* previous = installedHost();
    installedHost() = host;
    return previous;
}

void Host::quitPressed() { kite::Director::getInstance()->end(); }
