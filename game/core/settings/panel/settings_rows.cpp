#include "game/core/settings/panel/settings_rows.h"

#include "game/core/context/context.h"

namespace game::settings_panel {
namespace {

Row level(std::string label, float& field) {
    return {std::move(label), RowKind::Level, [&field] { return field; }, [&field](float v) { field = v; }};
}

Row toggle(std::string label, bool& field) {
    return {std::move(label), RowKind::Switch, [&field] { return field ? 1.0f : 0.0f; },
            [&field](float v) { field = v > 0.5f; }};
}

}  // namespace

std::vector<Row> settingsRows(Context& context) {
    preferences::Preferences& p = context.preferences;
    return {
        level("MASTER VOLUME", p.masterVolume),
        level("MUSIC", p.musicVolume),
        level("EFFECTS", p.effectsVolume),
        toggle("REDUCED MOTION", p.reducedMotion),
        toggle("QUICK SPIN", p.quickSpin),
        toggle("SKIP WIN SHOWS", p.skipShows),
    };
}

}  // namespace game::settings_panel
