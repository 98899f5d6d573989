// Where a recording goes. The target is checked before anything is rendered: the name must end in
// .mp4, .mkv, .flac, .wav or .ogg (in any case), nothing may exist under it yet (a recording never replaces a file,
// a folder, a FIFO or a device), and its folder must exist and take a new file. The video is
// written into an unnamed file in that folder (a hidden named one where the file system has no
// unnamed files) and gets its name only once complete, never over a name taken meanwhile.
#pragma once

#include "platform/recording_kind.h"

#include <cstdint>
#include <string>

namespace pc {

class RecordingTarget {
public:
    // Throws std::runtime_error with a one-line reason when the target cannot be written.
    explicit RecordingTarget(std::string file);
    // Unless published, the partial file goes.
    ~RecordingTarget();
    RecordingTarget(const RecordingTarget&) = delete;
    RecordingTarget& operator=(const RecordingTarget&) = delete;

    const std::string& file() const { return file_; }
    RecordingKind kind() const { return kind_; }
    bool lossless() const { return kind_ == RecordingKind::mkv; }
    // The partial file, open for reading and writing.
    int descriptor() const { return fd_; }
    // Bytes that can still be written on its file system.
    std::uint64_t free_space() const;
    // A new unnamed file beside the target, on its disk, for the parts that grow with the show's
    // length (the encoded video and sound): they take no memory, and go when closed. Throws
    // std::runtime_error when none can be made.
    int scratch_file() const;
    // Gives the complete file its name; throws std::runtime_error when the name is taken.
    void publish();

private:
    std::string file_;
    RecordingKind kind_ = RecordingKind::mp4;
    int fd_ = -1;
    std::string named_partial_;  // empty when the partial file is unnamed
    bool published_ = false;
};

}  // namespace pc
