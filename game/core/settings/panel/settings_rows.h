#pragma once
// The rows of the settings panel. A row is a label and either a level from 0 to 1 (a slider), a
// switch or a choice among a few named values; it reads and changes its value through two
// functions. Adding an option to the panel
// is adding a row to settingsRows() (or to the list a scene hands the panel): the panel lays
// rows out top to bottom, grows with them and saves the preferences when it closes.
#include <functional>
#include <string>
#include <vector>

namespace game {
class Context;
}

namespace game::settings_panel {

enum class RowKind { Level, Switch, Choice };

struct Row {
    std::string label;
    RowKind kind = RowKind::Level;
    std::function<float()> value;  // 0..1; a switch is on above 0.5; a choice is its index
    std::function<void(float value)> change;  // the panel then applies the context's preferences
    std::vector<std::string> choices;  // a choice's names, in order
};

// Master, music and effects volume, reduced motion, quick spin, skippable win shows and the
// play-time reminder, on the context's preferences.
[[nodiscard]] std::vector<Row> settingsRows(Context& context);

}  // namespace game::settings_panel
