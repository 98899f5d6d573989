// Non-blocking opening: O_NONBLOCK lets open() return at once whatever the file is; fstat then
// says what it is. A regular file is read as usual, a device keeps its non-blocking reads.
#include "platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace pc {

InputFile::InputFile(const char* path) {
    const int opened = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (opened < 0) {
        const int error = errno;
        missing_ = error == ENOENT;
        // A socket cannot be opened at all (ENXIO): say what it is.
        failure_ = ::stat(path, &status) == 0 && S_ISSOCK(status.st_mode) ? "it is a socket" : std::strerror(error);
        return;
    }
    if (::fstat(opened, &status) != 0 || S_ISDIR(status.st_mode)) {
        failure_ = S_ISDIR(status.st_mode) ? "it is a folder" : std::strerror(errno);
        ::close(opened);
        return;
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
        ::close(opened);
        kind_ = Kind::pipe;
        return;
    }
    if (S_ISREG(status.st_mode)) {
        ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
        kind_ = Kind::regular;
    } else {
        kind_ = Kind::device;
    }
    descriptor_ = opened;
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace pc
