#pragma once
// Mono 44.1 kHz MP3 through libmp3lame, with the LAME/Info header frame so players that honour
// it can skip the encoder delay and padding (gapless music loop).
#include <vector>

namespace resgen {

std::vector<unsigned char> encodeMp3(const std::vector<float>& mono, int kbps);

} // namespace resgen
