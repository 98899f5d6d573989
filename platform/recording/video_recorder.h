// Recording a whole run into a video file with its sound, through Debian's ffmpeg: frames are
// written in segments that several encoders turn into video side by side; the encoded segments
// and sound go to unnamed files on the target's disk as they are done (the memory a recording
// takes does not grow with its length), and are joined into the file at the end, which appears
// only when it is complete. The free space is checked before the show, against the length the
// run is expected to have, and again as the video grows. MP4 (H.264 at 1280 x 960 and 70 frames
// a second, or a video site's 1080p or 2160p at 60; AAC) by default; .mkv is lossless (RGB H.264
// at the native size shown at 4:3, FLAC). However the recording ends short of complete, nothing of it is left behind:
// segments, sound and the partial video are unnamed memory or unnamed files, and its ffmpeg processes end.
#pragma once

#include "platform/audio.h"
#include "platform/recording/recording.h"
#include "platform/recording/recording_target.h"
#include "platform/vga.h"

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

class FrameWriters;

// How many encoders run at once: one for each CPU this process may run on.
std::size_t encoders_at_once();

class VideoRecorder final : public Recording {
public:
    // Checks that ffmpeg can be run and that `file` can be written (see RecordingTarget); throws
    // std::runtime_error with a one-line reason if not. `preset` is the .mp4's picture. `expected_frames` (0: unknown)
    // is about how long the run will be, for the progress line.
    VideoRecorder(std::string file, VideoPreset preset, std::uint32_t expected_frames = 0);
    // Without finish(): stops the encoders and drops everything written.
    ~VideoRecorder() override;
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    void add_frame(const VgaState& state) override;
    void set_sound_format(const AudioFormat& format) override;
    void add_sound(const std::uint8_t* bytes, std::size_t size) override;
    // A video has no chapters.
    void mark_chapter(std::uint64_t, std::string_view) override {}
    // Encodes what is left, joins segments and sound into the file; throws std::runtime_error.
    // After a failure (reported by the throw) the recording is dropped and this does nothing.
    void finish() override;

    // Frames of the video.
    std::uint32_t frames() const { return frames_; }

private:
    struct Segment {
        int raw = -1;      // the frames, RGB, until its encoder has ended
        int encoded = -1;  // H.264 until joined to the video
        pid_t encoder = 0;
        std::uint32_t frames = 0;
    };
    void start_segment();
    void write_at_size(int width, int height);
    void close_segment();
    void wait_for_encoder(std::size_t index);
    void join_encoded_segments();
    void encode_and_join();
    void show_progress();
    void pad_sound_to_video();
    // Throws std::runtime_error when the target's disk has less room than `still_to_write`.
    void check_free_space(std::uint64_t still_to_write) const;
    void check_free_space_while_writing() const;
    [[noreturn]] void fail(const std::string& reason);
    std::string ffmpeg_said() const;
    std::string encoder_failure(const std::string& what) const;
    void drop();

    RecordingTarget target_;
    VideoPreset preset_;
    int frames_per_second_;  // of the video
    std::uint32_t expected_frames_;
    std::chrono::steady_clock::time_point started_;  // at the first frame
    int log_ = -1;                                   // what the ffmpeg processes said
    int video_ = -1;                                 // the encoded segments joined in order
    int width_ = 0, height_ = 0;  // of the frames written: the open segment's (a lossless video's: the first frame's)
    std::unique_ptr<FrameWriters> writers_;
    std::vector<Segment> segments_;
    std::vector<int> spare_raw_;  // frames files of ended encoders, to be written again
    std::size_t joined_ = 0;      // segments already in video_
    std::uint32_t frames_joined_ = 0;
    std::uint32_t segment_frames_ = 0;
    bool segment_open_ = false;
    int sound_input_ = -1;  // the pipe into the sound encoder
    int sound_ = -1;        // the encoded sound
    pid_t sound_encoder_ = 0;
    AudioFormat sound_format_{};
    std::uint64_t sound_bytes_ = 0;  // handed to the sound encoder
    std::uint32_t run_frames_ = 0;   // frames of the run, 70 a second
    std::uint32_t frames_ = 0;       // frames of the video
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace pc
