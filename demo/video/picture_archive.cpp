// The picture archive reader: one open, seek, read and close per record.
#include "demo/video/picture_archive.h"

#include "demo/control/data_files.h"
#include "demo/control/quit.h"
#include "demo/video/frame.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>

namespace {

constexpr const char* ARCHIVE_FILE = "vorn";

// One read request of `size` bytes from the start of record k straight into `destination`.
void read_record(std::uint8_t k, std::uint8_t* destination, std::size_t size) {
    const int file = ::open(data_file_path(ARCHIVE_FILE).c_str(), O_RDONLY);
    if (file < 0) quit_demo();
    const std::uint32_t position = static_cast<std::uint32_t>(archive_record_offset(k));
    ssize_t delivered = -1;
    if (::lseek(file, static_cast<off_t>(position), SEEK_SET) != -1) {
        do delivered = ::read(file, destination, size);
        while (delivered < 0 && errno == EINTR);
    }
    // Closed before leaving either way: quit_demo unwinds, and the process may go on (tests).
    ::close(file);
    if (delivered < 0) quit_demo();
}

}  // namespace

void load_picture(std::uint8_t k) { read_record(k, picture_buffer.storage.data(), PictureBuffer::SIZE); }

void load_picture_image(std::uint8_t k) { read_record(k, picture_buffer.image().data(), FRAME_SIZE); }
