// The scene timeline: pictures with wipes and a flash, the credits, the module change, the
// effect scenes in their order, the closing text with its fade, the final hold.
#include "demo/control/timeline.h"

#include "demo/data/credits_mask.h"
#include "demo/data/cue_sheet.h"
#include "demo/effects/bouncing_lens.h"
#include "demo/effects/dot_logo.h"
#include "demo/effects/greetings.h"
#include "demo/effects/mask_dissolves.h"
#include "demo/effects/plasma_credits.h"
#include "demo/effects/rotozoom.h"
#include "demo/effects/texture_tunnel.h"
#include "demo/music/player.h"
#include "demo/video/block_font.h"
#include "demo/video/data_files.h"
#include "demo/video/frame.h"
#include "demo/video/picture_archive.h"
#include "demo/video/quit.h"
#include "platform/pc.h"
#include "platform/seeking.h"

#include <cstdint>

namespace {

constexpr int WIPE_OUT_STEPS = 100;  // 2 rows a frame, from the top down
constexpr int WIPE_OUT_ROWS = 2;
constexpr int WIPE_IN_STEPS = 20;  // 10 rows a frame
constexpr int WIPE_IN_ROWS = 10;
constexpr std::uint8_t FLASH_COLOUR = 255;
constexpr unsigned VOLUME_AFTER_RAMP = 62;
constexpr std::uint8_t SILHOUETTE_COLOUR = 29;
static_assert(CLOSING_FADE_FRAMES == 63, "the fade steps the background from white (63) down to 1, a level a frame");

// Each credit line computes 40 rows of plasma from the first row of its band in the mask; the
// rows shown go to the Screen from row 75 down.
constexpr int CREDITS_BAND_ROWS = 40;
constexpr std::size_t CREDITS_SCREEN_ROW = 75;

void credit_line(const Palette& palette, std::size_t line, std::uint8_t end_order) {
    plasma_credits(palette, static_cast<std::uint16_t>(FRAME_WIDTH * CREDITS_BAND_FIRST_ROWS[line]), CREDITS_BAND_ROWS,
                   static_cast<std::uint16_t>(FRAME_WIDTH * CREDITS_SCREEN_ROW), end_order);
}

constexpr std::string_view FIRST_STEP = "start";
std::string_view current_step = FIRST_STEP;

void step(std::string_view name) { current_step = name; }

// The chapter of this number begins: its first frame is the refresh to come.
void chapter(std::size_t number) { pc::begin_chapter(CHAPTER_NAMES[number]); }
enum : std::size_t { TITLE, LAKE, TOWERS, CREDITS, TUNNEL, DISSOLVE, LENS, LOGO, ROTOZOOM, GREETINGS, CLOSING };

// The state that lasts for the whole run, as it stands when the program starts.
void start_afresh() {
    step(FIRST_STEP);
    back_buffer.fill(0);
    picture_buffer.storage.fill(0);
    reset_plasma_phases();
    reset_tunnel_quarter();
    reset_lens_path();
}

// Busy wait for the music, with the Escape test on every pass.
void wait_order(std::uint8_t order) {
    for (;;) {
        if (escape_pressed()) quit_demo();
        if (player_get_position().order >= order) return;
        pc::idle();
    }
}

void show_picture() {
    set_palette(0, 256, picture_buffer.palette());
    copy_frame(screen(), picture_buffer.image());
}

void draw_silhouette() {
    const Frame image = picture_buffer.image();
    const Frame shown = screen();
    for (std::size_t p = 0; p < FRAME_SIZE; ++p) shown[p] = image[p] != 0 ? SILHOUETTE_COLOUR : 0;
}

void first_pictures() {
    chapter(TITLE);
    step("picture_0");
    load_picture(RECORD_TITLE);
    show_picture();
    load_picture(RECORD_LAKESIDE);
    wait_order(CUE_SECOND_PICTURE.order);

    chapter(LAKE);
    step("wipe_out");
    for (int i = 0; i < WIPE_OUT_STEPS; ++i) {
        fill_rows(screen(), WIPE_OUT_ROWS * i, WIPE_OUT_ROWS, 0);
        wait_retrace();
    }
    fill_frame(screen(), 0);
    set_palette(0, 256, picture_buffer.palette());

    step("wipe_in");
    for (int i = 0; i < WIPE_IN_STEPS; ++i) {
        wait_retrace();
        copy_rows(screen(), picture_buffer.image(), WIPE_IN_ROWS * i, WIPE_IN_ROWS);
    }
    step("picture_1");
    load_picture(RECORD_TOWERS);
    wait_order(CUE_THIRD_PICTURE.order);

    chapter(TOWERS);
    step("flash");
    wait_retrace();
    fill_frame(screen(), FLASH_COLOUR);
    wait_retrace();
    show_picture();
    step("picture_2");
    wait_order(CUE_CREDITS.order);
}

void credits() {
    fill_frame(screen(), 0);
    chapter(CREDITS);
    step("plasma_credits_1");
    credit_line(PLASMA_PALETTE_1, 0, CUE_SECOND_CREDIT.order);
    step("plasma_credits_2");
    credit_line(PLASMA_PALETTE_2, 1, CUE_THIRD_CREDIT.order);
    step("plasma_credits_3");
    credit_line(PLASMA_PALETTE_3, 2, CUE_CREDITS_END.order);
}

// The pause, the second module, and its volume ramp: no Escape test in any of them.
void change_module() {
    step("pause");
    fill_frame(screen(), 0);
    for (int i = 0; i < PAUSE_BEFORE_MODULE_CHANGE; ++i) wait_retrace();
    step("module_change");
    if (!player_load_module(data_file_path(SECOND_MODULE).c_str())) quit_demo_sound_file_error();
    player_start(true);
    step("volume_ramp");
    for (unsigned volume = 0; volume <= VOLUME_AFTER_RAMP; ++volume) {
        wait_retrace();
        player_set_volume(volume);
    }
}

void effect_scenes() {
    chapter(TUNNEL);
    step("texture_tunnel");
    texture_tunnel();
    load_picture_image(RECORD_DISSOLVE_MASK);
    chapter(DISSOLVE);
    step("dissolve_clear");
    dissolve_clear();
    load_picture(RECORD_CHART);
    set_palette(0, 256, picture_buffer.palette());
    copy_frame(back_buffer, picture_buffer.image());
    load_picture_image(RECORD_DISSOLVE_MASK);
    step("dissolve_reveal");
    dissolve_reveal();
    chapter(LENS);
    step("bouncing_lens");
    bouncing_lens();

    fill_frame(screen(), 0);
    chapter(LOGO);
    step("dot_logo");
    dot_logo();

    chapter(ROTOZOOM);
    step("silhouette");
    fill_frame(screen(), 0);
    load_picture(RECORD_SILHOUETTE);
    draw_silhouette();
    step("rotozoom");
    rotozoom_scene();

    fill_frame(screen(), 0);
    fill_frame(back_buffer, 0);
    chapter(GREETINGS);
    step("greetings");
    greetings_scene();
}

void ending() {
    chapter(CLOSING);
    step("closing_text");
    fill_frame(screen(), 0);
    draw_text_block(screen(), static_cast<std::uint16_t>(FRAME_WIDTH * CLOSING_TEXT_ROW), CLOSING_TEXT,
                    static_cast<int>(CLOSING_TEXT.size() / LINE_CHARS));

    step("closing_fade");
    for (std::uint8_t level = CLOSING_FADE_FRAMES; level >= 1; --level) {
        set_colour(0, level, level, level);
        wait_retrace();
        player_set_volume(level);
    }
    step("final_hold");
    for (int i = 0; i < FINAL_HOLD_FRAMES; ++i) {
        wait_retrace();
        if (escape_pressed()) quit_demo();
    }
}

}  // namespace

void run_timeline() {
    start_afresh();
    first_pictures();
    credits();
    change_module();
    effect_scenes();
    ending();
    quit_demo();
}

std::string_view timeline_step() { return current_step; }
