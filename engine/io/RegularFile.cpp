#include "engine/io/RegularFile.h"
#include <cerrno>
#include <cstring>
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
            if (r.text.size() > maxBytes) {
                r.result = RegularFileRead::Result::TooLarge;
                break;
            }
        }
        if (!r.ok()) r.text.clear();
    }
    ::close(fd);
    return r;
}

} // namespace kite
