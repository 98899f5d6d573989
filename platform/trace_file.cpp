// The frame trace, written line by line.
#include "platform/trace_file.h"

#include "platform/display.h"
#include "platform/stderr_message.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pc {

TraceFile::TraceFile(const std::string& path) : path_(path) {
    // Without O_NONBLOCK a FIFO that no one reads holds the open for good; with it the open
    // fails at once (ENXIO), and the trace is written blocking as usual once open.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0 && errno == ENXIO)
        throw std::runtime_error("cannot write the trace file " + path + ": it is a FIFO that no one reads");
    if (fd_ < 0) throw std::runtime_error("cannot write the trace file " + path + ": " + std::strerror(errno));
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

TraceFile::~TraceFile() {
    if (fd_ >= 0) ::close(fd_);
}

void TraceFile::write_line(const VgaState& state, const TraceLabel& label) {
    if (failed_) return;
    constexpr std::size_t LONGEST_STEP = 64;  // step names are short words; a longer one is cut
    char line[128];
    const int step_length = static_cast<int>(std::min(label.step.size(), LONGEST_STEP));
    const int length = std::snprintf(line, sizeof line, "%" PRIu32 " %u %u %08" PRIx32 " %08" PRIx32 " %.*s\n",
                                     state.frames_shown, label.order, label.row, display_memory_crc(state),
                                     dac_crc(state), step_length, label.step.data());
    const auto size = static_cast<std::size_t>(length);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t result = ::write(fd_, line + written, size - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) {
            failed_ = true;
            print_message("cannot write the trace file " + path_ + ": " +
                          (result < 0 ? std::strerror(errno) : "nothing was written"));
            return;
        }
        written += static_cast<std::size_t>(result);
    }
}

}  // namespace pc
