#pragma once
// Reads files that come from outside the program (profiles, scripts) without trusting them: only
// a regular file of bounded size is read, so a FIFO cannot hang the reader and a link to a
// device cannot fill the memory.
#include <cstddef>
#include <string>

namespace kite {

struct RegularFileRead {
    enum class Result { Ok, Missing, NotRegular, TooLarge, Failed };
    Result result = Result::Failed;
    int error = 0;          // errno for Missing and Failed
    std::string text;       // the bytes when Ok

    bool ok() const { return result == Result::Ok; }
    // Why the file was not read, for a message ("is not a regular file", "cannot be read: ...").
    std::string problem(size_t maxBytes) const;
};

RegularFileRead readRegularFile(const std::string& path, size_t maxBytes);

// The folder a file lies in ("." for a bare file name).
std::string folderOf(const std::string& file);

// Writes data into a new file beside target (named target + tempInfix + a unique ending) and
// renames it over target. The temporary file is created exclusively, so a planted link or a
// second writer is never written through. False with the reason in `why`.
bool replaceFile(const std::string& target, const std::string& data, const std::string& tempInfix, std::string& why);

} // namespace kite
