#pragma once
// The null backend: it implements the whole platform interface, opens no window, draws no
// pixel, plays no sound, and counts what it is asked (NullCounts). Tests that need no pixels run
// on it; a new backend starts as a copy of this folder (README.md).
#include <memory>
#include "engine/platform/Platform.h"
#include "engine/platform/null/NullAppLoop.h"
#include "engine/platform/null/NullCounts.h"
#include "engine/platform/null/NullStorage.h"

namespace kite {

class NullPlatform final : public Platform {
public:
    NullPlatform() : loop_(counts_), storage_(counts_) {}

    const char* name() const override { return "null"; }
    AppLoop& loop() override { return loop_; }
    Storage& storage() override { return storage_; }
    std::unique_ptr<NativePicture> decodePicture(const std::string& bytes, const std::string& name, int& width,
                                                 int& height, std::string& error) override;
    std::unique_ptr<NativePicture> copyPixels(const uint8_t* rgba, int width, int height,
                                              const std::string& name) override;
    std::unique_ptr<RenderDevice> makeOffscreenDevice(int width, int height) override;
    std::unique_ptr<InputInjector> makeInputInjector() override;
    std::unique_ptr<AudioPlayer> openAudio() override;

    const NullCounts& counts() const { return counts_; }

private:
    NullCounts counts_;
    NullAppLoop loop_;
    NullStorage storage_;
};

} // namespace kite
