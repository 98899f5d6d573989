// user-dirs.dirs holds shell assignments, one a line: XDG_PICTURES_DIR="$HOME/Pictures", the value
// an absolute path or one that starts with $HOME; lines starting with # are comments.
#include "platform/sdl/screenshot_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace pc {
namespace {

constexpr const char* SHOT_FOLDER = "Glasswander";

std::filesystem::path home_folder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path("/");
}

// XDG_PICTURES_DIR's value in user-dirs.dirs, $HOME replaced; empty where it is not set there.
std::string pictures_in_user_dirs() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::filesystem::path folder = config && *config ? std::filesystem::path(config) : home_folder() / ".config";
    std::ifstream dirs(folder / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string value;
    for (std::string line; std::getline(dirs, line);) {
        if (line.rfind(key, 0) != 0) continue;
        const std::size_t end = line.rfind('"');
        if (end <= key.size()) continue;
        value = line.substr(key.size(), end - key.size());
    }
    const std::string home = "$HOME";
    if (value.rfind(home, 0) == 0) value = home_folder().string() + value.substr(home.size());
    return value;
}

}  // namespace

std::filesystem::path desktop_pictures_folder() {
    std::string folder = pictures_in_user_dirs();
    if (folder.empty())
        if (const char* set = std::getenv("XDG_PICTURES_DIR")) folder = set;
    return folder.empty() ? home_folder() : std::filesystem::path(folder);
}

bool started_from_terminal() { return ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO); }

std::filesystem::path screenshot_folder(bool use_current_folder) {
    std::error_code error;
    if (use_current_folder) return std::filesystem::current_path(error);
    return desktop_pictures_folder() / SHOT_FOLDER;
}

bool shots_in_current_folder() { return started_from_terminal() && ::access(".", W_OK) == 0; }

}  // namespace pc
