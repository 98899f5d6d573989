// Recording a whole run into a video file with its sound, through Debian's ffmpeg: frames are
// written in segments that several encoders turn into video side by side, then joined with the
// sound into the file, which appears only when it is complete. MP4 (H.264 at 1280 x 960 with
// sharp pixels, AAC) by default; .mkv is lossless (RGB H.264 at the native size, FLAC).
#pragma once

#include "platform/audio.h"
#include "platform/vga.h"

#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace pc {

class VideoRecorder {
public:
    // Checks that ffmpeg can be run; throws std::runtime_error with a one-line reason if not.
    explicit VideoRecorder(std::string file);
    // Without finish(): stops the encoders and removes every partial file.
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    void add_frame(const VgaState& state);
    void set_sound_format(const AudioFormat& format);
    void add_sound(const std::uint8_t* bytes, std::size_t size);
    // Encodes what is left, joins segments and sound into the file; throws std::runtime_error.
    void finish();

    std::uint32_t frames() const { return frames_; }

private:
    void start_segment();
    void close_segment();
    void wait_for_encoder(std::size_t index);
    void remove_parts();
    std::filesystem::path sound_file() const;

    std::string file_;
    bool lossless_;
    std::filesystem::path parts_;    // segments and sound while they are made (in memory if possible)
    std::filesystem::path partial_;  // the joined file until it is complete, next to the target
    int width_ = 0, height_ = 0;     // of the frames written (the first frame's size)
    std::vector<std::uint32_t> picture_;
    std::vector<std::uint8_t> rgb_;
    std::FILE* segment_ = nullptr;
    std::uint32_t segment_frames_ = 0;
    std::vector<std::filesystem::path> segments_;
    std::vector<pid_t> encoders_;  // running encoder of each segment, 0 when done
    std::FILE* sound_ = nullptr;   // the pipe into the sound encoder
    pid_t sound_encoder_ = 0;
    AudioFormat sound_format_{};
    std::uint32_t frames_ = 0;
    bool finished_ = false;
};

}  // namespace pc
