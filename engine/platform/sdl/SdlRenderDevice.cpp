// What the desktop backend's devices share (see SdlRenderDevice.h), and the choice of a
// window's device.
#include "engine/platform/sdl/SdlRenderDevice.h"
#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "engine/base/Log.h"
#include "engine/io/RegularFile.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/platform/sdl/GpuDevices.h"
#include "engine/platform/sdl/SdlGpuDevice.h"
#include "engine/platform/sdl/SdlSoftwareDevice.h"
#include "engine/platform/sdl/SdlTexture.h"

namespace kite {

namespace {

Uint8 toByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// The name of the OpenGL implementation behind an SDL renderer, or "" when it is not OpenGL.
std::string glRendererName(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return "";
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::forWindow(SDL_Window* window, RendererChoice choice) {
    if (!window) return nullptr;
    // Stretched pictures look better filtered than blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* sdl = nullptr;
    if (choice == RendererChoice::Automatic && !hasGpuDevice()) {
        logf("media", "no GPU device: drawing in software");
        choice = RendererChoice::Software;
    }
    if (choice != RendererChoice::Software) {
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!sdl) logWarning("media", "no accelerated renderer (%s); drawing in software", SDL_GetError());
    }
    if (sdl && choice == RendererChoice::Automatic) {
        const std::string gl = glRendererName(sdl);
        if (Renderer::isSoftwareGl(gl)) {
            logf("media", "OpenGL is %s, a software rasteriser: drawing in software", gl.c_str());
            SDL_DestroyRenderer(sdl);
            sdl = nullptr;
        }
    }
    if (!sdl) {
        // NOTE: without this SDL backs the window surface itself with OpenGL (on a software
        // rasteriser that alone costs most of a core).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        logError("media", "no renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    bool vsync = false, software = false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        logf("media", "window renderer: %s%s", info.name, vsync ? ", vsync" : "");
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    if (software) return std::make_unique<SdlSoftwareDevice>(sdl, window, nullptr, vsync);
    return std::make_unique<SdlGpuDevice>(sdl, window, vsync);
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::offscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("media", "offscreen target of %d x %d pixels refused", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SdlPicture::kPixelFormat);
    if (!surface) {
        logError("media", "offscreen surface cannot be made: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        logError("media", "software renderer cannot be made: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return std::make_unique<SdlSoftwareDevice>(sdl, nullptr, surface, false);
}

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* sdl, SDL_Window* window, SDL_Surface* surface, bool vsync)
    : sdl_(sdl), surface_(surface), window_(window), vsync_(vsync) {
    vertices_.reserve(4 * 1024);
    indices_.reserve(6 * 1024);
}

SdlRenderDevice::~SdlRenderDevice() {
    // Our textures die with the SDL renderer: tell their pictures first.
    std::vector<Texture*> textures(textures_.begin(), textures_.end());
    for (Texture* t : textures) t->invalidate();
    if (kept_) SDL_FreeSurface(kept_);
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

int SdlRenderDevice::targetWidth() const {
    if (surface_) return surface_->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int SdlRenderDevice::targetHeight() const {
    if (surface_) return surface_->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}

void SdlRenderDevice::startFrame(int width, int height, const PixelRect& picture, bool clear) {
    targetW_ = static_cast<float>(width);
    targetH_ = static_cast<float>(height);
    clip_.reset();
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (clear) clearTarget();
    if (picture.w != width || picture.h != height) {
        // Nothing of the scene may spill onto the bars (and no copy is held back to skip the
        // clear: it would not cover them).
        clip_ = SDL_Rect{picture.x, picture.y, picture.w, picture.h};
        SDL_RenderSetClipRect(sdl_, &*clip_);
    }
}

void SdlRenderDevice::setClip(const PixelRect* rect) {
    // Held opaque copies were placed for the unclipped target.
    settleClear();
    if (!rect) {
        clip_.reset();
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    clip_ = SDL_Rect{rect->x, rect->y, rect->w, rect->h};
    // An empty clip draws nothing (the Renderer culls everything against it).
    if (rect->empty()) SDL_RenderSetClipRect(sdl_, nullptr);
    else SDL_RenderSetClipRect(sdl_, &*clip_);
}

void SdlRenderDevice::flush() {
    if (vertices_.empty()) return;
    settleClear();
    SDL_RenderGeometry(sdl_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SdlRenderDevice::endFrame() {
    settleClear();
    clip_.reset();
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (window_ && keepFrames_) {
        const int w = static_cast<int>(targetW_), h = static_cast<int>(targetH_);
        if (!kept_ || kept_->w != w || kept_->h != h) {
            if (kept_) SDL_FreeSurface(kept_);
            kept_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        }
        if (kept_) SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, kept_->pixels, kept_->pitch);
    }
    // Also runs the queued commands of the software renderer into the offscreen surface.
    SDL_RenderPresent(sdl_);
}

void SdlRenderDevice::pushVertices(SDL_Texture* tex, const Vec2* corners, const float* uv, float r, float g, float b,
                                   float a, bool fan) {
    if (tex != texture_ && !vertices_.empty()) flush();
    texture_ = tex;
    const SDL_Color color{toByte(r), toByte(g), toByte(b), toByte(a)};
    const int base = static_cast<int>(vertices_.size());
    for (int k = 0; k < 4; ++k) {
        SDL_Vertex v;
        v.position = SDL_FPoint{corners[k].x, corners[k].y};
        v.color = color;
        v.tex_coord = uv ? SDL_FPoint{uv[2 * k], uv[2 * k + 1]} : SDL_FPoint{0.f, 0.f};
        vertices_.push_back(v);
    }
    if (!fan) {
        for (int idx : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + idx);
    } else {
        SDL_Vertex centre = vertices_[base];
        centre.position = SDL_FPoint{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        if (uv) centre.tex_coord = SDL_FPoint{(uv[0] + uv[4]) * 0.5f, (uv[1] + uv[5]) * 0.5f};
        vertices_.push_back(centre);
        for (int idx : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) indices_.push_back(base + idx);
    }
}

void SdlRenderDevice::quadUv(const Quad& quad, float* uv) {
    // Picture rectangles are in points: a sharp picture spans the same points as its 1x one.
    const Rect& src = quad.src;
    const float tw = quad.texture->getContentSize().width, th = quad.texture->getContentSize().height;
    const float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
    // Texture space runs downwards: the node's bottom edge is the rectangle's lower edge.
    const float vBottom = (src.origin.y + src.size.height) / th, vTop = src.origin.y / th;
    const float corners[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
    std::copy(corners, corners + 8, uv);
}

void SdlRenderDevice::clearTarget() {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    ++clears_;
}

bool SdlRenderDevice::prepareTexture(Texture& texture) { return SdlPicture::deviceTextureFor(texture, *this) != nullptr; }

SDL_Surface* SdlRenderDevice::lastFrame() {
    if (surface_) return surface_;
    if (!keepFrames_) {
        // First request on a window: read what is there now, keep every frame from now on.
        keepFrames_ = true;
        const int w = targetWidth(), h = targetHeight();
        if (kept_) SDL_FreeSurface(kept_);
        kept_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (kept_) SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, kept_->pixels, kept_->pitch);
    }
    return kept_;
}

namespace {

// SDL_image writes a PNG to a stream; this one gathers it in memory, so that the file is then
// written whole or not at all (a full disk must not leave a truncated picture behind).
size_t SDLCALL appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
}

bool encodePng(SDL_Surface* frame, std::string& png) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->write = appendToString;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    rw->hidden.unknown.data1 = &png;
    return IMG_SavePNG_RW(frame, rw, 1) == 0;
}

} // namespace

bool SdlRenderDevice::saveScreenshot(const std::string& path) {
    SDL_Surface* frame = lastFrame();
    if (!frame) {
        logError("media", "screenshot %s: no frame to save", path.c_str());
        return false;
    }
    std::string png;
    if (!encodePng(frame, png)) {
        logError("media", "screenshot %s cannot be encoded: %s", path.c_str(), IMG_GetError());
        return false;
    }
    std::string why;
    if (!writeOutputFile(path, png, why)) {
        logError("media", "screenshot %s cannot be written: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

Color4B SdlRenderDevice::pixelAt(int x, int y) {
    SDL_Surface* frame = lastFrame();
    if (!frame || x < 0 || y < 0 || x >= frame->w || y >= frame->h) return Color4B{0, 0, 0, 0};
    const auto* row = static_cast<const Uint8*>(frame->pixels) + y * frame->pitch;
    Uint32 pixel;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    Color4B c;
    SDL_GetRGBA(pixel, frame->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

} // namespace kite
