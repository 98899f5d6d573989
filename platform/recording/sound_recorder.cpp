// The sound recorder: the run's PCM in memory, then the file written from it in one go, by our
// own WAVE writer or by ffmpeg.
#include "platform/recording/sound_recorder.h"

#include "platform/recording/ffmpeg_process.h"
#include "platform/recording/memory_file.h"
#include "platform/recording/recording_progress.h"
#include "platform/recording/wav_file.h"
#include "platform/status_line.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pc {
namespace {

// The target's name, once it is known that ffmpeg can be run where the format needs it.
std::string checked_for_ffmpeg(std::string file) {
    // This runs while target_'s argument is being built, so a missing ffmpeg is reported before
    // any partial file is made. A name of no known kind also differs from wav and passes through
    // here; RecordingTarget then refuses it.
    if (recording_kind(file) != RecordingKind::wav) require_ffmpeg();
    return file;
}

// A chapter's start as the Vorbis comments write it: HH:MM:SS.mmm.
std::string chapter_time(std::uint64_t frame, int rate) {
    // Rounds down to the millisecond: frame 3991050 at 44100 Hz gives 90500, written as
    // 00:01:30.500. The rate must not be 0, which finish checks before encoding.
    const std::uint64_t milliseconds = frame * 1000 / static_cast<std::uint64_t>(rate);
    char text[32];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu.%03llu",
                  static_cast<unsigned long long>(milliseconds / 3600000),
                  static_cast<unsigned long long>(milliseconds / 60000 % 60),
                  static_cast<unsigned long long>(milliseconds / 1000 % 60),
                  static_cast<unsigned long long>(milliseconds % 1000));
    return text;
}

}  // namespace

SoundRecorder::SoundRecorder(std::string file, SoundTags tags, std::uint32_t expected_frames)
    : target_(checked_for_ffmpeg(std::move(file))), tags_(std::move(tags)), expected_frames_(expected_frames) {
    // If this throws, the destructor below does not run, but target_ is complete by then and drops
    // its own partial file.
    sound_ = target_.scratch_file();
}

SoundRecorder::~SoundRecorder() {
    end_status_line();
    close_file(sound_);
}

void SoundRecorder::fail(const std::string& reason) {
    // Set before the throw, so that later calls to add_frame, add_sound and finish return at once
    // instead of using the closed descriptor.
    failed_ = true;
    end_status_line();
    close_file(sound_);
    throw std::runtime_error(reason);
}

void SoundRecorder::add_frame(const VgaState&) {
    if (failed_ || finished_) return;
    // The clock starts with the first frame, so the time spent setting up does not lower the speed
    // shown.
    if (frames_ == 0) started_ = std::chrono::steady_clock::now();
    if (++frames_ % PROGRESS_EVERY == 0) show_recording_progress(target_.file(), frames_, expected_frames_, started_);
}

void SoundRecorder::set_sound_format(const AudioFormat& format) {
    // A rate of 0 means not set yet. The first format stays, because the stored PCM carries no
    // mark of where a format would change.
    if (format_.rate == 0) format_ = format;
}

