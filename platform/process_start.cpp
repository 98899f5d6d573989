// Standard descriptors kept occupied, SIGPIPE ignored.
#include "platform/process_start.h"

#include <fcntl.h>
#include <unistd.h>
#include <csignal>

namespace pc {

void prepare_process() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free descriptor is this one, since those below it are open.
        const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) close(opened);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace pc
