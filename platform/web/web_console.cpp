// The console on the page: the programs' text goes to an 80 x 25 text screen drawn in the page's
// screen while the virtual PC's display is closed (and mirrored as plain text for the page), and
// keys come from the page, the answers given in the address first. A read waits for the browser.
#include "platform/console.h"

#include "platform/machine_internal.h"
#include "platform/web/text_console.h"
#include "platform/web/web_console.h"
#include "platform/web/web_screen.h"

#include <emscripten.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

extern "C" {
// The console's text, for the page's plain-text mirror of it.
void web_console_text(const char* text);
// The keys the console's reads take, for the page's touch buttons (empty: none).
void web_console_offer(const char* keys);
// Sleeps until a key is typed at the console or `milliseconds` have passed, whichever is first.
void web_console_wait(double milliseconds);
}

// Wakes a console waiting for a key.
EM_JS(void, web_console_wake, (), {
    if (Module.wakeConsole) Module.wakeConsole();
});

namespace pc {
namespace {

constexpr double MILLISECONDS_PER_REFRESH = 1000.0 / 70;
// The cursor changes every 8 refreshes: a waiting console draws itself again only then.
constexpr double MILLISECONDS_PER_BLINK = 8 * MILLISECONDS_PER_REFRESH;
constexpr int WIDTH = 720;
constexpr int HEIGHT = 400;

struct PageConsole {
    TextConsole screen;
    std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(WIDTH * HEIGHT);
    std::deque<int> typed;
    bool ended = false;
    bool quiet = false;  // a run that only looks through the show writes nothing
};

PageConsole& page_console() {
    static PageConsole console;
    return console;
}

std::uint32_t refresh_now() { return static_cast<std::uint32_t>(emscripten_get_now() / MILLISECONDS_PER_REFRESH); }

}  // namespace

void show_console() {
    if (display_is_open()) return;
    PageConsole& console = page_console();
    console.screen.render(refresh_now(), console.picture);
    show_on_page(console.picture, WIDTH, HEIGHT);
}

void console_type(int character) {
    PageConsole& console = page_console();
    if (character == CONSOLE_END_OF_INPUT)
        console.ended = true;
    else
        console.typed.push_back(character & 0xFF);
    web_console_wake();
}

int console_read_key() {
    PageConsole& console = page_console();
    while (console.typed.empty() && !console.ended) {
        show_console();  // the cursor blinks while the console waits
        const double now = emscripten_get_now();
        web_console_wait(MILLISECONDS_PER_BLINK - std::fmod(now, MILLISECONDS_PER_BLINK) + 1);
    }
    if (console.typed.empty()) return CONSOLE_END_OF_INPUT;
    const int key = console.typed.front();
    console.typed.pop_front();
    return key;
}

void console_offer_keys(std::string_view keys) { web_console_offer(std::string(keys).c_str()); }

// During the show the page's keys go to the virtual keyboard, never to the console; keys typed
// at the console before it and never read are thrown away when it ends, as a terminal's are.
void console_begin_show() {}

void console_end_show() { page_console().typed.clear(); }

void console_set_quiet(bool quiet) { page_console().quiet = quiet; }

void console_write(std::string_view text) {
    PageConsole& console = page_console();
    if (console.quiet) return;
    console.screen.write(text);
    web_console_text(console.screen.text().c_str());
    show_console();
}

}  // namespace pc

// The page's script hands typed keys and the printed lines of the C library's streams over here.
extern "C" {
EMSCRIPTEN_KEEPALIVE void web_console_type(int character) { pc::console_type(character); }
EMSCRIPTEN_KEEPALIVE void web_console_print(const char* text) { pc::console_write(text); }
}
