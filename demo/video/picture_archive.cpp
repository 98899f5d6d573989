// The picture archive reader: one open, seek, read and close per record.
#include "demo/video/picture_archive.h"

#include "demo/video/data_files.h"
#include "demo/video/frame.h"
#include "demo/video/quit.h"
#include "platform/input_file.h"
#include "platform/stderr_message.h"

#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// One read request of `size` bytes from the start of record k straight into `destination`. An
// archive that is a FIFO or a device delivers nothing, like a read at the end of a short file.
void read_record(std::uint8_t k, std::uint8_t* destination, std::size_t size) {
    ssize_t delivered = -1;
    std::string failure;
    {
        // Closed before leaving either way: quit_demo unwinds, and the process may go on (tests).
        const std::string path = data_file_path(ARCHIVE_FILE);
        const pc::InputFile file(path.c_str());
        if (file.kind() == pc::InputFile::Kind::pipe || file.kind() == pc::InputFile::Kind::device) return;
        const std::uint32_t position = static_cast<std::uint32_t>(archive_record_offset(k));
        if (file.kind() == pc::InputFile::Kind::regular &&
            ::lseek(file.descriptor(), static_cast<off_t>(position), SEEK_SET) != -1) {
            do delivered = ::read(file.descriptor(), destination, size);
            while (delivered < 0 && errno == EINTR);
        }
        // A missing file has been named by the lookup already.
        if (delivered < 0 && !file.missing())
            failure = "cannot read the picture archive " + path + ": " +
                      (file.kind() == pc::InputFile::Kind::unopenable ? file.failure() : std::strerror(errno));
    }
    if (!failure.empty()) pc::print_message(failure);
    if (delivered < 0) quit_demo();
}

}  // namespace

void load_picture(std::uint8_t k) { read_record(k, picture_buffer.storage.data(), PictureBuffer::SIZE); }

void load_picture_image(std::uint8_t k) { read_record(k, picture_buffer.image().data(), FRAME_SIZE); }
