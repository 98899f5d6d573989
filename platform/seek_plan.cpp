// The seek plan: targets by frame or by chapter, the chapters begun so far, the jumps.
#include "platform/seek_plan.h"

namespace pc {

// Holds one target in one of three forms: a known frame, a chapter's name, or whichever chapter
// begins after a given frame. The last two turn into a frame when chapter_begins meets a match,
// and until then seen() is false. A request replaces the target but leaves the end alone.
SeekPlan::SeekPlan(ShowMoment start, std::optional<ShowMoment> end) {
    if (!start.chapter.empty()) {
        target_frame_.reset();
        target_chapter_ = std::move(start.chapter);
    } else {
        target_frame_ = start.frame;
    }
    if (end) {
        if (end->chapter.empty())
            end_ = end->frame;
        else
            end_chapter_ = std::move(end->chapter);
    }
}

void SeekPlan::chapter_begins(std::string_view name, std::uint32_t frame) {
    chapters_.push_back({std::string(name), frame});
    // Strictly later: next_chapter asked at 500 passes over chapters begun again at 0 and 500 and
    // takes the one at 900.
    if (!target_frame_ && ((target_after_ && frame > *target_after_) || (!target_after_ && target_chapter_ == name))) {
        target_frame_ = frame;
        target_after_.reset();
        target_chapter_.clear();
    }
    if (!end_ && !end_chapter_.empty() && end_chapter_ == name) end_ = frame;
}

bool SeekPlan::request(SeekKind kind, std::uint32_t frame, std::uint32_t target) {
    // Tested before anything is cleared, so a refused request keeps the old target.
    if (end_ && frame >= *end_) return false;  // the run is ending
    target_chapter_.clear();
    target_after_.reset();
    target_frame_.reset();
    switch (kind) {
    case SeekKind::ahead: target_frame_ = frame + SEEK_STEP_FRAMES; break;
    case SeekKind::next_chapter: target_after_ = frame; break;
    case SeekKind::back: target_frame_ = frame > SEEK_STEP_FRAMES ? frame - SEEK_STEP_FRAMES : 0; break;
    case SeekKind::start: target_frame_ = 0; break;
    case SeekKind::to_frame: target_frame_ = target; break;
    case SeekKind::previous_chapter: {
        std::uint32_t previous = 0;
        // Stops one chapter short of the current one: with chapters at 0, 700 and 1400, frame 1500
        // gives 700. With fewer than two begun it gives 0.
        for (std::size_t i = 1; i < chapters_.size() && chapters_[i].frame <= frame; ++i)
            previous = chapters_[i - 1].frame;
        target_frame_ = previous;
        break;
    }
    }
    return true;
}

bool SeekPlan::seen(std::uint32_t frame) const {
    return target_frame_ && frame >= *target_frame_ && !(end_ && frame >= *end_);
}

std::string SeekPlan::chapter_at(std::uint32_t frame) const {
    std::string name;
    for (const Chapter& chapter : chapters_)
        if (chapter.frame <= frame) name = chapter.name;
    return name;
}

}  // namespace pc
