// Turns a composed song into the shared module writer's form and saves it.
#include "tools/music/module_output.h"

#include <stdexcept>

#include "tools/modfile/mod_writer.h"

namespace {

modfile::Sample to_sample(const SampleData& data) {
    modfile::Sample sample;
    sample.name = data.name;
    sample.data = data.data;
    sample.volume = data.volume;
    sample.loop_start = data.loop_start;
    sample.loop_length = data.loop_length;
    return sample;
}

modfile::Pattern to_pattern(const Pattern& pattern) {
    modfile::Pattern out;
    for (int row = 0; row < ROWS; ++row) {
        for (int channel = 0; channel < CHANNELS; ++channel) {
            const Cell& cell = pattern.at(row, channel);
            modfile::Cell& target = out.rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(channel));
            target = cell.note >= 0 ? modfile::note_cell(cell.note, cell.sample, cell.effect, cell.param)
                                    : modfile::effect_cell(cell.effect, cell.param);
        }
    }
    return out;
}

}  // namespace

void write_module(const Song& song, const std::string& path) {
    modfile::Module module;
    module.title = song.title;
    for (int i = 0; i < SAMPLE_SLOTS; ++i)
        module.samples.at(static_cast<std::size_t>(i)) = to_sample(song.samples.at(static_cast<std::size_t>(i)));
    for (const Pattern& pattern : song.patterns) module.patterns.push_back(to_pattern(pattern));
    module.orders = song.orders;
    module.restart = song.restart;
    if (!modfile::save_mod(module, path)) throw std::runtime_error("cannot write " + path);
}
