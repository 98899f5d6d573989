// Running ffmpeg for the recorder. Each process gets the files it works on as descriptors 3, 4, ...
// (named in its arguments as file:/proc/self/fd/N, so that no name of ours is ever read as an
// ffmpeg protocol or option), its standard output on /dev/null and its messages in a log. It is
// tracked from its start to its end, so that a fatal signal never leaves it running.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace pc {

// The argument that names descriptor `number` of the child: number 0 is the first of `files`.
std::string ffmpeg_file_argument(std::size_t number);

// Throws std::runtime_error saying which package to install when no ffmpeg program is on the PATH.
void require_ffmpeg();

// Starts ffmpeg with `arguments`; its standard input is `input` (or /dev/null when -1), its
// standard error `log`. Throws std::runtime_error when it cannot be started.
pid_t start_ffmpeg(const std::vector<std::string>& arguments, const std::vector<int>& files, int input, int log);

// Waits for it to end; true when it succeeded.
bool wait_for_ffmpeg(pid_t pid);

// Waits until one of `pids` (processes started above, not yet waited for) has ended and returns
// it, still to be waited for. Should another child of this process end first, waits for the
// first of `pids` instead.
pid_t first_to_end(const std::vector<pid_t>& pids);

// The last line that ffmpeg processes wrote into `log`, as " (ffmpeg: ...)" to end a reason
// with; empty when they wrote nothing.
std::string ffmpeg_last_words(int log);

// Kills it and waits for it.
void end_ffmpeg(pid_t pid);

}  // namespace pc
