/*
 * Reads regular files up to a size limit, and writes files through a temporary one renamed into
 * place. Both public writers share writeReplacing and differ in permission bits and in who picks
 * the temporary name. A rename over a symbolic link replaces the link itself, so
 * linkTargetToWriteThrough finds the file behind it for a caller that wants to keep the link.
 */
#include "engine/io/RegularFile.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kite {

std::string RegularFileRead::problem(size_t maxBytes) const {
    switch (result) {
    case Result::Ok: return {};
    case Result::Missing: return "does not exist";
    case Result::NotRegular: return "is not a regular file";
    case Result::TooLarge: return "is larger than " + std::to_string(maxBytes) + " bytes";
    case Result::Failed: break;
    }
    return std::string("cannot be read: ") + std::strerror(error);
}

RegularFileRead readRegularFile(const std::string& path, size_t maxBytes) {
    RegularFileRead r;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the type is checked right after.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either.
        r.result = (r.error == ENOENT || r.error == ENOTDIR) ? RegularFileRead::Result::Missing
                                                             : RegularFileRead::Result::Failed;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = errno;
        r.result = RegularFileRead::Result::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        r.result = RegularFileRead::Result::NotRegular;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        // Refused by the size fstat gives, before a byte is read.
        r.result = RegularFileRead::Result::TooLarge;
    } else {
        r.result = RegularFileRead::Result::Ok;
        // One byte more than allowed tells a file that grew since fstat.
        char buf[8192];
        while (true) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.error = errno;
                r.result = RegularFileRead::Result::Failed;
                break;
            }
            if (n == 0) break;
            r.text.append(buf, static_cast<size_t>(n));
            // Tested after each append, so text outgrows the limit by at most one buffer before
            // the loop stops. A file of exactly maxBytes is accepted.
            if (r.text.size() > maxBytes) {
                r.result = RegularFileRead::Result::TooLarge;
                break;
            }
        }
        // A partial read is dropped, so text holds bytes only with Ok.
        if (!r.ok()) r.text.clear();
    }
    ::close(fd);
    return r;
}

std::string folderOf(const std::string& file) {
    const std::filesystem::path p(file);
    // "a/b.txt" gives "a" and "/b.txt" gives "/".
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Writes data into a new file beside target and renames it over target; the temporary name is
// unique and created exclusively, so a planted link or a second writer is never written through.
namespace {

bool writeReplacing(const std::string& target, const std::string& data, const std::string& tempInfix, mode_t mode,
                    std::string& why) {
    // mkostemp overwrites the six X in place, so from then on name is the real path that rename
    // and unlink need.
    std::string name = target + tempInfix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // mkostemp creates the file with mode 0600, so only another mode needs fchmod, which the umask
    // does not affect.
    bool ok = mode == 0600 || ::fchmod(fd, mode) == 0;
    if (!ok) why = std::strerror(errno);
    while (ok && done < data.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done.
        const ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) ok = false;
        else done += static_cast<size_t>(w);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (!ok && why.empty()) why = std::strerror(errno);
    // close can report a write error that came late. An earlier failure keeps its own reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = std::strerror(errno);
    }
    // Both names lie in the same folder, so the rename is atomic: a reader opens either the old
    // file or the whole new one.
    if (ok && std::rename(name.c_str(), target.c_str()) != 0) {
        ok = false;
        why = std::strerror(errno);
    }
    if (!ok) {
        ::unlink(name.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder cannot be opened the write still counts as done, since target already holds
    // the new data.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

bool replaceFile(const std::string& target, const std::string& data, const std::string& tempInfix, std::string& why) {
    return writeReplacing(target, data, tempInfix, 0600, why);
}

bool writeOutputFile(const std::string& path, const std::string& data, std::string& why) {
    // The umask can be read only by setting it, so it is set to zero and put back at once. A mask
    // of 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return writeReplacing(path, data, ".part-", 0666 & ~mask, why);
}

bool makePrivateFolders(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    if (dir.empty()) {
        why = "no folder";
        return false;
    }
    // Normalized as text, so "a/../b" makes only "b" and no "a".
    const fs::path target = fs::path(dir).lexically_normal();
    fs::path made;
    for (const fs::path& part : target) {
        made /= part;
        // A trailing slash gives an empty last part, and the root needs no making.
        if (part.empty() || made == made.root_path()) continue;
        if (::mkdir(made.c_str(), 0700) == 0) {
            // The umask may have taken bits the owner needs; nobody else gets any.
            ::chmod(made.c_str(), 0700);
        } else if (errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    // EEXIST above also comes for a plain file, so the end result is checked here. stat follows
    // links, so a link to a folder passes.
    if (::stat(target.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "not a folder";
        return false;
    }
    return true;
}

std::string linkTargetToWriteThrough(const std::string& path, std::string& why) {
    struct stat link {};
    // Empty with `why` untouched means there is no link to follow; empty with a reason set means
    // the target is refused. The caller needs `why` empty beforehand to tell them apart.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
    // Resolves a whole chain of links to the final file. The buffer comes from malloc, hence the
    // free below.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) {
        why = std::string("its target cannot be found (") + std::strerror(errno) + ")";
        return {};
    }
    const std::string target = resolved;
    std::free(resolved);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "its target " + target + " is not a regular file";
        return {};
    }
    if (st.st_uid != ::getuid()) {
        why = "its target " + target + " belongs to another user";
        return {};
    }
    struct stat folder {};
    const std::string dir = folderOf(target);
    // The folder counts too, because replacing a file creates and renames entries in it.
    if (::stat(dir.c_str(), &folder) != 0 || folder.st_uid != ::getuid()) {
        why = "the folder of its target " + target + " belongs to another user";
        return {};
    }
    return target;
}

} // namespace kite
