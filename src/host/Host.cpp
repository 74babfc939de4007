/*
 * Holds the process-wide pointer behind Host::get(), which falls back to the desktop host while
 * nothing is installed, and gives the base class its default quit and file export.
 */
#include "host/Host.h"
#include "engine/app/Director.h"
#include "host/DesktopHost.h"
#include <filesystem>
#include "engine/io/RegularFile.h"
#include "profile/ReplayStore.h"

namespace {

// The host installed in place of the desktop one (null: the desktop host answers).
Host*& installedHost() {
    static Host* host = nullptr;
    return host;
}

} // namespace

bool Host::offerFile(const std::string& name, const std::string& bytes, std::string& where) {
    const std::string folder = ReplayStore::downloadsFolder();
    const std::string target = (std::filesystem::path(folder) / name).string();
    std::string why;
    if (!kite::replaceFile(target, bytes, ".tmp-", why)) {
        where = why;
        return false;
    }
    where = target;
    return true;
}

Host& Host::get() {
    if (Host* host = installedHost()) return *host;
    return DesktopHost::instance();
}

// The pointer is not owned: an installed host must outlive its time here. Passing null brings the
// desktop host back.
Host* Host::install(Host* host) {
    Host* previous = installedHost();
    installedHost() = host;
    return previous;
}

void Host::quitPressed() { kite::Director::getInstance()->end(); }
