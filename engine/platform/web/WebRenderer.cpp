// The browser backend's renderer: WebGL (2, else 1) on the page's canvas. Quads are batched into
// one vertex buffer and drawn with one call per run of quads of one picture (solid rectangles
// use a white picture of their own); clipping is the GL scissor. Blending is straight alpha, as
// on the desktop.
#include "engine/media/Renderer.h"
#include <GLES2/gl2.h>
#include <emscripten/html5.h>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/web/WebTexture.h"
#include "engine/scene/Node.h"

namespace kite {
namespace {

// Laid out as the attribute pointers in createForCanvas() expect: 20 bytes, with position at 0, uv
// at 8 and colour at 16.
struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

// In target pixels with y counted from the top; applyScissor() converts to GL's rows.
struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Rounds to the nearest byte after clamping: 0.25 gives 64, and anything above 1 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Positions arrive in target pixels with y down. Dividing by uTarget maps x to -1..1 and y to
// 1..-1, so on a 1000x500 target the point (250, 125) lands at (-0.5, 0.5).
constexpr const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uTarget;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uTarget.x * 2.0 - 1.0, 1.0 - aPos.y / uTarget.y * 2.0, 0.0, 1.0);
})";

// Tints the picture by the vertex colour; with the white picture the result is the colour alone.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColor; })";

// The caller tests for 0, which means the shader failed and its log was written.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text - 1, nullptr, text);
        logError("media", "shader does not compile: %s", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// The GL objects, the queued batch and the frame's clips. The context must be current for the
// calls that use them.
struct Renderer::Device {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::string canvas;
    GLuint program = 0, vbo = 0, ibo = 0;
    GLint targetUniform = -1;
    GLuint white = 0;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // The texture of the quads now queued, which flush() binds.
    GLuint texture = 0;
    // Serves the batch count only; solids are recorded as 0 here, though they draw with `white`.
    GLuint runTexture = 0;
    bool runStarted = false;
    // A stack. Each entry pushed by pushClip() is already cut to the one below, so the top alone
    // is the area to draw in.
    std::vector<ClipRect> clips;
    Affine designToTarget;
    float targetW = 0, targetH = 0;
    // The viewport and the shader's target size as last set: set again only on a change.
    int viewportW = -1, viewportH = -1;
    // Pictures with a GL texture in this context, told to drop it before the context goes.
    std::unordered_set<Texture*> textures;

    void applyScissor() const {
        if (clips.empty()) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const ClipRect& c = clips.back();
        glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom.
        glScissor(c.x, static_cast<int>(targetH) - c.y - c.h, std::max(c.w, 0), std::max(c.h, 0));
    }
};

Renderer::Renderer() : device_(std::make_unique<Device>()) {
    device_->vertices.reserve(4 * 2048);
    device_->indices.reserve(6 * 2048);
}

std::unique_ptr<Renderer> Renderer::createOffscreen(int, int) {
    logError("media", "no offscreen target in the browser");
    return nullptr;
}

// The context is stored in the new renderer before shaders are built, so returning null after that
// point still destroys it.
std::unique_ptr<Renderer> Renderer::createForCanvas(const std::string& selector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    // Screenshots (tests) read the canvas after the frame.
    attrs.preserveDrawingBuffer = true;
    // Asks for WebGL 2 and falls back to 1; the shaders are written in the GLSL both accept.
    attrs.majorVersion = 2;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    if (context <= 0) {
        attrs.majorVersion = 1;
        context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    }
    if (context <= 0) {
        logError("media", "no WebGL on canvas %s", selector.c_str());
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<Renderer> renderer(new Renderer());
    Device& b = *renderer->device_;
    b.context = context;
    b.canvas = selector;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return nullptr;
    b.program = glCreateProgram();
    glAttachShader(b.program, vs);
    glAttachShader(b.program, fs);
    // Has to precede linking, and pairs the names with the numbers 0 to 2 used for the attribute
    // arrays.
    glBindAttribLocation(b.program, 0, "aPos");
    glBindAttribLocation(b.program, 1, "aUv");
    glBindAttribLocation(b.program, 2, "aColor");
    glLinkProgram(b.program);
    GLint linked = 0;
    glGetProgramiv(b.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        logError("media", "shader program does not link");
        return nullptr;
    }
    glUseProgram(b.program);
    b.targetUniform = glGetUniformLocation(b.program, "uTarget");
    glUniform1i(glGetUniformLocation(b.program, "uTexture"), 0);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    // These bindings are made once and relied on by flush(), which uploads without binding buffers
    // again.
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glEnable(GL_BLEND);
    // Colour blends by straight alpha. Alpha adds up separately: 0.25 over an opaque pixel gives
    // 0.25 + 0.75 = 1, so the target stays opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const uint8_t white[4] = {255, 255, 255, 255};
    b.white = web::uploadTexture(white, 1, 1);
    return renderer;
}

Renderer::~Renderer() {
    // The set can shrink through forgetTexture() while pictures are being dropped, so the loop
    // walks a copy. The context is destroyed only afterwards.
    std::vector<Texture*> textures(device_->textures.begin(), device_->textures.end());
    for (Texture* t : textures) t->invalidate();
    if (device_->context > 0) emscripten_webgl_destroy_context(device_->context);
}

void Renderer::trackTexture(Texture* t) { device_->textures.insert(t); }

void Renderer::forgetTexture(Texture* t) { device_->textures.erase(t); }

// Asks the page on each call, unlike renderFrame(), which prefers the view's frame.
int Renderer::targetWidth() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(device_->canvas.c_str(), &w, &h);
    return w;
}

int Renderer::targetHeight() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(device_->canvas.c_str(), &w, &h);
    return h;
}

