#pragma once
// A backend's own side of a picture (its decoded pixels and its copy on the graphics device).
namespace kite {

class Texture;

class NativePicture {
public:
    virtual ~NativePicture() = default;
    // Drops the device copy of `picture` (the Texture this belongs to): the device changed or goes.
    virtual void dropDeviceCopy(Texture& picture) = 0;
};

} // namespace kite
