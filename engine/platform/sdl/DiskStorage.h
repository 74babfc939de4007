#pragma once
// The desktop's storage: the store's files are the machine's own, written through to disk, so
// there is nothing to restore or copy.
#include "engine/platform/Storage.h"

namespace kite {

class DiskStorage final : public Storage {
public:
    void restore() override {}
    void sync() override {}
};

} // namespace kite
