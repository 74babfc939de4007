/*
 * Lets the engine read the page's address and query, hand a file to the user and mark the first
 * frame. Text crosses from JavaScript as a UTF-8 copy on the C heap; the C++ wrappers turn it into
 * a string and free it. Downloads go the other way, from the C++ buffer into a Blob behind a
 * temporary link.
 */
#include "engine/app/Page.h"
#include <cstdint>
#include <cstdlib>
#include <emscripten.h>

namespace {

// A parameter that is absent reads as an empty string, the same as one given without a value.
EM_JS(char*, kite_page_parameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(char*, kite_page_location, (int socket), {
    var l = window.location;
    var value = socket ? (l.protocol === "https:" ? "wss://" : "ws://") + l.host + "/play" : l.origin + l.pathname;
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

// The slice copies the bytes out of the heap, so the caller's buffer need not outlive the call.
// The object URL is revoked a second later, leaving the browser time to start the download.
EM_JS(void, kite_page_download, (const char* name, const uint8_t* bytes, int size), {
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "application/octet-stream"});
    var a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
});

} // namespace

namespace kite::page {

std::string parameter(const std::string& name) {
    char* text = kite_page_parameter(name.c_str());
    std::string value = text;
    std::free(text);
    return value;
}

namespace {
std::string location(bool socket) {
    char* text = kite_page_location(socket ? 1 : 0);
    std::string value = text;
    std::free(text);
    return value;
}
} // namespace

std::string address() { return location(false); }
std::string socketBesidePage() { return location(true); }

void download(const std::string& name, const std::string& bytes) {
    kite_page_download(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void markFirstFrame() {
    EM_ASM({
        Module.brevonFirstFrame = performance.now();
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
}

} // namespace kite::page
