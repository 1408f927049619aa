#pragma once
// The machine info screen of the slot scene: the "i" button in the top bar (and the key I)
// opens a paytable overlay with three pages: the pays of every symbol for runs of 3, 4 and 5 at
// the current bet with the wild and the special symbols explained; every payline on a small
// 5 x 3 grid; the feature in plain words and the machine's return and hit frequency as the
// content build measured them. Tabs or the left and right keys change the page; the close
// button, a touch beside the panel, Escape or I close it. While it is open it takes every key
// and every touch, so nothing below reacts.
#include <string>

#include "engine/core/handle.h"
#include "engine/display/group.h"

namespace game::slot {
class SlotScene;
class MachineState;
}

namespace game::slot::info {

inline constexpr int kPages = 3;

class InfoScreen : public qe::Group {
public:
    // It reads the machine (definition, bet level, view) and changes nothing of it.
    explicit InfoScreen(const MachineState& machine);
    ~InfoScreen() override;
    InfoScreen(const InfoScreen&) = delete;
    InfoScreen& operator=(const InfoScreen&) = delete;

    void open(int page = 0);
    void close();
    [[nodiscard]] bool isOpen() const { return overlay_.get() != nullptr; }
    void showPage(int page);
    [[nodiscard]] int page() const { return page_; }
    // Takes the keys (I opens; while open every key) for as long as the screen lives.
    void listenToKeys();

private:
    bool key(const std::string& name, bool down);
    void buildPays(qe::Group& page);
    void buildLines(qe::Group& page);
    void buildFeature(qe::Group& page);

    const MachineState& scene_;
    int page_ = 0;
    qe::Handle<qe::DisplayObject> overlay_;
    qe::Handle<qe::DisplayObject> pages_[kPages];
    qe::Handle<qe::DisplayObject> tabsOn_[kPages];
};

// Adds the "i" button to the scene's top bar and the screen it opens.
InfoScreen& attach(SlotScene& scene);

}  // namespace game::slot::info
