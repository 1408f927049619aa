/*
 * Turns fields of the context's preferences into panel rows whose two functions read and write the
 * field directly. The lambdas hold references into the context, so the rows must not outlive it.
 * Each value crosses as a float: a level as it is, a switch as 0 or 1, the reminder as an index.
 */
#include "game/core/settings/panel/settings_rows.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

// The reminder's minutes as a choice: its value is the index of the choice.
Row reminder(std::string label, int& minutes) {
    using preferences::kReminderChoices;
    // constexpr, so the lambdas below can use n without capturing it.
    constexpr int n = static_cast<int>(std::size(kReminderChoices));
    std::vector<std::string> names;
    for (int m : kReminderChoices) names.push_back(m == 0 ? "OFF" : std::to_string(m) + " MIN");
    return {std::move(label), RowKind::Choice,
            [&minutes] {
                for (int i = 0; i < n; ++i)
                    if (kReminderChoices[i] == minutes) return static_cast<float>(i);
                // Minutes that match no choice show as the first one; the field keeps its value
                // until change is called.
                return 0.0f;
            },
            [&minutes](float v) { minutes = kReminderChoices[std::clamp(static_cast<int>(std::lround(v)), 0, n - 1)]; },
            std::move(names)};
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
        reminder("PLAY-TIME REMINDER", p.reminderMinutes),
    };
}

}  // namespace game::settings_panel
