// The video recorder: raw segments in memory, side-by-side encoders, the sound encoder and the
// final join into the target's partial file.
#include "platform/recording/video_recorder.h"

#include "platform/display.h"
#include "platform/present/picture_scaler.h"
#include "platform/present/refresh_choice.h"
#include "platform/recording/ffmpeg_process.h"
#include "platform/recording/frame_writers.h"
#include "platform/recording/memory_file.h"
#include "platform/recording/recording_progress.h"
#include "platform/status_line.h"
#include "platform/stderr_message.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace pc {
namespace {

constexpr std::uint32_t SEGMENT_FRAMES = 175;  // two and a half seconds a segment
constexpr int RUN_FRAMES_PER_SECOND = 70;
// The clock of an MP4's track lengths: 1/60 s, 1/70 s and a sample at either card's rate are each
// whole ticks of it.
constexpr const char* MOVIE_TIMESCALE = "44100";
// Far below what a frame of the video takes (16 KB measured over the demo's whole show at
// 1280 x 960): only a disk that is sure to be too small is refused before the show.
constexpr std::uint64_t LEAST_BYTES_PER_FRAME = 4096;

// What each kind of video file is made of, in ffmpeg's words.
struct VideoContainer {
    RecordingKind kind;
    std::vector<std::string> video_encoder;  // the codec and its settings, after the picture's filter
    const char* sound_codec;
    const char* format;  // the muxer of the sound's own file and of the joined file
};

// clang-format off
const VideoContainer CONTAINERS[] = {
    // H.264 for browsers and players, set for flat colours, sharp edges and frames that repeat
    // (measured over the whole show): the fastest preset, one single-threaded encoder per CPU,
    // with CABAC and 8 x 8 inter partitions (moving textures are predicted in smaller pieces);
    // a quality factor near constant quantising (qcomp 0.9), so that the busiest scenes keep
    // 42 dB PSNR as the flat ones do; chroma coarser than luma. No B-frames and no macroblock
    // tree: at the same lowest PSNR, B-frames save nothing on the texture tunnel, which takes
    // most of the bits, and the tree takes it below 40 dB.
    {RecordingKind::mp4,
     {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "23",
      "-x264-params", "cabac=1:partitions=p8x8:qcomp=0.9:chroma-qp-offset=12", "-pix_fmt", "yuv420p"},
     "aac", "mp4"},
    // Every pixel as it was: RGB H.264 without loss, FLAC.
    {RecordingKind::mkv, {"-c:v", "libx264rgb", "-preset", "ultrafast", "-qp", "0"}, "flac", "matroska"},
};
// clang-format on

const VideoContainer& container_of(RecordingKind kind) {
    for (const VideoContainer& container : CONTAINERS)
        if (container.kind == kind) return container;
    throw std::logic_error("no video container for this kind of recording");
}

// The .mp4's picture for each preset. A larger size costs the encoders more than it shows.
struct VideoFormat {
    int width, height;
    int frames_per_second;
};
VideoFormat video_format(VideoPreset preset) {
    switch (preset) {
    case VideoPreset::hd_1080p60: return {1440, 1080, 60};
    case VideoPreset::uhd_2160p60: return {2880, 2160, 60};
    case VideoPreset::native: break;
    }
    return {1280, 960, RUN_FRAMES_PER_SECOND};
}

// Whether a video of `rate` frames a second shows run frame `frame`: each of its frames shows the
// newest run frame due by then, by the rule of a window on a display of that refresh rate. Time
// counts in 1/(70 * rate) s, where both grids fall on whole numbers.
bool video_shows(std::uint32_t frame, int rate) {
    const std::int64_t due = static_cast<std::int64_t>(frame) * rate;
    return choose_refresh(due, due + rate, 0, RUN_FRAMES_PER_SECOND).shown;
}

// The .mp4's scaling, as the window scales: a whole-number prescale by pixel repetition, then
// smooth (bilinear) to the size, so that every native row and column is as high and as wide as
// any other. The colours turn into the encoder's YUV at the prescaled size, where each native
// pixel is whole chroma samples when the prescale is even.
std::string scale_filter(int width, int height, const VideoFormat& format) {
    const int factor = nearest_prescale(width, height, format.width, format.height);
    std::string filter = "scale=" + std::to_string(width * factor) + ":" + std::to_string(height * factor) +
                         ":flags=neighbor,format=yuv420p";
    if (width * factor != format.width || height * factor != format.height)
        filter +=
            ",zscale=w=" + std::to_string(format.width) + ":h=" + std::to_string(format.height) + ":filter=bilinear";
    return filter;
}

std::size_t usable_cpus() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&cpus)));
}