// Sets the target size and the design transform first, since drawing and clipping both depend on
// them, then clears, draws the scene and flushes what remains.
void Renderer::renderFrame(Node* root) {
    // Leaves the canvas as it is: its drawing buffer is preserved, so the previous picture stays
    // up.
    if (skipAsUnchanged(root)) return;
    Device& b = *device_;
    quads_ = batches_ = 0;
    b.runStarted = false;
    b.runTexture = 0;
    // The view's frame follows the canvas (the page says when it resizes it): no canvas
    // lookup in the page each frame.
    const View* frameView = Director::getInstance()->getView();
    int w = 0, h = 0;
    // Both sides must be at least 1 for the frame to be used; otherwise both come from the canvas.
    if (frameView && frameView->getFrameSize().width >= 1.f && frameView->getFrameSize().height >= 1.f) {
        w = static_cast<int>(std::lround(frameView->getFrameSize().width));
        h = static_cast<int>(std::lround(frameView->getFrameSize().height));
    } else {
        emscripten_get_canvas_element_size(b.canvas.c_str(), &w, &h);
    }
    b.targetW = static_cast<float>(w);
    b.targetH = static_cast<float>(h);
    // The design area on the canvas by the view's policy (the page keeps the canvas at its
    // aspect, so letterbox bars are rare).
    ClipRect picture{0, 0, w, h};
    if (const View* view = Director::getInstance()->getView()) {
        const Rect vp = view->viewportIn(Size(b.targetW, b.targetH));
        picture.x = static_cast<int>(std::lround(vp.origin.x));
        picture.y = static_cast<int>(std::lround(vp.origin.y));
        // The edges are rounded, not the width, so the picture ends on the pixel nearest its true
        // edge. An origin of 0.4 and width of 99.3 give edges 0 and 100, hence 100 pixels;
        // rounding the width would give 99.
        picture.w = static_cast<int>(std::lround(vp.origin.x + vp.size.width)) - picture.x;
        picture.h = static_cast<int>(std::lround(vp.origin.y + vp.size.height)) - picture.y;
    }
    const Size design = Director::getInstance()->getVisibleSize();
    // An empty design size falls back to a scale of 1 instead of dividing by zero.
    const float sx = design.width > 0 ? static_cast<float>(picture.w) / design.width : 1.f;
    const float sy = design.height > 0 ? static_cast<float>(picture.h) / design.height : 1.f;
    // The design's y points up and the target's down, hence the negative scale and the offset to
    // the picture's bottom. A 400x300 design filling an 800x600 target sends (0, 0) to (0, 600)
    // and (400, 300) to (800, 0).
    b.designToTarget = Affine{sx, 0, 0, -sy, static_cast<float>(picture.x), static_cast<float>(picture.y + picture.h)};

    if (w != b.viewportW || h != b.viewportH) {
        b.viewportW = w;
        b.viewportH = h;
        glViewport(0, 0, w, h);
        glUniform2f(b.targetUniform, b.targetW, b.targetH);
    }
    // The last frame ended with the scissor off.
    glClearColor(0, 0, 0, 1);
    // Done before any clip is set, since the scissor would limit the clear and leave old pixels on
    // the bars.
    glClear(GL_COLOR_BUFFER_BIT);
    // Nothing of the scene may spill onto the bars.
    if (picture.w != w || picture.h != h) {
        // As the bottom entry of the stack it bounds the clips the scene pushes later.
        b.clips.push_back(picture);
        b.applyScissor();
    }
    if (root) {
        visit(root, Affine{}, 1.f, 1.f, 1.f, 1.f);
        // Drawn after the tree, so the overlay lies on top of it.
        root->drawOverlay(*this);
    }
    // Must run while the clip is still in force; the last quads would otherwise escape it.
    flush();
    b.clips.clear();
    glDisable(GL_SCISSOR_TEST);
    ++frames_;
}

