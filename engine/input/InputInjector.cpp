/*
 * Asks the current platform for an injector, which the caller then owns.
 */
#include "engine/input/InputInjector.h"
#include "engine/base/EngineServices.h"
#include "engine/platform/Platform.h"

namespace kite {

std::unique_ptr<InputInjector> InputInjector::make() { return EngineServices::current().getPlatform().makeInputInjector(); }

} // namespace kite
