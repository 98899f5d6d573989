// Without a window system the window backend says so in one line that names the way out.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// With no driver named, SDL would fall back on one that draws nowhere; with one named, that one
// fails. Either way the program hears of it before it starts.
TEST(WindowBackendWithoutDisplay, SaysInOneLineWhatToUseInstead) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {"", "x11"}) {
        if (*driver)
            ::setenv("SDL_VIDEODRIVER", driver, 1);
        else
            ::unsetenv("SDL_VIDEODRIVER");
        try {
            pc::start_machine({});
            ADD_FAILURE() << "a window backend started without a display, driver '" << driver << "'";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("no display: ", 0), 0u) << message;
            EXPECT_NE(message.find("--headless"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        pc::stop_machine();
    }
}

}  // namespace
