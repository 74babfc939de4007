#pragma once
// Where the generated files go: <root>/<folder>/<name>, folders "audio", "image", "ui", "skin".
#include <mutex>
#include <string>
#include <vector>

namespace resgen {

class Canvas;

class Output {
public:
    // scale: pixels a design point of every picture drawn for this output.
    Output(std::string root, int scale) : root_(std::move(root)), scale_(scale) {}
    const std::string& root() const { return root_; }
    int scale() const { return scale_; }
    // Creates the four folders.
    void prepare() const;
    std::string path(const std::string& folder, const std::string& name) const;
    void png(const Canvas& canvas, const std::string& folder, const std::string& name);
    // Records a file written by other means (sheets, sounds).
    void wrote(const std::string& folder, const std::string& name);
    void writeText(const std::string& folder, const std::string& name, const std::string& text);
    void writeBytes(const std::string& folder, const std::string& name, const std::vector<unsigned char>& bytes);
    size_t count() const { return files_.size(); }  // after the tasks have run

private:
    std::string root_;
    int scale_;
    std::mutex mutex_;
    std::vector<std::string> files_;
};

} // namespace resgen
