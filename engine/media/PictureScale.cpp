#include "engine/media/PictureScale.h"
#include <algorithm>

namespace kite {

int choosePictureScale(int pixelsWide, int pixelsHigh, float designW, float designH,
                       std::initializer_list<int> sets) {
    if (sets.size() == 0) return 1;
    if (pixelsWide <= 0 || pixelsHigh <= 0 || designW <= 0.f || designH <= 0.f) return *sets.begin();
    // The stage is fitted whole, so the narrower side sets the magnification.
    const float ratio = std::min(static_cast<float>(pixelsWide) / designW, static_cast<float>(pixelsHigh) / designH);
    constexpr float kStretchAllowed = 1.25f;
    for (int s : sets) {
        if (static_cast<float>(s) * kStretchAllowed >= ratio) return s;
    }
    return *(sets.end() - 1);
}

} // namespace kite
