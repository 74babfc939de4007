#pragma once
// Whether a backend implements the whole platform interface: every class its Backend struct
// names derives from its part of the interface and leaves no member of it unimplemented. Checked
// at compile time, so a missing member fails the build of the backend's check, naming the part.
#include <tuple>
#include <type_traits>
#include "engine/audio/AudioPlayer.h"
#include "engine/input/InputInjector.h"
#include "engine/platform/AppLoop.h"
#include "engine/platform/NativePicture.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RenderDevice.h"
#include "engine/platform/Storage.h"

namespace kite::check {

template <class Interface, class Concrete>
constexpr bool implements = std::is_base_of_v<Interface, Concrete> && !std::is_abstract_v<Concrete>;

template <class Devices>
struct AllDevices;
template <class... Device>
struct AllDevices<std::tuple<Device...>> {
    static constexpr bool value = sizeof...(Device) > 0 && (implements<RenderDevice, Device> && ...);
};

template <class Backend>
constexpr bool assertComplete() {
    static_assert(implements<Platform, typename Backend::PlatformClass>, "a member of Platform is not implemented");
    static_assert(implements<AppLoop, typename Backend::LoopClass>, "a member of AppLoop is not implemented");
    static_assert(implements<Storage, typename Backend::StorageClass>, "a member of Storage is not implemented");
    static_assert(implements<NativePicture, typename Backend::PictureClass>,
                  "a member of NativePicture is not implemented");
    static_assert(implements<InputInjector, typename Backend::InputClass>,
                  "a member of InputInjector is not implemented");
    static_assert(implements<AudioPlayer, typename Backend::AudioClass>, "a member of AudioPlayer is not implemented");
    static_assert(AllDevices<typename Backend::DeviceClasses>::value, "a member of RenderDevice is not implemented");
    return true;
}

} // namespace kite::check
