// Without a window system the window cannot open: the backend says so in one line that names the
// way out. Sound needs no display.
#include "platform/audio.h"
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// With no driver named, SDL would fall back on one that draws nowhere; with one named, that one
// fails. Either way the graphics phase cannot begin, and the program hears why.
TEST(WindowBackendWithoutDisplay, SaysInOneLineWhatToUseInstead) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const char* driver : {"", "x11"}) {
        if (*driver)
            ::setenv("SDL_VIDEODRIVER", driver, 1);
        else
            ::unsetenv("SDL_VIDEODRIVER");
        pc::start_machine({});
        try {
            pc::open_display();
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

TEST(WindowBackendWithoutDisplay, PlaysSoundAllTheSame) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    pc::start_machine({});
    EXPECT_TRUE(pc::open_audio({22050, 1, 8}, [](std::uint8_t* out, std::size_t frames) {
        std::fill(out, out + frames, std::uint8_t{0x80});
    }));
    pc::stop_machine();
}

}  // namespace
