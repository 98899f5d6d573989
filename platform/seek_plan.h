// Which refreshes of a run are seen and which pass unseen: the start and end the command line
// asks for, the chapters as the show begins them, and the jumps that the host's keys ask for.
#pragma once

#include "platform/show_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Chapter {
    std::string name;
    std::uint32_t frame;  // its first frame
};

// What the host's seek keys (and the page's chapter and scrub bars) ask for.
enum class SeekKind { back, ahead, previous_chapter, next_chapter, start, to_frame };

inline constexpr std::uint32_t SEEK_STEP_FRAMES = 10 * FRAMES_PER_SECOND;  // Left and Right

class SeekPlan {
public:
    SeekPlan() = default;
    SeekPlan(ShowMoment start, std::optional<ShowMoment> end);

    // The show has begun a chapter; `frame` is the refresh to come, its first frame.
    void chapter_begins(std::string_view name, std::uint32_t frame);
    // The show starts again from its first frame, to be passed unseen up to the target.
    void rewound() { chapters_.clear(); }

    // A seek asked for while `frame` is the refresh to come (to_frame: to `target`). True when the
    // show must start again from its beginning, unseen up to the target: every jump does, so that
    // the state reached is exactly a whole run's there (a real-time run's own timing stays
    // behind); false while the run is ending.
    bool request(SeekKind kind, std::uint32_t frame, std::uint32_t target = 0);

    // Whether the refresh of `frame` is shown (the target reached and the end not yet).
    bool seen(std::uint32_t frame) const;
    // Escape goes down at this refresh: the run ends here as Escape ends it.
    bool ends_at(std::uint32_t frame) const { return end_ && *end_ == frame; }
    // The refresh after this one ends the run: the last one seen.
    bool last_seen(std::uint32_t frame) const { return end_ && *end_ == frame + 1 && seen(frame); }

    // The chapter that `frame` belongs to among those begun (empty before the first).
    std::string chapter_at(std::uint32_t frame) const;
    const std::vector<Chapter>& chapters() const { return chapters_; }

    // Whether any refresh has been seen yet (the start asked for was reached before the end).
    bool start_reached() const { return start_reached_; }
    void mark_seen() { start_reached_ = true; }

private:
    // The target: a frame, or the next chapter to begin (by name, or whichever comes next).
    std::optional<std::uint32_t> target_frame_{0};
    std::string target_chapter_;
    std::optional<std::uint32_t> target_after_;  // the next chapter to begin after this frame
    std::optional<std::uint32_t> end_;
    std::string end_chapter_;
    std::vector<Chapter> chapters_;
    bool start_reached_ = false;
};

}  // namespace pc
