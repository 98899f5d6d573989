// The show's time syntax: read exactly, in whole numbers, so that a time names one frame.
#include "platform/show_time.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace pc {
namespace {

// Turns text into a frame or a chapter name, and a frame back into text. The text's shape picks
// the path: a colon leads to clock_time, a leading digit, point or sign to the frame and seconds
// forms, anything else to a chapter name. Both time forms meet in seconds_moment, and its result,
// like a plain frame number, goes through frame_moment's range check. Refusals come back as a
// ParsedMoment carrying the reason.
constexpr std::uint64_t LAST_FRAME = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t MOST_DIGITS = 9;  // more than any show needs, and no overflow below

bool all_digits(std::string_view text) {
    // Without this an empty part would pass the loop; it is what refuses ":30" and ".5s".
    if (text.empty()) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Takes digits already checked by all_digits. An empty fraction gives 0, which seconds_moment
// relies on.
std::uint64_t digits_value(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

ParsedMoment problem(std::string problem) { return {false, {}, std::move(problem)}; }

ParsedMoment frame_moment(std::uint64_t frame) {
    if (frame > LAST_FRAME) return problem("that is far past any show");
    return {true, {static_cast<std::uint32_t>(frame), {}}, {}};
}

// Seconds given as whole and tenths-and-finer digits, plus whole seconds before them: the frame
// showing at that moment.
ParsedMoment seconds_moment(std::uint64_t whole_seconds, std::string_view fraction) {
    std::uint64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) scale *= 10;
    // Multiplying before dividing keeps the part of a second: 2:05.5 comes as 125 and "5", so
    // scale is 10, scaled is 1255 and the frame is 1255 * 70 / 10 = 8785. The division rounds down
    // to the frame already showing.
    const std::uint64_t scaled = whole_seconds * scale + digits_value(fraction);
    return frame_moment(scaled * FRAMES_PER_SECOND / scale);
}

// "117.5" or "117": the whole and the fraction's digits; false when it is not such a number.
bool split_decimal(std::string_view text, std::string_view& whole, std::string_view& fraction) {
    const std::size_t point = text.find('.');
    whole = text.substr(0, point);
    fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (!all_digits(whole) || whole.size() > MOST_DIGITS) return false;
    // A missing point is fine, but a point needs digits behind it: "117" passes, "117." fails.
    if (point == std::string_view::npos) return true;
    return all_digits(fraction) && fraction.size() <= MOST_DIGITS;
}

ParsedMoment clock_time(std::string_view text, std::size_t colon) {
    const std::string_view minutes = text.substr(0, colon);
    std::string_view seconds, fraction;
    // Seconds take exactly two digits, so "2:5" is refused rather than read as 2:05 or 2:50.
    if (!all_digits(minutes) || minutes.size() > MOST_DIGITS ||
        !split_decimal(text.substr(colon + 1), seconds, fraction) || seconds.size() != 2 ||
        (text.find('.') != std::string_view::npos && fraction.empty()))
        return problem("write minutes and seconds as M:SS or M:SS.s (2:05, 2:05.5)");
    if (digits_value(seconds) > 59) return problem("the seconds after the colon go from 00 to 59");
    return seconds_moment(digits_value(minutes) * 60 + digits_value(seconds), fraction);
}

}  // namespace

ParsedMoment parse_show_moment(std::string_view text) {
    if (text.empty()) return problem("say when: M:SS, M:SS.s, seconds (117.5s), a frame (8190f) or a chapter");
    // Must come before the digit test, since clock times start with a digit too.
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) return clock_time(text, colon);
    const char first = text.front();
    // Signs are never accepted; they are caught here so that "-5s" is answered as a bad number,
    // not as a bad chapter name.
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '.' || first == '-' || first == '+') {
        const char last = text.back();
        const std::string_view number = text.substr(0, text.size() - 1);
        if (last == 'f') {
            if (!all_digits(number)) return problem("a frame is a whole number, then f (8190f)");
            // The largest 32-bit frame has ten digits; ten-digit numbers above it are left to
            // frame_moment. Leading zeros count as digits here.
            if (number.size() > 10) return problem("that is far past any show");
            return frame_moment(digits_value(number));
        }
        std::string_view whole, fraction;
        if (last == 's') {
            if (!split_decimal(number, whole, fraction) ||
                (number.find('.') != std::string_view::npos && fraction.empty()))
                return problem("write seconds as digits with at most one point, then s (117.5s)");
            return seconds_moment(digits_value(whole), fraction);
        }
        if (split_decimal(text, whole, fraction))
            return problem("a bare number says no unit: write " + std::string(text) + "s for seconds or " +
                           std::string(text) + "f for a frame");
        return problem("not a time: M:SS, M:SS.s, seconds (117.5s) or a frame (8190f)");
    }
    std::string chapter;
    for (const char c : text) {
        // The cast matters because std::isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return problem("not a time (M:SS, M:SS.s, 117.5s, 8190f) nor a chapter name (letters only)");
        // SeekPlan compares names exactly, so only a chapter begun under a lower-case name can
        // match.
        chapter += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return {true, {0, chapter}, {}};
}

std::string show_time_text(std::uint32_t frame) {
    // Widened first, as frame * 10 can pass 32 bits. Frame 8785 gives 1255 tenths, written 2:05.5;
    // frame 8 gives 0:00.1, which reads back as frame 7.
    const std::uint64_t tenths = static_cast<std::uint64_t>(frame) * 10 / FRAMES_PER_SECOND;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(tenths / 600),
                  static_cast<unsigned long long>(tenths / 10 % 60), static_cast<unsigned long long>(tenths % 10));
    return text;
}

}  // namespace pc
