// Where the window's F12 screenshots go. Started from a terminal, into the current folder, as a
// user there expects; started from the desktop's menu (no terminal: the current folder is then
// the home folder, or one that cannot be written), into a Glasswander folder in the desktop's
// pictures folder.
#pragma once

#include <filesystem>

namespace pc {

// The desktop's pictures folder as `xdg-user-dir PICTURES` names it: XDG_PICTURES_DIR from
// user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else from the environment, else the home
// folder.
std::filesystem::path desktop_pictures_folder();

// True when standard input, output or error is a terminal.
bool started_from_terminal();

// The current folder when `use_current_folder`, else the pictures folder's Glasswander folder.
std::filesystem::path screenshot_folder(bool use_current_folder);

// Whether the shots of this run go to the current folder: started from a terminal, and the folder
// can be written.
bool shots_in_current_folder();

}  // namespace pc
