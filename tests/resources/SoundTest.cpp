// The sounds are mono 44.1 kHz MP3 with a LAME Info frame; the music is long enough to loop.
#include <gtest/gtest.h>

#include "ResourceFiles.h"

using namespace restest;

namespace {

struct Mp3Info {
    int sampleRate = 0;
    bool mono = false;
    long frames = -1;  // from the Info/Xing frame, -1 when absent
};

// Looks only at the start of the data, so a file that opens with an ID3v2 tag gives nullopt. The
// mask on the second byte ignores the CRC bit, so both 0xFA and 0xFB pass. The 64-byte minimum
// covers every read below: the furthest is byte 47, for a stereo file.
std::optional<Mp3Info> readMp3(const std::string& d) {
    if (d.size() < 64) return std::nullopt;
    // char may be signed, and then 0xFF would read as -1 and never match the sync byte.
    auto b = [&](size_t i) { return static_cast<uint8_t>(d[i]); };
    // Frame sync, MPEG-1, layer III.
    if (b(0) != 0xFF || (b(1) & 0xFE) != 0xFA) return std::nullopt;
    static const int rates[3] = {44100, 48000, 32000};
    int rateIdx = (b(2) >> 2) & 3;
    // Index 3 is reserved in MPEG audio and would also read past the end of rates.
    if (rateIdx == 3) return std::nullopt;
    Mp3Info info;
    info.sampleRate = rates[rateIdx];
    info.mono = ((b(3) >> 6) & 3) == 3;
    // Mono MPEG-1: 17 bytes of side information after the 4-byte header.
    size_t tag = 4 + (info.mono ? 17 : 32);
    std::string id = d.substr(tag, 4);
    if (id == "Info" || id == "Xing") {
        // Big-endian flags. Bit 0 says that a frame count follows; when it is clear, frames stays
        // -1 and the test's check for a positive count fails. In a mono file the tag is at byte
        // 21, the flags at 25 and the count at 29.
        uint32_t flags = (uint32_t(b(tag + 4)) << 24) | (uint32_t(b(tag + 5)) << 16) | (uint32_t(b(tag + 6)) << 8) | b(tag + 7);
        if (flags & 1)
            info.frames = long((uint32_t(b(tag + 8)) << 24) | (uint32_t(b(tag + 9)) << 16) | (uint32_t(b(tag + 10)) << 8) | b(tag + 11));
    }
    return info;
}

} // namespace

TEST(Sounds, AreMonoMp3At44100WithAnInfoFrame) {
    struct Want {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Want sounds[] = {{"bg_cover.mp3", 30, 120}, {"ef_button0.mp3", 0.05, 0.5}, {"ef_fail.mp3", 0.8, 4},
                           {"ef_succ.mp3", 0.8, 4},   {"ef_kill.mp3", 0.1, 1},       {"ef_burst.mp3", 0.3, 2}};
    for (const Want& w : sounds) {
        SCOPED_TRACE(w.name);
        auto path = findResource(w.name);
        ASSERT_TRUE(path) << "missing " << w.name;
        // findResource returns the first hit, so a file of the same name in an earlier search
        // folder fails here.
        EXPECT_EQ(path->parent_path().filename(), "audio");
        auto info = readMp3(readFile(*path));
        ASSERT_TRUE(info) << w.name << " does not start with an MPEG-1 layer III frame";
        EXPECT_EQ(info->sampleRate, 44100);
        EXPECT_TRUE(info->mono);
        ASSERT_GT(info->frames, 0) << "no frame count in the Info frame";
        // An MPEG-1 layer III frame holds 1152 samples. The music's 30 s minimum therefore takes
        // 1149 frames (30.01 s), as 1148 give 29.99 s.
        double seconds = info->frames * 1152.0 / 44100;
        EXPECT_GE(seconds, w.minSeconds);
        EXPECT_LE(seconds, w.maxSeconds);
    }
}
