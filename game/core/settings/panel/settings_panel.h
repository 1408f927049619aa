#pragma once
// The settings panel over the current scene: the player's sound levels and reduced motion (the
// rows of settings_rows.h), changed with the mouse (drag or click a slider, click a switch) or
// the keyboard (up and down choose a row, left and right change it, enter or space flip a
// switch, escape or S close). It dims and blocks what is under it, hears keys before the scene
// (all but M, which still switches the sound), and saves the preferences when it closes.
//
// Scenes open it with openSettingsPanel (their gear button and the key S); it lives on the
// stage above the scenes and below the alerts, and goes with the context at the latest.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/group.h"
#include "game/core/settings/panel/settings_rows.h"

namespace qe {
class Image;
class Text;
struct TouchEvent;
}  // namespace qe

namespace game::settings_panel {

inline constexpr int kKeyPriority = 500;  // above the scenes and their overlays, below alerts

class SettingsPanel {
public:
    SettingsPanel(Context& context, std::vector<Row> rows, std::function<void()> onClosed);
    ~SettingsPanel();
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

    [[nodiscard]] bool isOpen() const { return open_; }
    // Takes the panel off the screen and saves the preferences (once).
    void close();

    [[nodiscard]] int focusedRow() const { return focus_; }
    [[nodiscard]] std::size_t rowCount() const { return rows_.size(); }
    [[nodiscard]] float valueOf(std::size_t row) const { return rows_[row].value(); }
    [[nodiscard]] qe::Group* view() const { return root_.get(); }
    // Stage points of a row's control (the middle of a slider's groove, a switch) and its ends.
    [[nodiscard]] float rowY(std::size_t row) const;
    [[nodiscard]] static float trackLeft();
    [[nodiscard]] static float trackRight();
    [[nodiscard]] float closeX() const;
    [[nodiscard]] float closeY() const;

    bool key(const std::string& name, bool down);

private:
    struct RowView {
        qe::Handle<qe::DisplayObject> fill, knob, value, on, off;
    };
    void build();
    void refresh(std::size_t row);
    void setFocus(int row);
    void change(std::size_t row, float value);
    void step(std::size_t row, int direction);
    bool rowTouch(std::size_t row, qe::DisplayObject& hit, const qe::TouchEvent& e);

    Context& context_;
    std::vector<Row> rows_;
    std::function<void()> onClosed_;
    qe::Handle<qe::Group> root_;
    qe::Handle<qe::DisplayObject> focusMark_;
    std::vector<RowView> views_;
    int keyListener_ = 0;
    int focus_ = 0;
    bool dragging_ = false;
    bool open_ = true;
    float top_ = 0;  // stage y of the panel's top edge
    float rowHeight_ = 34;  // points; less when many rows must fit on the screen
};

// Opens the panel with settingsRows(context) unless it is open already; `onClosed` runs when
// it closes. Returns the panel.
SettingsPanel& openSettingsPanel(Context& context, std::function<void()> onClosed = {});
// The open panel, or nullptr.
[[nodiscard]] SettingsPanel* openPanel(Context& context);
void closeSettingsPanel(Context& context);

}  // namespace game::settings_panel
