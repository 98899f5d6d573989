// The video recorder: raw segments, side-by-side encoders, the sound encoder and the final join.
#include "platform/headless/video_recorder.h"

#include "platform/display.h"
#include "platform/scaled_picture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

// Turns a run's frames and sound into one video file through ffmpeg child processes. Frames are
// rendered, packed to RGB bytes and appended to a raw segment; a full segment goes to an encoder
// of its own while the next one fills. Sound flows through a pipe into a separate encoder that
// works alongside. finish() comes last: it waits for the children, joins the encoded segments in
// order with the sound and renames the result into place. Destruction without it stops the
// children and deletes what they made.
extern char** environ;

namespace pc {
namespace {

constexpr std::uint32_t SEGMENT_FRAMES = 175;  // two and a half seconds a segment

// Segment k's raw frames (".rgb") or its encoded video (".mkv") among the parts.
std::filesystem::path segment_file(const std::filesystem::path& parts, std::size_t k, const char* extension) {
    return parts / ("segment-" + std::to_string(k) + extension);
}

// Tries each folder of PATH in turn. In "/usr/bin:/bin" the first pass ends at the colon, 8, and
// the second at the length, 13, because min turns "not found" into the end of the string; start is
// then 14 and the loop stops.
bool ffmpeg_installed() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/ffmpeg";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts ffmpeg with these arguments, its standard input from `input` (or /dev/null when -1);
// returns its process id.
pid_t spawn_ffmpeg(const std::vector<std::string>& arguments, int input = -1) {
    // The pointers borrow the text of `program` and `arguments`, so both must stay unchanged until
    // the spawn has returned.
    std::vector<char*> argv;
    std::string program = "ffmpeg";
    argv.push_back(program.data());
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0)
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, and `pid` counts only when
    // that is 0.
    const int error = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start ffmpeg");
    return pid;
}

// Waits for the child to end and reaps it, starting again when a signal interrupts the wait. Only
// a normal exit with status 0 counts; death by a signal is a failure. The id may be reused by the
// system afterwards, so it must not be signalled or waited for again.
bool succeeded(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every picture is scaled to 1280 x 960 (4:3) with sharp pixels: mode 0x13 pixels four columns
// wide and four or five rows high. A larger size costs the encoders more than it shows.
constexpr int VIDEO_WIDTH = 1280;
constexpr int VIDEO_HEIGHT = 960;

// One single-threaded encoder per core gets the most frames through: the fastest x264 preset
// gains little from threads of its own.
std::size_t encoders_at_once() {
    // hardware_concurrency may return 0 when the count is unknown, which becomes one encoder; 32
    // cores give the upper limit of 16.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(cores, 1, 16);
}

}  // namespace

VideoRecorder::VideoRecorder(std::string file) : file_(std::move(file)) {
    if (!ffmpeg_installed()) throw std::runtime_error("cannot record: ffmpeg is not installed (Debian package ffmpeg)");
    const std::filesystem::path target(file_);
    // The extension alone decides: anything but .mkv gets the MP4 settings.
    lossless_ = target.extension() == ".mkv";
    std::string hidden_name = target.filename().string();
    hidden_name.insert(0, 1, '.');
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // For run.mp4 this is .run.mp4.partial.mp4. It lies in the target's own folder so that the
    // last step can be a plain rename within one file system.
    partial_ = folder / (hidden_name + ".partial" + target.extension().string());
    // The raw segments are large and short-lived: keep them in memory-backed storage when there is some.
    const std::filesystem::path scratch = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : folder;
    std::string parts = (scratch / "recording-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `parts` holds the real folder name only after this
    // call.
    if (!mkdtemp(parts.data())) throw std::runtime_error("cannot record: cannot write in " + scratch.string());
    parts_ = parts;
}

// Each child is reaped before the parts are removed, so none is still writing into the folder
// while it is deleted. The results of the waits do not matter here.
VideoRecorder::~VideoRecorder() {
    if (finished_) return;
    if (segment_) std::fclose(segment_);
    if (sound_) std::fclose(sound_);
    if (sound_encoder_ > 0) {
        kill(sound_encoder_, SIGTERM);
        succeeded(sound_encoder_);
    }
    // Entries of 0 were already waited for. They must be skipped, since kill with 0 would signal
    // this program's own process group.
    for (pid_t pid : encoders_)
        if (pid > 0) {
            kill(pid, SIGTERM);
            succeeded(pid);
        }
    remove_parts();
}

std::filesystem::path VideoRecorder::sound_file() const { return parts_ / (lossless_ ? "sound.mka" : "sound.m4a"); }

// Errors are ignored because the destructor calls this too and must not throw. Once finished_ is
// set, the partial file has become the target and is left alone.
void VideoRecorder::remove_parts() {
    std::error_code ignored;
    std::filesystem::remove_all(parts_, ignored);
    if (!finished_) std::filesystem::remove(partial_, ignored);
}

void VideoRecorder::add_frame(const VgaState& state) {
    const DisplaySize size = display_size(state);
    // The first frame fixes the size for the whole recording. Raw segments have no headers, so
    // every frame must take the same number of bytes: after a 320 x 200 start, a 720 x 400 text
    // screen is scaled to 320 x 200.
    if (width_ == 0) {
        width_ = size.width;
        height_ = size.height;
    }
    picture_.resize(static_cast<std::size_t>(size.width * size.height));
    render_display(state, picture_);
    std::vector<std::uint32_t> fitted;
    const std::uint32_t* pixels = picture_.data();
    if (size.width != width_ || size.height != height_) {
        fitted.resize(static_cast<std::size_t>(width_ * height_));
        scale_nearest(picture_, size.width, size.height, fitted, width_, height_);
        pixels = fitted.data();
    }
    // Three bytes a pixel in the order R, G, B, as the encoder's rgb24 input expects: 0x00FF8000
    // becomes FF 80 00, and a 320 x 200 frame takes 192000 bytes.
    rgb_.resize(static_cast<std::size_t>(3 * width_ * height_));
    for (std::size_t i = 0; i < static_cast<std::size_t>(width_ * height_); ++i) {
        rgb_[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb_[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb_[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    // Opened only when a frame is there to write, so a run of exactly 350 frames makes two
    // segments and no empty third.
    if (!segment_) start_segment();
    if (std::fwrite(rgb_.data(), 1, rgb_.size(), segment_) != rgb_.size())
        throw std::runtime_error("cannot record: the disk is full");
    ++frames_;
    if (++segment_frames_ == SEGMENT_FRAMES) close_segment();
}

// The sound is encoded while the run goes on: it is piped into its own encoder as it is rendered.
void VideoRecorder::set_sound_format(const AudioFormat& format) {
    // While the sound encoder's pipe is open, a further format is ignored: the encoder was started
    // for the first one.
    if (sound_) return;
    sound_format_ = format;
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("cannot record: no pipe for the sound");
    const std::string sample_format = format.bits == 8 ? "u8" : "s16le";
    std::vector<std::string> arguments = {"-loglevel", "error",
                                          "-f",        sample_format,
                                          "-ar",       std::to_string(format.rate),
                                          "-ac",       std::to_string(format.channels),
                                          "-i",        "pipe:0"};
    if (lossless_)
        arguments.insert(arguments.end(), {"-c:a", "flac"});
    else
        arguments.insert(arguments.end(), {"-c:a", "aac", "-b:a", "192k"});
    arguments.insert(arguments.end(), {"-f", lossless_ ? "matroska" : "mp4", "-y", sound_file().string()});
    // Without close-on-exec, the encoders started later would inherit the write end, and the sound
    // encoder would not see the end of its input while one of them lived.
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    sound_encoder_ = spawn_ffmpeg(arguments, fds[0]);
    // The child has its own copy as standard input; this one is no longer needed.
    close(fds[0]);
    sound_ = fdopen(fds[1], "wb");
}

// Sound that comes before a format is set is dropped. Writes are buffered, so a stopped encoder
// may show only in a later call.
void VideoRecorder::add_sound(const std::uint8_t* bytes, std::size_t size) {
    if (sound_ && std::fwrite(bytes, 1, size, sound_) != size)
        throw std::runtime_error("cannot record: the sound encoder stopped");
}

// The number of closed segments is the index of the new one; close_segment works out the same name
// from it, as segments_ grows only there.
void VideoRecorder::start_segment() {
    const std::filesystem::path raw = segment_file(parts_, segments_.size(), ".rgb");
    segment_ = std::fopen(raw.c_str(), "wb");
    if (!segment_) throw std::runtime_error("cannot record: cannot write " + raw.string());
    segment_frames_ = 0;
}

void VideoRecorder::close_segment() {
    std::fclose(segment_);
    segment_ = nullptr;
    const std::size_t index = segments_.size();
    const std::filesystem::path raw = segment_file(parts_, index, ".rgb");
    const std::filesystem::path encoded = segment_file(parts_, index, ".mkv");
    segments_.push_back(encoded);
    // Keep a few encoders busy at once; wait for the oldest when all are.
    const std::size_t running =
        static_cast<std::size_t>(std::count_if(encoders_.begin(), encoders_.end(), [](pid_t p) { return p > 0; }));
    // An entry counts as running until it has been waited for, even if its process has already
    // ended. With four allowed, the fifth segment first waits for the oldest, which also limits
    // how many raw files pile up when encoding is slower than the run.
    if (running >= encoders_at_once())
        for (std::size_t i = 0; i < encoders_.size(); ++i)
            if (encoders_[i] > 0) {
                wait_for_encoder(i);
                break;
            }
    // Raw frames do not describe themselves, so pixel format, size and rate must stand before the
    // input they belong to.
    std::vector<std::string> arguments = {
        "-nostdin",   "-loglevel",   "error",
        "-f",         "rawvideo",    "-pix_fmt",
        "rgb24",      "-video_size", std::to_string(width_) + "x" + std::to_string(height_),
        "-framerate", "70",          "-i",
        raw.string(), "-threads",    "1"};
    if (lossless_) {
        // Every pixel as it was, at the native size, shown at 4:3 through the pixel aspect.
        arguments.insert(arguments.end(), {"-vf", width_ == 320 ? "setsar=6/5" : "setsar=20/27", "-c:v", "libx264rgb",
                                           "-preset", "ultrafast", "-qp", "0"});
    } else {
        arguments.insert(
            arguments.end(),
            {"-vf", "scale=" + std::to_string(VIDEO_WIDTH) + ":" + std::to_string(VIDEO_HEIGHT) + ":flags=neighbor",
             "-c:v", "libx264", "-preset", "ultrafast", "-crf", "20", "-pix_fmt", "yuv420p"});
    }
    arguments.insert(arguments.end(), {"-y", encoded.string()});
    encoders_.push_back(spawn_ffmpeg(arguments));
}

// The entry is cleared before the wait, so that if this throws, the destructor does not signal or
// wait for a reaped process. The raw file goes whether or not the encoding worked.
void VideoRecorder::wait_for_encoder(std::size_t index) {
    const pid_t pid = encoders_[index];
    encoders_[index] = 0;
    const bool ok = succeeded(pid);
    std::error_code ignored;
    std::filesystem::remove(segment_file(parts_, index, ".rgb"), ignored);
    if (!ok) throw std::runtime_error("cannot record: ffmpeg failed to encode the video");
}

// A throw at any step leaves finished_ false, and the destructor then removes the parts and the
// partial file.
void VideoRecorder::finish() {
    // The last segment is usually shorter than 175 frames and is encoded like the others.
    if (segment_) close_segment();
    for (std::size_t i = 0; i < encoders_.size(); ++i)
        if (encoders_[i] > 0) wait_for_encoder(i);
    if (segments_.empty()) throw std::runtime_error("cannot record: no frame was shown");
    if (sound_) {
        // Closing the pipe flushes the buffered sound and tells the encoder that its input has
        // ended; waiting for it before this would never return.
        std::fclose(sound_);
        sound_ = nullptr;
        const pid_t encoder = sound_encoder_;
        sound_encoder_ = 0;
        if (!succeeded(encoder)) throw std::runtime_error("cannot record: ffmpeg failed to encode the sound");
    }
    const std::filesystem::path list = parts_ / "segments.txt";
    {
        std::FILE* out = std::fopen(list.c_str(), "w");
        if (!out) throw std::runtime_error("cannot record: cannot write " + list.string());
        // ffmpeg looks up relative names beside the list file, so the bare file names are enough.
        // Their order here is the playing order.
        for (const auto& segment : segments_) std::fprintf(out, "file '%s'\n", segment.filename().c_str());
        std::fclose(out);
    }
    const std::string container = lossless_ ? "matroska" : "mp4";
    std::vector<std::string> arguments = {"-nostdin", "-loglevel", "error", "-f",         "concat",
                                          "-safe",    "0",         "-i",    list.string()};
    // The rate stays 0 when no sound format was ever set; the video is then joined without a sound
    // track.
    if (sound_format_.rate > 0)
        arguments.insert(arguments.end(), {"-i", sound_file().string(), "-map", "0:v", "-map", "1:a"});
    // The segments share one set of encoder settings, so their streams are joined without encoding
    // them again.
    arguments.insert(arguments.end(), {"-c", "copy"});
    if (!lossless_) arguments.insert(arguments.end(), {"-movflags", "+faststart"});
    arguments.insert(arguments.end(), {"-f", container, "-y", partial_.string()});
    if (!succeeded(spawn_ffmpeg(arguments))) throw std::runtime_error("cannot record: ffmpeg failed to join the video");
    // Replaces an earlier file of that name in one step, and only after the join has succeeded.
    std::filesystem::rename(partial_, file_);
    // Set before remove_parts, which reads it, and it leaves the destructor nothing to do.
    finished_ = true;
    remove_parts();
}

}  // namespace pc
