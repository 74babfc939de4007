#pragma once
// The web page a browser program runs in: what it may ask of the page. Only the browser backend
// defines these.
#include <string>

namespace kite::page {

// One parameter of the page's address ("?seed=1&screen=GameLayer"), empty when absent.
std::string parameter(const std::string& name);
// The page's own address without its query ("https://example.org/brevon/").
std::string address();
// The WebSocket endpoint beside the page: "ws://host:port/play" (wss:// for an https page).
std::string socketBesidePage();
// Hands a file to the player as a download.
void download(const std::string& name, const std::string& bytes);
// Notes the time of the first drawn frame on the page (Module.brevonFirstFrame), for its timing,
// and tells the page (Module.onFirstFrame).
void markFirstFrame();

} // namespace kite::page
