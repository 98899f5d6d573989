// Test set-up for the text phase: standard input from a string (then closed, as a pipe ends),
// standard output captured.
#pragma once

#include <string>

class ConsoleCapture {
public:
    explicit ConsoleCapture(const std::string& input);
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything written to standard output so far.
    std::string output();

private:
    int saved_stdin_;
    int saved_stdout_;
    std::string output_file_;
};
