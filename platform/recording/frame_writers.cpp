// The frame writers: a small pool of job slots, each holding a copy of a frame's state.
#include "platform/recording/frame_writers.h"

#include "platform/display.h"
#include "platform/fatal_signals.h"
#include "platform/nearest_scaling.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pc {
namespace {

// Frames pass from the caller to worker threads through a fixed set of job slots. write() takes a
// free slot, copies the state into it and queues its index; a worker renders, scales if needed,
// writes the bytes and frees the slot. One mutex guards both index lists, the stop flag and the
// first error, which surfaces in a later write() or wait_all().
constexpr std::size_t SLOTS_PER_THREAD = 4;

}  // namespace

FrameWriters::FrameWriters(std::size_t threads, int width, int height)
    : width_(width), height_(height), jobs_(threads * SLOTS_PER_THREAD) {
    for (std::size_t i = 0; i < jobs_.size(); ++i) free_.push_back(i);
    // The threads block the fatal signals: their handler runs in the program's thread.
    const FatalSignalsHeld held;
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

// Workers leave only once the queue is empty, so frames already queued are still processed before
// the joins return.
FrameWriters::~FrameWriters() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    job_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void FrameWriters::write(const VgaState& state, int fd, std::uint32_t index) {
    std::size_t slot;
    {
        std::unique_lock lock(mutex_);
        // With every slot taken the caller blocks here, which bounds the memory held in copied
        // states.
        job_done_.wait(lock, [this] { return !free_.empty(); });
        if (!error_.empty()) throw std::runtime_error(error_);
        slot = free_.back();
        free_.pop_back();
    }
    // The slot is now in neither list, so this thread alone uses it and the large copy needs no
    // lock.
    Job& job = jobs_[slot];
    job.state = state;
    job.fd = fd;
    job.index = index;
    {
        const std::lock_guard lock(mutex_);
        ready_.push_back(slot);
    }
    job_ready_.notify_one();
}

// All slots free means nothing is queued or being written. Descriptors are stored, not duplicated,
// so each must stay open until then.
void FrameWriters::wait_all() {
    std::unique_lock lock(mutex_);
    job_done_.wait(lock, [this] { return free_.size() == jobs_.size(); });
    if (!error_.empty()) throw std::runtime_error(error_);
}

void FrameWriters::work() {
    std::vector<std::uint32_t> picture, fitted;
    std::vector<std::uint8_t> rgb(frame_bytes());
    for (;;) {
        std::size_t slot;
        {
            std::unique_lock lock(mutex_);
            job_ready_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
            if (ready_.empty()) return;
            slot = ready_.front();
            ready_.pop_front();
        }
        convert_and_write(jobs_[slot], picture, fitted, rgb);
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(slot);
        }
        // write() and wait_all() wait on this condition for different things; waking just one
        // could pick a waiter that cannot go on yet.
        job_done_.notify_all();
    }
}

void FrameWriters::convert_and_write(const Job& job, std::vector<std::uint32_t>& picture,
                                     std::vector<std::uint32_t>& fitted, std::vector<std::uint8_t>& rgb) {
    const DisplaySize size = display_size(job.state);
    picture.resize(static_cast<std::size_t>(size.width * size.height));
    render_display(job.state, picture);
    const std::uint32_t* pixels = picture.data();
    if (size.width != width_ || size.height != height_) {
        fitted.resize(static_cast<std::size_t>(width_ * height_));
        scale_nearest(picture, size.width, size.height, fitted, width_, height_);
        pixels = fitted.data();
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(width_ * height_); ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
    }
    // Each frame has its own byte range, so workers may finish in any order: at 320 x 240 a frame
    // takes 230400 bytes and frame 2 starts at 460800.
    const off_t start = static_cast<off_t>(job.index) * static_cast<off_t>(rgb.size());
    std::size_t written = 0;
    while (written < rgb.size()) {
        const ssize_t got =
            pwrite(job.fd, rgb.data() + written, rgb.size() - written, start + static_cast<off_t>(written));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            const std::lock_guard lock(mutex_);
            if (error_.empty())
                error_ = std::string("cannot record: no memory left for the frames (") + std::strerror(errno) + ")";
            // The worker still frees the slot after a failure, so waiting callers wake and see the
            // error.
            return;
        }
        written += static_cast<std::size_t>(got);
    }
}

}  // namespace pc
