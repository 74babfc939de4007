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

// A file the program makes for the user (a screenshot, a state dump): replaceFile with the mode
// the umask leaves of 0666, so a failed or cut-short write never leaves a torn file.
bool writeOutputFile(const std::string& path, const std::string& data, std::string& why);

// Makes dir and any missing parents, each new one private to the user (0700, as the XDG rules
// ask, whatever the umask). False with the reason in `why` when dir is not a folder after.
bool makePrivateFolders(const std::string& dir, std::string& why);

// Where a write of path should land when path is a symbolic link: its target, when that is a
// regular file owned by this user in a folder this user owns (so the link keeps working).
// Empty when path is no link or when its target must not be written through (`why` says why).
std::string linkTargetToWriteThrough(const std::string& path, std::string& why);

} // namespace kite
