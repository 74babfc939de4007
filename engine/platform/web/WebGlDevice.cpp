// The browser backend's device: WebGL on the page's canvas (see WebGlDevice.h).
#include "engine/platform/web/WebGlDevice.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/platform/web/WebPicture.h"

namespace kite {
namespace {

// Clamps before scaling, so an out-of-range colour cannot wrap around in the byte. The added half
// rounds to nearest: 0.5 gives 128, and 1 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Turns target pixels, counted from the top left, into clip space with y turned over. On an
// 800x600 target, (0, 0) becomes (-1, 1), (400, 300) the centre, and (800, 600) becomes (1, -1).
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

// The texel is multiplied by the vertex colour, so a white texel yields the plain colour. That
// lets solid rectangles share this program with pictures.
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColor; })";

// Gives 0 on failure, after logging the driver's message and deleting the shader; 0 is never a
// valid shader name.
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

// Null on failure at any stage. Since the context is stored in the device right after creation, an
// early return destroys it through the destructor.
std::unique_ptr<WebGlDevice> WebGlDevice::forCanvas(const std::string& selector) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // An opaque canvas: the page behind cannot show through, whatever alpha blending leaves.
    attrs.alpha = false;
    attrs.depth = false;
    attrs.stencil = false;
    attrs.antialias = false;
    // Screenshots (tests) read the canvas after the frame.
    attrs.preserveDrawingBuffer = true;
    // WebGL 2 is tried first. The shaders carry no version line, so they are GLSL ES 1.00, which
    // both versions accept.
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
    std::unique_ptr<WebGlDevice> device(new WebGlDevice());
    WebGlDevice& b = *device;
    b.context_ = context;
    b.canvas_ = selector;
    // Room for 2048 quads, at four vertices and six indices each; longer batches make the vectors
    // grow.
    b.vertices_.reserve(4 * 2048);
    b.indices_.reserve(6 * 2048);
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return nullptr;
    b.program_ = glCreateProgram();
    glAttachShader(b.program_, vs);
    glAttachShader(b.program_, fs);
    // Locations take effect only at linking, so they are bound first. The numbers must match the
    // attribute pointers set below.
    glBindAttribLocation(b.program_, 0, "aPos");
    glBindAttribLocation(b.program_, 1, "aUv");
    glBindAttribLocation(b.program_, 2, "aColor");
    glLinkProgram(b.program_);
    GLint linked = 0;
    glGetProgramiv(b.program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        logError("media", "shader program does not link");
        return nullptr;
    }
    glUseProgram(b.program_);
    b.targetUniform_ = glGetUniformLocation(b.program_, "uTarget");
    glUniform1i(glGetUniformLocation(b.program_, "uTexture"), 0);
    glGenBuffers(1, &b.vbo_);
    glGenBuffers(1, &b.ibo_);
    // Both buffers stay bound for the life of the device; flush() fills and draws from them
    // without binding them again.
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The offsets follow Vertex, 20 bytes long: position at 0, uv at 8, colour at 16. Changing
    // that struct means changing these lines. The colour bytes are normalized, so 255 reaches the
    // shader as 1.0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives 0.5
    // + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const uint8_t white[4] = {255, 255, 255, 255};
    b.white_ = WebPicture::upload(white, 1, 1);
    return device;
}