void SoundRecorder::add_sound(const std::uint8_t* bytes, std::size_t size) {
    if (failed_ || finished_) return;
    while (size > 0) {
        const ssize_t written = write(sound_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as ENOSPC.
        if (written <= 0)
            fail("cannot record into " + target_.file() + ": " +
                 (written < 0 && errno == ENOSPC ? std::string("the disk is full")
                                                 : std::strerror(written < 0 ? errno : ENOSPC)));
        // A write may take only part of the block: after 1000 of 4096 bytes the loop goes on with
        // the other 3096. sound_bytes_ therefore counts what is really in the file, even when a
        // later write fails.
        bytes += written;
        size -= static_cast<std::size_t>(written);
        sound_bytes_ += static_cast<std::uint64_t>(written);
    }
}

void SoundRecorder::mark_chapter(std::uint64_t frame, std::string_view name) {
    // A piece that starts where the last one did replaces it: nothing of that one was heard.
    if (!tags_.chapters.empty() && tags_.chapters.back().frame == frame) tags_.chapters.pop_back();
    // Only the last chapter is compared, so their order rests on the caller marking pieces in the
    // order they start.
    tags_.chapters.push_back({frame, std::string(name)});
}

void SoundRecorder::finish() {
    if (failed_ || finished_) return;
    end_status_line();
    try {
        // Checked before either writer runs: ffmpeg needs a real rate, and chapter_time divides by
        // it.
        if (format_.rate == 0 || sound_bytes_ == 0) throw std::runtime_error("cannot record: the run played no sound");
        if (target_.kind() == RecordingKind::wav) {
            // The size of a WAVE file is known beforehand, so a disk that is too small is refused
            // before writing. The message rounds up: 52300000 bytes needed reads as 53 MB.
            const std::uint64_t needed = wav_file_size(sound_bytes_, tags_);
            if (target_.free_space() < needed)
                throw std::runtime_error("cannot record into " + target_.file() + ": the disk is full (" +
                                         std::to_string(needed / 1000000 + 1) + " MB needed, " +
                                         std::to_string(target_.free_space() / 1000000) + " MB free)");
            try {
                write_wav(target_.descriptor(), format_, sound_, sound_bytes_, tags_);
            } catch (const std::runtime_error& error) {
                // Puts the target's name in front of the writer's own reason; the outer catch then
                // passes it on to fail.
                throw std::runtime_error("cannot record into " + target_.file() + ": " + error.what());
            }
        } else {
            encode_with_ffmpeg();
        }
        // Publishing stays inside the try, so a name taken meanwhile ends in fail like an encoding
        // error, and the unpublished partial file goes with target_.
        target_.publish();
    } catch (const std::runtime_error& error) {
        fail(error.what());
    }
    finished_ = true;
    close_file(sound_);
}

void SoundRecorder::encode_with_ffmpeg() {
    const bool flac = target_.kind() == RecordingKind::flac;
    // Raw PCM has no header, so its sample format, rate and channel count must stand before -i,
    // where ffmpeg applies them to the input.
    std::vector<std::string> arguments = {"-nostdin",
                                          "-loglevel",
                                          "error",
                                          "-f",
                                          format_.bits == 8 ? "u8" : "s16le",
                                          "-ar",
                                          std::to_string(format_.rate),
                                          "-ac",
                                          std::to_string(format_.channels),
                                          "-i",
                                          ffmpeg_file_argument(0),
                                          "-metadata",
                                          "title=" + tags_.title,
                                          "-metadata",
                                          "artist=" + tags_.artist};
    // Chapters as Vorbis comments, which FLAC and Ogg files both carry.
    for (std::size_t i = 0; i < tags_.chapters.size(); ++i) {
        char key[32];
        // Numbers start at 1: the first piece gives CHAPTER001=00:00:00.000 if it starts at frame
        // 0, and CHAPTER001NAME with its name.
        std::snprintf(key, sizeof key, "CHAPTER%03zu", i + 1);
        arguments.insert(arguments.end(),
                         {"-metadata", std::string(key) + "=" + chapter_time(tags_.chapters[i].frame, format_.rate),
                          "-metadata", std::string(key) + "NAME=" + tags_.chapters[i].name});
    }
    // FLAC keeps 8-bit sound in 16-bit words whose low byte it finds empty; Vorbis at quality 6
    // is about 190 kbit/s for the stereo card.
    if (flac) {
        arguments.insert(arguments.end(), {"-c:a", "flac"});
    } else {
        arguments.insert(arguments.end(), {"-c:a", "libvorbis", "-q:a", "6"});
    }
    // The muxer is named outright because the output is given as a descriptor, without the
    // target's extension. -y lets ffmpeg write to a file that exists already.
    arguments.insert(arguments.end(), {"-f", flac ? "flac" : "ogg", "-y", ffmpeg_file_argument(1)});
    const int log = memory_file("ffmpeg messages");
    bool encoded = false;
    try {
        // The order of the descriptors matches the file arguments above: 0 is the stored PCM, 1
        // the target's partial file.
        encoded = wait_for_ffmpeg(start_ffmpeg(arguments, {sound_, target_.descriptor()}, -1, log));
    } catch (...) {
        // `log` is a plain int with no owner, so it is closed by hand on this path as well as on
        // the normal one.
        close(log);
        throw;
    }
    const std::string said = ffmpeg_last_words(log);
    close(log);
    if (encoded) return;
    // Less room left than the raw PCM takes is read as a full disk; otherwise the error carries
    // ffmpeg's own last words.
    if (target_.free_space() < sound_bytes_)
        throw std::runtime_error("cannot record into " + target_.file() + ": the disk is full (" +
                                 std::to_string(target_.free_space() / 1000000) + " MB free)");
    throw std::runtime_error("cannot record: ffmpeg failed to encode the sound" + said);
}

}  // namespace pc
