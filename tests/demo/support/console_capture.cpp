// Standard input fed from a string through a pipe, standard output captured in a temporary file.
#include "tests/demo/support/console_capture.h"

#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>

// Points descriptors 0 and 1 at a pipe and a temporary file for the object's lifetime; the
// destructor restores them from the saved duplicates and deletes the file. The whole input is
// written before anything reads it, so it has to fit the pipe's buffer.
ConsoleCapture::ConsoleCapture(const std::string& input)
    : saved_stdin_(dup(STDIN_FILENO)), saved_stdout_(dup(STDOUT_FILENO)) {
    int fds[2];
    if (pipe(fds) != 0) return;
    (void)!write(fds[1], input.data(), input.size());
    // With no write end left open, a reader meets end of file after the last byte instead of
    // waiting.
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    char name[] = "/tmp/console_capture_XXXXXX";
    const int out = mkstemp(name);
    output_file_ = name;
    // Text buffered before the capture must leave now, or it would end up in the file.
    std::fflush(stdout);
    dup2(out, STDOUT_FILENO);
    close(out);
}

ConsoleCapture::~ConsoleCapture() {
    std::fflush(stdout);
    dup2(saved_stdin_, STDIN_FILENO);
    dup2(saved_stdout_, STDOUT_FILENO);
    close(saved_stdin_);
    close(saved_stdout_);
    unlink(output_file_.c_str());
}

std::string ConsoleCapture::output() {
    std::fflush(stdout);
    std::ifstream file(output_file_, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
