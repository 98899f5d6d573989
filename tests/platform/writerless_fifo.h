// Test support: a FIFO that nobody writes to, as a data file that holds a plain open() for good.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

// Makes the FIFO `fifo` and runs `reading` on it; true when it came back by itself. A reader
// stuck in open() is freed after a few seconds by opening the writing end once, so that a test
// of the fault fails instead of hanging.
inline bool returns_without_a_writer(const std::filesystem::path& fifo, const std::function<void()>& reading) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) return false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false, freed = false;
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (finished.wait_for(lock, std::chrono::seconds(3), [&] { return done; })) return;
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        freed = true;
    });
    try {
        reading();
    } catch (...) {
    }
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_one();
    guard.join();
    return !freed;
}
