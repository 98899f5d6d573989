// A few threads that turn the frames of a recording into raw RGB pictures at their place in a
// segment file: the rendering, any scaling and the conversion leave the program's own thread,
// which only copies the frame's state.
#pragma once

#include "platform/vga.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pc {

class FrameWriters {
public:
    // Every picture is written at width x height (nearest-neighbour scaled when it differs).
    FrameWriters(std::size_t threads, int width, int height);
    ~FrameWriters();
    FrameWriters(const FrameWriters&) = delete;
    FrameWriters& operator=(const FrameWriters&) = delete;

    std::size_t frame_bytes() const { return static_cast<std::size_t>(3 * width_ * height_); }
    // Writes the picture of `state` as frame `index` of the file `fd`.
    void write(const VgaState& state, int fd, std::uint32_t index);
    // Waits until every frame handed over is written; throws std::runtime_error if one was not.
    void wait_all();

private:
    struct Job {
        VgaState state;
        int fd = -1;
        std::uint32_t index = 0;
    };
    void work();
    void convert_and_write(const Job& job, std::vector<std::uint32_t>& picture, std::vector<std::uint32_t>& fitted,
                           std::vector<std::uint8_t>& rgb);

    int width_, height_;
    std::vector<Job> jobs_;
    std::vector<std::size_t> free_;  // indices into jobs_
    std::deque<std::size_t> ready_;
    std::mutex mutex_;
    std::condition_variable job_ready_, job_done_;
    bool stopping_ = false;
    std::string error_;
    std::vector<std::thread> threads_;
};

}  // namespace pc
