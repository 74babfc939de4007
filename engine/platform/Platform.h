#pragma once
// One platform backend: everything the engine asks of the machine it runs on. Each backend
// (engine/platform/<name>/) implements it with classes of its own and gives a factory function;
// the shared code reaches the running one through EngineServices::getPlatform().
#include <cstdint>
#include <memory>
#include <string>

namespace kite {

class AppLoop;
class AudioPlayer;
class InputInjector;
class NativePicture;
class RenderDevice;
class Storage;

class Platform {
public:
    virtual ~Platform() = default;

    // The backend's folder name ("sdl", "web", "null").
    virtual const char* name() const = 0;
    virtual AppLoop& loop() = 0;
    virtual Storage& storage() = 0;

    // Pictures in the backend's form: decoded from a file's bytes (its pixel size out; null with
    // the reason in `error`), or copied from RGBA pixels (4 bytes a pixel, rows top first). The
    // name is the picture's, for log lines.
    virtual std::unique_ptr<NativePicture> decodePicture(const std::string& bytes, const std::string& name,
                                                         int& width, int& height, std::string& error) = 0;
    virtual std::unique_ptr<NativePicture> copyPixels(const uint8_t* rgba, int width, int height,
                                                      const std::string& name) = 0;
    // A target of that pixel size needing no display; null (and a log line) where there is none.
    virtual std::unique_ptr<RenderDevice> makeOffscreenDevice(int width, int height) = 0;
    // Input made up for scripted runs (where scripts cannot run, one that refuses every call).
    virtual std::unique_ptr<InputInjector> makeInputInjector() = 0;
    // The sound device (a silent player where none opens).
    virtual std::unique_ptr<AudioPlayer> openAudio() = 0;
};

// The platform the build was made for (CMake's backend list picks it); KITE_PLATFORM=null in
// the environment picks the null backend instead (tests that need no pixels).
std::unique_ptr<Platform> makePlatform();
// The null backend, in every build: it opens nothing and only counts.
std::unique_ptr<Platform> makeNullPlatform();
// The build's own backend's factory (a source CMake writes for the backend it was given).
std::unique_ptr<Platform> makeBuiltPlatform();

} // namespace kite
