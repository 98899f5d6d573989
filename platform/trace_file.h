// The frame trace: one line per shown frame (frame, order, row, CRC-32 of display memory, CRC-32
// of the DAC, step), each written whole with one write so that a run cut short keeps every
// complete line. A write error is reported once on stderr and ends the trace.
#pragma once

#include "platform/machine.h"
#include "platform/vga.h"

#include <string>

namespace pc {

class TraceFile {
public:
    // Creates or empties `path`; throws std::runtime_error when it cannot be opened for writing
    // (a FIFO that no one reads included: it would hold the open for good).
    explicit TraceFile(const std::string& path);
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile();

    // The line of the refresh just shown.
    void write_line(const VgaState& state, const TraceLabel& label);
    // True once a line could not be written (the error has been reported).
    bool failed() const { return failed_; }

private:
    std::string path_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace pc
