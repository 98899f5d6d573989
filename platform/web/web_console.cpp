// The console on the page: the programs' text goes to an 80 x 25 text screen drawn in the page's
// screen while the virtual PC's display is closed (only its first 40 columns, twice as large,
// where the text lies within them and the screen is narrow), mirrored as plain text for the page;
// keys come from the page, the answers given in the address first. A read waits for the browser.
#include "platform/console.h"

#include "platform/machine_internal.h"
#include "platform/web/console_columns.h"
#include "platform/web/text_console.h"
#include "platform/web/web_console.h"
#include "platform/web/web_screen.h"

#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

extern "C" {
// The console's text, for the page's plain-text mirror of it.
void web_console_text(const char* text);
// The keys the console's reads take, for the page's touch buttons (empty: none).
void web_console_offer(const char* keys);
// Sleeps until a key is typed at the console or the page's screen changes its size.
void web_console_wait();
}

// Wakes a console waiting for a key.
EM_JS(void, web_console_wake, (), {
    if (Module.wakeConsole) Module.wakeConsole();
});

namespace pc {
namespace {

constexpr double MILLISECONDS_PER_REFRESH = 1000.0 / 70;
// The cursor shows for 8 refreshes and hides for 8 (the text display's blink): these refresh
// counts draw it in each state.
constexpr double MILLISECONDS_PER_BLINK = 8 * MILLISECONDS_PER_REFRESH;
constexpr std::uint32_t CURSOR_SHOWN_REFRESH = 0;
constexpr std::uint32_t CURSOR_HIDDEN_REFRESH = 8;
constexpr int WIDTH = 720;
constexpr int HEIGHT = 400;
constexpr int CELL_WIDTH = WIDTH / TextConsole::COLUMNS;

struct PageConsole {
    TextConsole screen;
    std::vector<std::uint32_t> whole = std::vector<std::uint32_t>(WIDTH * HEIGHT);
    std::vector<std::uint32_t> picture;        // the columns shown
    std::vector<std::uint32_t> cursor_hidden;  // the same with the cursor hidden
    std::deque<int> typed;
    bool ended = false;
    bool quiet = false;  // a run that only looks through the show writes nothing
};

PageConsole& page_console() {
    static PageConsole console;
    return console;
}

std::uint32_t refresh_now() { return static_cast<std::uint32_t>(emscripten_get_now() / MILLISECONDS_PER_REFRESH); }

// The console's first `columns` columns with the cursor as at `refresh`, into `out`.
void render_columns(PageConsole& console, std::uint32_t refresh, int columns, std::vector<std::uint32_t>& out) {
    console.screen.render(refresh, console.whole);
    const int width = columns * CELL_WIDTH;
    out.resize(static_cast<std::size_t>(width * HEIGHT));
    for (int y = 0; y < HEIGHT; ++y) std::copy_n(console.whole.begin() + y * WIDTH, width, out.begin() + y * width);
}

// The console's picture, as wide as its text lets the letters take the screen's width.
PagePicture console_picture(PageConsole& console, std::uint32_t refresh, std::vector<std::uint32_t>& out) {
    const PageScreenSize screen = page_screen_size();
    const int columns = console_columns_shown(console.screen.columns_used(), screen.width, screen.height);
    render_columns(console, refresh, columns, out);
    return {out, columns * CELL_WIDTH, HEIGHT, columns, 60};
}

}  // namespace

void show_console() {
    if (display_is_open()) return;
    PageConsole& console = page_console();
    show_on_page(console_picture(console, refresh_now(), console.picture));
}

// A console waiting for a key: the page blinks its cursor, and the program sleeps until the key.
void show_waiting_console() {
    if (display_is_open()) return;
    PageConsole& console = page_console();
    const PagePicture shown = console_picture(console, CURSOR_SHOWN_REFRESH, console.picture);
    render_columns(console, CURSOR_HIDDEN_REFRESH, shown.shape_width, console.cursor_hidden);
    show_blinking_on_page(shown, console.cursor_hidden, MILLISECONDS_PER_BLINK);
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
        show_waiting_console();  // drawn again after a change of the screen's size
        web_console_wait();
    }
    stop_blinking_on_page();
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
