/*
 * Writes pictures, text and raw bytes below one root and records each as folder/name. The folders
 * must exist before a writer runs, which is what prepare is for. Recording takes a mutex, so tasks
 * may finish files at the same time.
 */
#include "resgen/Output.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include "resgen/Canvas.h"

namespace resgen {

std::string Output::path(const std::string& folder, const std::string& name) const {
    return root_ + "/" + folder + "/" + name;
}

void Output::prepare() const {
    // A sharp set holds pictures only.
    for (const char* folder : {"audio", "image", "ui", "skin"}) {
        // Scale 1 creates all four folders, scale 2 only image and skin. Folders that already
        // exist are no error.
        if (scale_ == 1 || std::string(folder) == "image" || std::string(folder) == "skin")
            std::filesystem::create_directories(root_ + "/" + folder);
    }
}

void Output::png(const Canvas& canvas, const std::string& folder, const std::string& name) {
    canvas.writePng(path(folder, name));
    wrote(folder, name);
}

void Output::wrote(const std::string& folder, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_.push_back(folder + "/" + name);
}

void Output::writeText(const std::string& folder, const std::string& name, const std::string& text) {
    std::ofstream f(path(folder, name), std::ios::binary);
    f << text;
    // A failed open also ends up here, so a missing folder throws and the name is not recorded.
    if (!f) throw std::runtime_error("cannot write " + folder + "/" + name);
    wrote(folder, name);
}

void Output::writeBytes(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path(folder, name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + folder + "/" + name);
    wrote(folder, name);
}

} // namespace resgen