WebGlDevice::~WebGlDevice() {
    // Works from a copy, because dropping a picture's device copy erases it from textures_, which
    // would upset a loop over the set itself.
    std::vector<Texture*> textures(textures_.begin(), textures_.end());
    for (Texture* t : textures) t->invalidate();
    // Comes last: the pictures' GL textures are deleted while their context still exists.
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebGlDevice::canvasSize(int& width, int& height) const {
    // Zeroed first, since the callers pass uninitialised variables.
    width = height = 0;
    emscripten_get_canvas_element_size(canvas_.c_str(), &width, &height);
}

int WebGlDevice::targetWidth() const {
    const View* view = Director::getInstance()->getView();
    // The frame counts only when both its sides are at least 1. targetHeight() makes the same
    // test, so width and height come from one source.
    if (view && view->getFrameSize().width >= 1.f && view->getFrameSize().height >= 1.f)
        return static_cast<int>(std::lround(view->getFrameSize().width));
    int w, h;
    canvasSize(w, h);
    return w;
}

int WebGlDevice::targetHeight() const {
    const View* view = Director::getInstance()->getView();
    if (view && view->getFrameSize().width >= 1.f && view->getFrameSize().height >= 1.f)
        return static_cast<int>(std::lround(view->getFrameSize().height));
    int w, h;
    canvasSize(w, h);
    return h;
}

// Must come before the frame's draws: pushes leave positions in pixels, and the shader scales them
// by the target size set here.
void WebGlDevice::beginFrame(int width, int height, const PixelRect& picture) {
    targetW_ = static_cast<float>(width);
    targetH_ = static_cast<float>(height);
    clip_.reset();
    if (width != viewportW_ || height != viewportH_) {
        viewportW_ = width;
        viewportH_ = height;
        glViewport(0, 0, width, height);
        glUniform2f(targetUniform_, targetW_, targetH_);
    }
    // The last frame ended with the scissor off.
    glClearColor(0, 0, 0, 1);
    // Clearing obeys the scissor, so it happens before the picture's clip is set; the bars are
    // cleared to black too.
    glClear(GL_COLOR_BUFFER_BIT);
    ++clears_;
    // Nothing of the scene may spill onto the bars.
    if (picture.w != width || picture.h != height) {
        clip_ = picture;
        applyScissor();
    }
}

// Clips are kept in rows from the top. On a 600 high target, a clip at y 20 with height 100 starts
// at GL row 600 - 20 - 100 = 480.
void WebGlDevice::applyScissor() const {
    if (!clip_) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect& c = *clip_;
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom.
    glScissor(c.x, static_cast<int>(targetH_) - c.y - c.h, std::max(c.w, 0), std::max(c.h, 0));
}

void WebGlDevice::push(GLuint texture, const Quad& quad, const float* uv) {
    // One draw call has one texture, and indices are 16 bits wide. A batch therefore ends at 16383
    // quads (65532 vertices), as four more would pass 65535.
    if ((texture != texture_ && !vertices_.empty()) || vertices_.size() + 4 > 65535) flush();
    texture_ = texture;
    const uint16_t base = static_cast<uint16_t>(vertices_.size());
    const uint8_t cr = toByte(quad.r), cg = toByte(quad.g), cb = toByte(quad.b), ca = toByte(quad.a);
    for (int k = 0; k < 4; ++k)
        vertices_.push_back(Vertex{quad.corners[k].x, quad.corners[k].y, uv[2 * k], uv[2 * k + 1], cr, cg, cb, ca});
    // Two triangles sharing the diagonal from corner 0 to corner 2. With base 8 the indices are 8,
    // 9, 10 and 8, 10, 11.
    for (uint16_t idx : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<uint16_t>(base + idx));
}

// False, with nothing queued and `run` untouched, when the picture has no GL texture. Otherwise
// `run` carries the texture's name as a pointer value, equal for quads of the same texture; it
// must not be dereferenced.
bool WebGlDevice::drawQuad(const Quad& quad, const void*& run) {
    const GLuint tex = WebPicture::textureFor(*quad.texture, *this);
    if (!tex) return false;
    run = reinterpret_cast<const void*>(static_cast<uintptr_t>(tex));
    // Picture rectangles are in points: a sharp picture spans the same points as its 1x one.
    const Rect& src = quad.src;
    const float tw = quad.texture->getContentSize().width, th = quad.texture->getContentSize().height;
    const float u0 = src.origin.x / tw, u1 = (src.origin.x + src.size.width) / tw;
    const float vBottom = (src.origin.y + src.size.height) / th, vTop = src.origin.y / th;
    // Corner 0 takes the lower left of the source, then round by the lower right. For a 100x50
    // picture and a source at (10, 5) sized 20x10, u runs from 0.1 to 0.3 and v from 0.3 at the
    // bottom to 0.1 at the top.
    const float uv[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
    push(tex, quad, uv);
    return true;
}

void WebGlDevice::drawSolid(const Quad& quad) {
    // Every corner samples the middle of the single white texel.
    const float uv[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    push(white_, quad, uv);
}

// Replaces the clip without drawing what is queued. Call flush() first, or the waiting quads are
// drawn under the new clip.
void WebGlDevice::setClip(const PixelRect* clip) {
    if (clip) clip_ = *clip;
    else clip_.reset();
    applyScissor();
}

void WebGlDevice::flush() {
    if (vertices_.empty()) return;
    // Bound here each time, because uploading a picture while quads wait changes the bound
    // texture.
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    // Clearing keeps the capacity, so the next batch need not allocate again.
    vertices_.clear();
    indices_.clear();
}

// Does not draw the queue, so flush() must come before it. Turning the scissor off lets the next
// frame's clear reach the whole canvas.
void WebGlDevice::endFrame() {
    clip_.reset();
    glDisable(GL_SCISSOR_TEST);
}

bool WebGlDevice::saveScreenshot(const std::string& path) {
    logWarning("media", "screenshot %s: the page's canvas is photographed by the browser", path.c_str());
    return false;
}

// Rows count from the top: on a 600 high target, y 0 reads GL row 599. A point outside the target
// gives transparent black.
Color4B WebGlDevice::pixelAt(int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(targetW_) || y >= static_cast<int>(targetH_)) return Color4B{0, 0, 0, 0};
    uint8_t p[4] = {};
    glReadPixels(x, static_cast<int>(targetH_) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color4B{p[0], p[1], p[2], p[3]};
}

bool WebGlDevice::prepareTexture(Texture& texture) { return WebPicture::textureFor(texture, *this) != 0; }

} // namespace kite