// While signing, clips are counted apart, as pushClip() then returns before touching the device's
// stack.
size_t Renderer::clipDepth() const { return signing_ ? signClips_ : device_->clips.size(); }

// Tests a quad's corners against the innermost clip, or the whole target when there is none. An
// empty clip rejects everything.
bool Renderer::onTarget(const Vec2* corners) const {
    const Device& bt = *device_;
    if (bt.clips.empty()) return quadWithin(corners, 0, 0, bt.targetW, bt.targetH);
    const ClipRect& clip = bt.clips.back();
    if (clip.empty()) return false;
    return quadWithin(corners, static_cast<float>(clip.x), static_cast<float>(clip.y),
                      static_cast<float>(clip.x + clip.w), static_cast<float>(clip.y + clip.h));
}

namespace {

// The caller must have made room first: base is 16 bits wide, so more than 65535 vertices would
// break the indices. The six indices form two triangles over the four corners.
void pushQuad(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices, const Vec2* corners, const float* uv,
              float r, float g, float b, float a) {
    const uint16_t base = static_cast<uint16_t>(vertices.size());
    const uint8_t cr = toByte(r), cg = toByte(g), cb = toByte(b), ca = toByte(a);
    for (int k = 0; k < 4; ++k)
        vertices.push_back(Vertex{corners[k].x, corners[k].y, uv[2 * k], uv[2 * k + 1], cr, cg, cb, ca});
    for (uint16_t idx : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + idx));
}

} // namespace

