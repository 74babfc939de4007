// Built with the browser build: its backend implements the whole platform interface (a missing
// member fails this build, naming the interface it belongs to).
#include "engine/BackendCheck.h"
#include "engine/platform/web/WebBackend.h"

static_assert(kite::check::assertComplete<kite::WebBackend>());