// A few frame writers keep ahead of the program; the encoders need the rest of the CPUs.
std::size_t frame_writer_threads() { return std::clamp<std::size_t>(usable_cpus() / 4, 1, 4); }

// The target's name, once it is known that ffmpeg can be run: no target is opened without it.
std::string with_ffmpeg(std::string file) {
    require_ffmpeg();
    return file;
}

}  // namespace

// One single-threaded encoder per usable CPU gets the most frames through: the fastest x264
// preset gains little from threads of its own.
std::size_t encoders_at_once() { return std::clamp<std::size_t>(usable_cpus(), 1, 32); }

VideoRecorder::VideoRecorder(std::string file, VideoPreset preset, std::uint32_t expected_frames)
    : target_(with_ffmpeg(std::move(file))),
      preset_(preset),
      frames_per_second_(video_format(preset).frames_per_second),
      expected_frames_(expected_frames) {
    log_ = memory_file("ffmpeg messages");
    fcntl(log_, F_SETFL, O_APPEND);  // several encoders write at once
    video_ = target_.scratch_file();
    // The run's length is known about: a disk that cannot take even a small share of what the
    // video will need is refused before anything is rendered.
    if (expected_frames_ > 0) check_free_space(2 * LEAST_BYTES_PER_FRAME * std::uint64_t{expected_frames_});
}

VideoRecorder::~VideoRecorder() {
    if (!finished_) drop();
    close_file(log_);
}

void VideoRecorder::drop() {
    end_status_line();
    writers_.reset();  // after its threads have stopped, no frame is written any more
    close_file(sound_input_);
    if (sound_encoder_ > 0) end_ffmpeg(sound_encoder_);
    sound_encoder_ = 0;
    for (Segment& segment : segments_) {
        if (segment.encoder > 0) end_ffmpeg(segment.encoder);
        segment.encoder = 0;
        close_file(segment.raw);
        close_file(segment.encoded);
    }
    for (int& raw : spare_raw_) close_file(raw);
    spare_raw_.clear();
    close_file(sound_);
    close_file(video_);
}

void VideoRecorder::fail(const std::string& reason) {
    failed_ = true;
    drop();
    throw std::runtime_error(reason);
}

std::string VideoRecorder::ffmpeg_said() const { return ffmpeg_last_words(log_); }

// Why an ffmpeg process failed; a full disk is said as such, whichever encoder met it first.
std::string VideoRecorder::encoder_failure(const std::string& what) const {
    const std::string said = ffmpeg_said();
    if (said.find(std::strerror(ENOSPC)) != std::string::npos)
        return "cannot record into " + target_.file() + ": the disk is full (" +
               std::to_string(target_.free_space() / 1000000) + " MB free)";
    return "cannot record: " + what + said;
}

