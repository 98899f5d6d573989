// Memory files through memfd_create.
#include "platform/recording/memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace pc {

// Descriptors here are plain ints that the caller owns: making one throws on failure, while asking
// its size and closing it report no error.
int memory_file(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error(std::string("cannot record: no memory file (") + std::strerror(errno) + ")");
    return fd;
}

std::uint64_t file_size(int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

void close_file(int& fd) {
    if (fd >= 0) close(fd);
    // The reset makes a second call harmless, even once the number has been reused.
    fd = -1;
}

}  // namespace pc
