#pragma once
// Which picture set suits a screen: the design size's (1x) or a sharp one.
#include <initializer_list>

namespace kite {

// The set for a target of pixelsWide x pixelsHigh showing a designW x designH stage: the
// smallest of `sets` (pixels a point, ascending) that is not much below the stage's
// magnification; a set shrunk on the device stays sharper than one stretched past 1.25x.
int choosePictureScale(int pixelsWide, int pixelsHigh, float designW, float designH,
                       std::initializer_list<int> sets);

} // namespace kite
