// Starting a program under test as a child process, set up the way each test needs: its working
// folder, where its standard input and output go (files, or a terminal that becomes its
// controlling terminal), its environment, and anything else it must inherit.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ChildSetup {
    std::filesystem::path folder{};  // the working folder; empty: the test's own
    int terminal = -1;               // a pseudo-terminal's slave side, or -1
    // Files opened in the working folder for standard input, output and error when there is no
    // terminal; empty: the test's own.
    std::string input{}, output{}, errors{};
    std::vector<std::pair<std::string, std::string>> environment{};  // variables set for the child
    std::function<void()> before_exec{};                             // signals, limits, process group
};

// In a new child: a session of its own with `terminal` as its controlling terminal and as its
// standard input, output and error.
inline void attach_terminal(int terminal) {
    setsid();
    ioctl(terminal, TIOCSCTTY, 0);
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(terminal, descriptor);
}

// Starts arguments[0] with these arguments; the child's process id, or -1. The child keeps no
// descriptor of the test's but its standard three; 127 is its exit status when it cannot start.
inline pid_t start_child(const std::vector<std::string>& arguments, const ChildSetup& setup = {}) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(127);
    if (setup.terminal >= 0) attach_terminal(setup.terminal);
    const auto redirect = [](const std::string& file, int flags, int descriptor) {
        if (file.empty()) return true;
        const int opened = open(file.c_str(), flags, 0644);
        return opened >= 0 && dup2(opened, descriptor) >= 0;
    };
    if (setup.terminal < 0 && !(redirect(setup.input, O_RDONLY, STDIN_FILENO) &&
                                redirect(setup.output, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO) &&
                                redirect(setup.errors, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO)))
        _exit(127);
    closefrom(STDERR_FILENO + 1);
    for (const auto& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
    if (setup.before_exec) setup.before_exec();
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}