void VideoRecorder::add_frame(const VgaState& state) {
    if (failed_ || finished_) return;
    if (run_frames_ == 0) started_ = std::chrono::steady_clock::now();
    if (++run_frames_ % PROGRESS_EVERY == 0) show_progress();
    if (!video_shows(run_frames_ - 1, frames_per_second_)) return;
    try {
        const DisplaySize size = display_size(state);
        if (!writers_ || (!target_.lossless() && (size.width != width_ || size.height != height_)))
            write_at_size(size.width, size.height);
        if (!segment_open_) start_segment();
        writers_->write(state, segments_.back().raw, segment_frames_);
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
    ++frames_;
    if (++segment_frames_ == SEGMENT_FRAMES) close_segment();
}

// A lossless video keeps its first frame's size: a frame of another size is scaled to it by pixel
// repetition. An .mp4 scales each frame as the window does, from the frame's own size: frames of
// another size begin a segment of their own, whose encoder scales from that size.
void VideoRecorder::write_at_size(int width, int height) {
    if (segment_open_) close_segment();
    writers_.reset();
    width_ = width;
    height_ = height;
    writers_ = std::make_unique<FrameWriters>(frame_writer_threads(), width_, height_);
}

void VideoRecorder::show_progress() {
    show_recording_progress(target_.file(), run_frames_, expected_frames_, started_);
}

// The sound is encoded while the run goes on: it is piped into its own encoder as it is rendered.
void VideoRecorder::set_sound_format(const AudioFormat& format) {
    if (sound_input_ >= 0 || failed_ || finished_) return;
    sound_format_ = format;
    try {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot record: no pipe for the sound");
        sound_input_ = fds[1];
        sound_ = target_.scratch_file();
        std::vector<std::string> arguments = {"-loglevel", "error",
                                              "-f",        format.bits == 8 ? "u8" : "s16le",
                                              "-ar",       std::to_string(format.rate),
                                              "-ac",       std::to_string(format.channels),
                                              "-i",        "pipe:0",
                                              "-c:a",      container_of(target_.kind()).sound_codec,
                                              "-b:a",      "192k"};
        // Its length to the sample (an MP4 counts it in thousandths of a second otherwise).
        if (!target_.lossless()) arguments.insert(arguments.end(), {"-movie_timescale", MOVIE_TIMESCALE});
        arguments.insert(arguments.end(), {"-f", container_of(target_.kind()).format, "-y", ffmpeg_file_argument(0)});
        sound_encoder_ = start_ffmpeg(arguments, {sound_}, fds[0], log_);
        close(fds[0]);
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
}

void VideoRecorder::add_sound(const std::uint8_t* bytes, std::size_t size) {
    if (sound_input_ < 0 || failed_ || finished_) return;
    sound_bytes_ += size;
    while (size > 0) {
        const ssize_t written = write(sound_input_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fail(encoder_failure("the sound encoder stopped"));
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// At 60 frames a second the last frame of the video lasts past the end of the run: the sound goes
// on in silence to the end of the video (to the nearest sample).
void VideoRecorder::pad_sound_to_video() {
    const std::uint64_t frame_bytes = static_cast<std::uint64_t>(sound_format_.channels * sound_format_.bits / 8);
    const std::uint64_t video_frames = (std::uint64_t{frames_} * static_cast<std::uint64_t>(sound_format_.rate) * 2 +
                                        static_cast<std::uint64_t>(frames_per_second_)) /
                                       (2 * static_cast<std::uint64_t>(frames_per_second_));
    const std::uint64_t rendered = sound_bytes_ / frame_bytes;
    if (video_frames <= rendered) return;
    const std::vector<std::uint8_t> silence((video_frames - rendered) * frame_bytes,
                                            sound_format_.bits == 8 ? 0x80 : 0);
    add_sound(silence.data(), silence.size());
}

void VideoRecorder::start_segment() {
    // A frames file whose encoder has ended is written again: its memory is there already.
    int raw = -1;
    if (spare_raw_.empty()) {
        raw = memory_file("frames");
    } else {
        raw = spare_raw_.back();
        spare_raw_.pop_back();
    }
    segments_.push_back({raw, memory_file("segment"), 0, 0});
    segment_frames_ = 0;
    segment_open_ = true;
}

void VideoRecorder::close_segment() {
    segment_open_ = false;
    segments_.back().frames = segment_frames_;
    try {
        writers_->wait_all();
        // A short last segment must not end in an earlier segment's frames.
        Segment& closing = segments_.back();
        if (ftruncate(closing.raw, static_cast<off_t>(segment_frames_ * writers_->frame_bytes())) != 0)
            throw std::runtime_error(std::string("cannot record: no memory left for the frames (") +
                                     std::strerror(errno) + ")");
        // Keep a few encoders busy at once; when all are, wait for whichever ends first (a busy
        // segment takes three times as long as a calm one: waiting for the oldest left CPUs idle).
        std::vector<pid_t> running;
        for (const Segment& segment : segments_)
            if (segment.encoder > 0) running.push_back(segment.encoder);
        if (running.size() >= encoders_at_once()) {
            const pid_t ended = first_to_end(running);
            for (std::size_t i = 0; i < segments_.size(); ++i)
                if (segments_[i].encoder == ended) {
                    wait_for_encoder(i);
                    break;
                }
        }
        std::vector<std::string> arguments = {"-nostdin",
                                              "-loglevel",
                                              "error",
                                              "-f",
                                              "rawvideo",
                                              "-pix_fmt",
                                              "rgb24",
                                              "-video_size",
                                              std::to_string(width_) + "x" + std::to_string(height_),
                                              "-framerate",
                                              std::to_string(frames_per_second_),
                                              "-i",
                                              ffmpeg_file_argument(0),
                                              "-threads",
                                              "1"};
        // The lossless video keeps the native size, shown at 4:3 through the sample aspect.
        const std::string filter = target_.lossless()
                                       ? "setsar=" + std::to_string(4 * height_) + "/" + std::to_string(3 * width_)
                                       : scale_filter(width_, height_, video_format(preset_));
        arguments.insert(arguments.end(), {"-vf", filter});
        const std::vector<std::string>& encoder = container_of(target_.kind()).video_encoder;
        arguments.insert(arguments.end(), encoder.begin(), encoder.end());
        // Raw H.264 segments from encoders of the same settings join by simply following each other.
        arguments.insert(arguments.end(), {"-f", "h264", "-y", ffmpeg_file_argument(1)});
        Segment& segment = segments_.back();
        segment.encoder = start_ffmpeg(arguments, {segment.raw, segment.encoded}, -1, log_);
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
}

void VideoRecorder::wait_for_encoder(std::size_t index) {
    Segment& segment = segments_[index];
    const pid_t pid = segment.encoder;
    segment.encoder = 0;
    const bool encoded = wait_for_ffmpeg(pid);
    spare_raw_.push_back(std::exchange(segment.raw, -1));
    if (!encoded) throw std::runtime_error(encoder_failure("ffmpeg failed to encode the video"));
    join_encoded_segments();
}

// Appends the encoded segments that are done, in their order, to the video.
void VideoRecorder::join_encoded_segments() {
    while (joined_ < segments_.size() && segments_[joined_].encoder == 0 &&
           !(joined_ + 1 == segments_.size() && segment_open_)) {
        Segment& segment = segments_[joined_];
        off_t offset = 0;
        for (std::uint64_t left = file_size(segment.encoded); left > 0;) {
            const ssize_t sent = sendfile(video_, segment.encoded, &offset, left);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) {
                if (errno == ENOSPC) check_free_space(left);
                throw std::runtime_error("cannot record into " + target_.file() + ": " + std::strerror(errno));
            }
            left -= static_cast<std::uint64_t>(sent);
        }
        close_file(segment.encoded);
        frames_joined_ += segment.frames;
        ++joined_;
    }
    check_free_space_while_writing();
}

// The encoded video and sound wait beside the target until the end, when they are joined into
// it: the disk must take about as much again, and what the rest of the run adds, twice.
void VideoRecorder::check_free_space(std::uint64_t still_to_write) const {
    const std::uint64_t free = target_.free_space();
    if (free >= still_to_write) return;
    throw std::runtime_error("cannot record into " + target_.file() + ": the disk is full (" +
                             std::to_string(still_to_write / 1000000 + 1) + " MB needed, " +
                             std::to_string(free / 1000000) + " MB free)");
}

void VideoRecorder::check_free_space_while_writing() const {
    const std::uint64_t written = file_size(video_) + (sound_ >= 0 ? file_size(sound_) : 0);
    const std::uint64_t frames_joined = frames_joined_;
    const std::uint64_t frames_left = expected_frames_ > frames_joined ? expected_frames_ - frames_joined : 0;
    const std::uint64_t rest = frames_joined > 0 ? written * frames_left / frames_joined : 0;
    check_free_space(written + 2 * rest);
}

void VideoRecorder::finish() {
    if (failed_ || finished_) return;
    try {
        if (segment_open_) close_segment();
        end_status_line();
        if (isatty(STDERR_FILENO)) print_message("recording " + target_.file() + ": encoding the last segments...");
        encode_and_join();
        target_.publish();
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
    finished_ = true;
    drop();
}

void VideoRecorder::encode_and_join() {
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i].encoder > 0) wait_for_encoder(i);
    if (segments_.empty()) throw std::runtime_error("cannot record: no frame was shown");
    const bool with_sound = sound_format_.rate > 0;
    if (with_sound) {
        pad_sound_to_video();
        close_file(sound_input_);
        const pid_t encoder = sound_encoder_;
        sound_encoder_ = 0;
        if (!wait_for_ffmpeg(encoder)) throw std::runtime_error(encoder_failure("ffmpeg failed to encode the sound"));
    }
    // The joined file takes about as much as its parts.
    const std::uint64_t needed = file_size(video_) + (with_sound ? file_size(sound_) : 0);
    check_free_space(needed);

    std::vector<std::string> arguments = {"-nostdin",
                                          "-loglevel",
                                          "error",
                                          "-f",
                                          "h264",
                                          "-framerate",
                                          std::to_string(frames_per_second_),
                                          "-i",
                                          ffmpeg_file_argument(0)};
    std::vector<int> files = {video_};
    if (with_sound) {
        arguments.insert(arguments.end(), {"-i", ffmpeg_file_argument(1), "-map", "0:v", "-map", "1:a"});
        files.push_back(sound_);
    }
    arguments.insert(arguments.end(), {"-c", "copy"});
    // The MP4's video counts time in its frames, so every frame lasts exactly one.
    if (!target_.lossless())
        arguments.insert(arguments.end(), {"-video_track_timescale", std::to_string(frames_per_second_),
                                           "-movie_timescale", MOVIE_TIMESCALE, "-movflags", "+faststart"});
    arguments.insert(arguments.end(),
                     {"-f", container_of(target_.kind()).format, "-y", ffmpeg_file_argument(files.size())});
    files.push_back(target_.descriptor());
    if (!wait_for_ffmpeg(start_ffmpeg(arguments, files, -1, log_))) {
        check_free_space(needed);
        throw std::runtime_error(encoder_failure("ffmpeg failed to join the video"));
    }
}

}  // namespace pc
