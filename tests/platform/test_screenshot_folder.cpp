// Where F12 shots go when they leave the current folder: the desktop's pictures folder, read as
// xdg-user-dir reads it.
#include "platform/sdl/screenshot_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// For every case a scratch home and config folder are built, the environment is pointed at them,
// and desktop_pictures_folder must give the expected path. screenshot_folder(false) must then add
// Glasswander to that path, while screenshot_folder(true) must give the current folder.
// Environment variables belong to the whole process, so each case sets or unsets all three.
struct Case {
    const char* name;
    const char* user_dirs;          // user-dirs.dirs's text; null: no such file
    bool in_config_home;            // the file in $XDG_CONFIG_HOME instead of ~/.config
    const char* environment_value;  // XDG_PICTURES_DIR in the environment; null: unset
    const char* expected;           // "~" stands for the home folder
};

TEST(ScreenshotFolder, PicturesFolderAsXdgUserDirNamesIt) {
    // clang-format off
    const Case cases[] = {
        {"nothing set: the home folder", nullptr, false, nullptr, "~"},
        {"under the home folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", false, nullptr, "~/Pictures"},
        {"an absolute folder", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/pictures\"\n", false, nullptr,
         "/srv/pictures"},
        {"a comment is no setting", "#XDG_PICTURES_DIR=\"/nowhere\"\n", false, nullptr, "~"},
        {"the config home's file", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, nullptr, "~/Bilder"},
        {"the environment without a file", nullptr, false, "/from/environment", "/from/environment"},
        {"the file over the environment", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", false, "/from/environment",
         "~/Images"},
    };
    // clang-format on
    const fs::path root = fs::temp_directory_path() / ("screenshot-folder-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's user-dirs.dirs, which could otherwise answer for a case that
        // has no file.
        fs::remove_all(root);
        const fs::path home = root / "home", config = root / "config";
        // Both folders are made in every case because ofstream creates a file but not its parent
        // folder.
        fs::create_directories(home / ".config");
        fs::create_directories(config);
        ::setenv("HOME", home.c_str(), 1);
        // Unsetting matters too: a value from the tester's own session would hide the ~/.config
        // file.
        if (c.in_config_home)
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        if (c.environment_value)
            ::setenv("XDG_PICTURES_DIR", c.environment_value, 1);
        else
            ::unsetenv("XDG_PICTURES_DIR");
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the lookup.
        if (c.user_dirs)
            std::ofstream((c.in_config_home ? config : home / ".config") / "user-dirs.dirs") << c.user_dirs;
        // Adding 1 skips the tilde: "~/Pictures" becomes home plus "/Pictures", and "~" alone
        // becomes home.
        const std::string expected = c.expected[0] == '~' ? home.string() + (c.expected + 1) : c.expected;
        EXPECT_EQ(pc::desktop_pictures_folder(), fs::path(expected));
        EXPECT_EQ(pc::screenshot_folder(false), fs::path(expected) / "Glasswander");
    }
    fs::remove_all(root);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_PICTURES_DIR");
    // Checked with the scratch folders gone and both XDG variables unset, as the current folder
    // depends on neither.
    EXPECT_EQ(pc::screenshot_folder(true), fs::current_path());
}

}  // namespace