// Cheap rejections come first: transparent quads and those off the target are dropped before a
// texture is made, so drawing uploads a picture only once it would be seen.
void Renderer::drawQuad(Texture* texture, const Rect& texRect, const Affine& world, float w, float h, float r,
                        float g, float b, float a) {
    if (signing_) return signQuad(texture, texRect, world, w, h, r, g, b, a);
    if (a <= 0.f) return;
    Rect src = texRect;
    if (!pictureToDraw(texture, src)) return;
    Device& bt = *device_;
    const Affine full = bt.designToTarget * world;
    // Corners run from the lower left to lower right, upper right and upper left; the uv pairs
    // below keep the same order.
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    if (!onTarget(corners)) return;
    const GLuint tex = web::textureFor(*texture, *this);
    if (!tex) return;
    ++quads_;
    // Counts runs of one picture, not draw calls: a flush forced by a clip or a full batch does
    // not start a new run.
    if (!bt.runStarted || tex != bt.runTexture) {
        bt.runStarted = true;
        bt.runTexture = tex;
        ++batches_;
    }
    // The queue holds one texture and at most 16383 quads, so that 16-bit indices can reach every
    // vertex.
    if ((tex != bt.texture && !bt.vertices.empty()) || bt.vertices.size() + 4 > 65535) flush();
    bt.texture = tex;
    // Picture rectangles are in points: a sharp picture spans the same points as its 1x one.
    const float tw = texture->getContentSize().width, th = texture->getContentSize().height;
    const float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
    const float vBottom = (src.origin.y + src.size.height) / th, vTop = src.origin.y / th;
    // The picture's first row is its top, so v grows downwards. A source 30 high at y 10 in a
    // picture 100 high has v 0.1 at the top and 0.4 at the bottom.
    const float uv[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
    pushQuad(bt.vertices, bt.indices, corners, uv, r, g, b, a);
}

void Renderer::drawSolid(const Affine& world, float w, float h, float r, float g, float b, float a) {
    if (signing_) return signSolid(world, w, h, r, g, b, a);
    if (a <= 0.f) return;
    Device& bt = *device_;
    const Affine full = bt.designToTarget * world;
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    if (!onTarget(corners)) return;
    ++quads_;
    // runStarted matters here: the frame begins with runTexture at 0, the mark for solids, so
    // without it a first run of solids would not be counted.
    if (!bt.runStarted || bt.runTexture != 0) {
        bt.runStarted = true;
        bt.runTexture = 0;
        ++batches_;
    }
    if ((bt.texture != bt.white && !bt.vertices.empty()) || bt.vertices.size() + 4 > 65535) flush();
    bt.texture = bt.white;
    // The middle of the 1x1 white texture for each corner, which leaves just the vertex colour.
    const float uv[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    pushQuad(bt.vertices, bt.indices, corners, uv, r, g, b, a);
}

// Clips are whole pixel rectangles, worked out by clipPixels() from the transformed corners. Pair
// each call with popClip().
void Renderer::pushClip(const Affine& world, float w, float h) {
    if (signing_) return signClip(world, w, h);
    // Quads already queued belong to the old clip and must be drawn before the scissor moves.
    flush();
    Device& b = *device_;
    const Affine full = b.designToTarget * world;
    const Vec2 corners[4] = {full.apply({0, 0}), full.apply({w, 0}), full.apply({w, h}), full.apply({0, h})};
    int x0, y0, x1, y1;
    clipPixels(corners, b.targetW, b.targetH, x0, y0, x1, y1);
    ClipRect rect{x0, y0, x1 - x0, y1 - y0};
    // Cut to the enclosing clip. An outer 100x100 at (0, 0) and a new 100x50 at (50, 80) leave
    // 50x20 at (50, 80).
    if (!b.clips.empty()) {
        const ClipRect& outer = b.clips.back();
        const int left = std::max(rect.x, outer.x), top = std::max(rect.y, outer.y);
        const int right = std::min(rect.x + rect.w, outer.x + outer.w);
        const int bottom = std::min(rect.y + rect.h, outer.y + outer.h);
        // Clips that do not meet become zero sized but are still pushed, so the matching popClip()
        // removes the right entry.
        rect = ClipRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    b.clips.push_back(rect);
    b.applyScissor();
}

void Renderer::popClip() {
    if (signing_) return signPopClip();
    Device& b = *device_;
    if (b.clips.empty()) return;
    // Draws the quads of the clip being removed while its scissor still applies; then the
    // enclosing one is restored.
    flush();
    b.clips.pop_back();
    b.applyScissor();
}

void Renderer::flush() {
    Device& b = *device_;
    if (b.vertices.empty()) return;
    // Uploading a texture changes the binding while quads wait, so the batch's own is bound at the
    // last moment.
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)), b.vertices.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(uint16_t)),
                 b.indices.data(), GL_STREAM_DRAW);
    // The null pointer is an offset of 0 into the bound index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_SHORT, nullptr);
    b.vertices.clear();
    b.indices.clear();
}

bool Renderer::saveScreenshot(const std::string& path) {
    logWarning("media", "screenshot %s: the page's canvas is photographed by the browser", path.c_str());
    return false;
}

// Reads what has reached the canvas, not quads still queued. y counts from the top, so in a 480
// high target y 10 is GL row 469; outside the target the answer is transparent black.
Color4B Renderer::pixelAt(int x, int y) {
    const Device& b = *device_;
    if (x < 0 || y < 0 || x >= static_cast<int>(b.targetW) || y >= static_cast<int>(b.targetH))
        return Color4B{0, 0, 0, 0};
    uint8_t p[4] = {};
    glReadPixels(x, static_cast<int>(b.targetH) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color4B{p[0], p[1], p[2], p[3]};
}

} // namespace kite
