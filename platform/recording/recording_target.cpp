// Checking the target of a recording, its partial file, and its naming without replacing.
#include "platform/recording/recording_target.h"

#include "platform/recording/recording_cleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace pc {
namespace {

// Claims a place for a recording before anything is rendered and gives the file its name only at
// the end. The constructor checks the name and the folder, then leaves fd_ open on the partial
// file. named_partial_ tells which of two kinds that is, and both publish and the destructor act
// on it. Until publish succeeds, the destructor drops the partial file.
[[noreturn]] void refuse(const std::string& file, const std::string& reason) {
    throw std::runtime_error("cannot record into " + file + ": " + reason);
}

bool exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

RecordingTarget::RecordingTarget(std::string file) : file_(std::move(file)) {
    const std::filesystem::path target(file_);
    const std::optional<RecordingKind> kind = recording_kind(file_);
    if (!kind) refuse(file_, "the name must end in .mp4, .mkv (lossless video), .flac, .wav or .ogg (the sound alone)");
    kind_ = *kind;

    struct stat status;
    // lstat looks at the name itself, so even a symbolic link that leads nowhere counts as taken.
    if (lstat(file_.c_str(), &status) == 0)
        refuse(file_, S_ISDIR(status.st_mode) ? "it is a folder" : "it exists already (a recording replaces nothing)");
    // A bare name such as show.mp4 has an empty parent path, which stands for the current folder.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) refuse(file_, "there is no folder " + folder);

    // Opening the partial file is the test that the folder takes a new file: permission bits,
    // a read-only mount, a full disk all answer here.
    fd_ = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    // These errors can mean that unnamed files are not supported here. Others, such as EACCES or
    // ENOSPC, go straight to the refusal below with errno untouched.
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT || errno == EINVAL)) {
        std::string hidden_name = target.filename().string();
        hidden_name.insert(0, 1, '.');
        // For out/show.mp4 the template is out/.show.mp4.XXXXXX; mkostemp overwrites the X's in
        // place, so `partial` then holds the real name.
        std::string partial = (std::filesystem::path(folder) / (hidden_name + ".XXXXXX")).string();
        fd_ = mkostemp(partial.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            named_partial_ = partial;
            // Unlike an unnamed file, this one would outlive a process killed by a signal.
            track_partial_file(named_partial_.c_str());
        }
    }
    if (fd_ < 0) refuse(file_, "cannot write in " + folder + " (" + std::strerror(errno) + ")");
}

RecordingTarget::~RecordingTarget() {
    if (!named_partial_.empty() && !published_) {
        track_partial_file(nullptr);
        unlink(named_partial_.c_str());
    }
    if (fd_ >= 0) close(fd_);
}

std::uint64_t RecordingTarget::free_space() const {
    struct statvfs space;
    // An unknown amount counts as unlimited, so that a failed query does not stop a recording.
    if (fstatvfs(fd_, &space) != 0) return UINT64_MAX;
    return static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
}

int RecordingTarget::scratch_file() const {
    const std::filesystem::path target(file_);
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == ENOENT || errno == EINVAL)) {
        // No unnamed files here: a hidden named one, unnamed again at once.
        std::string hidden_name = target.filename().string();
        hidden_name.insert(0, 1, '.');
        std::string hidden = (std::filesystem::path(folder) / (hidden_name + ".part.XXXXXX")).string();
        fd = mkostemp(hidden.data(), O_CLOEXEC);
        if (fd >= 0) unlink(hidden.c_str());
    }
    if (fd < 0) refuse(file_, "cannot write in " + folder + " (" + std::strerror(errno) + ")");
    return fd;
}

void RecordingTarget::publish() {
    int result;
    if (named_partial_.empty()) {
        // Linking through /proc with AT_SYMLINK_FOLLOW names the open file itself, and linkat
        // fails with EEXIST rather than replace a file.
        const std::string link = "/proc/self/fd/" + std::to_string(fd_);
        result = linkat(AT_FDCWD, link.c_str(), AT_FDCWD, file_.c_str(), AT_SYMLINK_FOLLOW);
    } else {
        result = renameat2(AT_FDCWD, named_partial_.c_str(), AT_FDCWD, file_.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: look once more, then rename.
            if (exists(file_)) {
                // `result` still holds the failure; errno is set by hand so that the check below
                // reports a taken name.
                errno = EEXIST;
            } else {
                result = std::rename(named_partial_.c_str(), file_.c_str());
            }
        }
    }
    if (result != 0) {
        if (errno == EEXIST) refuse(file_, "the name was taken while recording; it was left as it is");
        refuse(file_, std::strerror(errno));
    }
    published_ = true;
    // The partial name is gone after the rename, so a later signal has nothing to remove.
    if (!named_partial_.empty()) track_partial_file(nullptr);
}

}  // namespace pc
