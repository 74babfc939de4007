#pragma once
// A picture of the null backend: its size only, no pixels and no device copy.
#include "engine/platform/NativePicture.h"

namespace kite {

class NullPicture final : public NativePicture {
public:
    void dropDeviceCopy(Texture&) override {}
};

} // namespace kite
