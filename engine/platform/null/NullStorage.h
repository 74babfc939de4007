#pragma once
// Storage on the null backend: the data folder is the disk's, as on a desktop; the calls are
// counted.
#include "engine/platform/Storage.h"
#include "engine/platform/null/NullCounts.h"

namespace kite {

class NullStorage final : public Storage {
public:
    explicit NullStorage(NullCounts& counts) : counts_(counts) {}
    void restore() override { ++counts_.restores; }
    void sync() override { ++counts_.syncs; }

private:
    NullCounts& counts_;
};

} // namespace kite
