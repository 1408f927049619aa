#pragma once
// The round history panel of the slot scene: the clock button in the top bar (and the key H)
// opens a list of the last rounds, newest first, four at a time. Each row shows a small picture
// of the settled window with the cells of the paying lines framed in gold, when and where it was
// played, the bet, the line wins, the feature and what it paid, and the coins before and after.
// The mouse wheel, a drag on the list, the up and down keys (a row), page up and down (a page),
// home and end scroll it; the close button, a touch beside the panel, Escape or H close it.
// While it is open it takes every key and touch, so nothing below reacts.
#include <string>

#include "engine/core/handle.h"
#include "engine/display/group.h"

namespace game::slot {
class SlotScene;
class MachineState;
}

namespace game::slot::history_panel {

inline constexpr int kVisibleRows = 4;

class HistoryPanel : public qe::Group {
public:
    // It reads the machine (definition, bet level, view) and changes nothing of it.
    explicit HistoryPanel(const MachineState& machine);
    ~HistoryPanel() override;
    HistoryPanel(const HistoryPanel&) = delete;
    HistoryPanel& operator=(const HistoryPanel&) = delete;

    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return overlay_.get() != nullptr; }
    // The newest round shown at the top is this many rounds below the newest of all.
    [[nodiscard]] int firstRow() const { return first_; }
    [[nodiscard]] int roundCount() const;
    void scrollTo(int first);
    // Takes the keys (H opens; while open every key) for as long as the panel lives.
    void listenToKeys();

private:
    bool key(const std::string& name, bool down);
    void buildRows();

    const MachineState& scene_;
    int first_ = 0;
    float dragFromY_ = 0;
    int dragFromFirst_ = 0;
    qe::Handle<qe::DisplayObject> overlay_;
    qe::Handle<qe::Group> rows_;
    qe::Handle<qe::DisplayObject> thumb_;
};

// Adds the clock button to the scene's top bar and the panel it opens.
HistoryPanel& attach(SlotScene& scene);

}  // namespace game::slot::history_panel
