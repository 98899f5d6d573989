// Opening a file for reading without ever waiting: a FIFO that has no writer, or a device, would
// hold a plain open() for good.
#pragma once

#include <string>

namespace pc {

class InputFile {
public:
    enum class Kind {
        unopenable,  // missing, not permitted, or a folder: as a failed open on the PC
        pipe,        // a FIFO or a socket: closed again at once, nothing is read from it
        device,      // open, and its reads never wait: they end where nothing is there yet
        regular,     // open for ordinary reads
    };

    explicit InputFile(const char* path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    Kind kind() const { return kind_; }
    // Why an unopenable file could not be opened ("it is a folder", the system's reason), and
    // whether it is simply missing.
    const std::string& failure() const { return failure_; }
    bool missing() const { return missing_; }
    int descriptor() const { return descriptor_; }  // -1 unless a device or a regular file

private:
    Kind kind_ = Kind::unopenable;
    int descriptor_ = -1;
    std::string failure_;
    bool missing_ = false;
};

}  // namespace pc
