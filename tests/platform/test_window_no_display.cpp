// Without a window system the window backend says so in one line that names the way out.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

TEST(WindowBackendWithoutDisplay, SaysInOneLineWhatToUseInstead) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    try {
        pc::start_machine({});
        FAIL() << "a window backend started without a display";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("no display: ", 0), 0u) << message;
        EXPECT_NE(message.find("--headless"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    pc::stop_machine();
}

}  // namespace
