// Feeds arbitrary words (NUL-separated) to the command-line parser: it either refuses them with
// a message or gives options whose values are neither empty nor other options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "program/ProgramOptions.h"

namespace {

// An option's name taken as the value of the one before it.
bool looksLikeOption(const std::string& v) { return v.size() >= 2 && v[0] == '-' && !(v[1] >= '0' && v[1] <= '9'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"brevon"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    ProgramOptions options;
    std::string error;
    if (!ProgramOptions::parse(static_cast<int>(argv.size()), argv.data(), options, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const std::string* v : {&options.profileDir, &options.resources, &options.inputFile, &options.screenshot,
                                 &options.stateOut})
        if (looksLikeOption(*v)) std::abort();
    if (options.screen.empty()) std::abort();
    for (const ProgramOptions::Shot& shot : options.screenshotsAt)
        if (shot.file.empty()) std::abort();
    if (options.frames < -1) std::abort();
    return 0;
}
