/*
 * Keeps each held wild in two maps, one keyed by column and top, the other by column and index, so
 * it can be found either way. Every change must reach both maps, which is why additions go through
 * hold and renumbering rebuilds the whole column. admit ties them together while a window is
 * evaluated.
 */
#include "game/slot_rules/held_wilds.h"

namespace game::slot_rules {

bool HeldWilds::holdsIndex(int column, int index) const {
    const auto it = byN_.find(column);
    return it != byN_.end() && it->second.count(index) > 0;
}

const HeldWild* HeldWilds::at(int column, double top) const {
    const auto it = byY_.find(column);
    if (it == byY_.end()) return nullptr;
    // Tops are matched as exact doubles, so callers must pass the same computed value that was
    // held.
    const auto found = it->second.find(top);
    return found == it->second.end() ? nullptr : &found->second;
}

std::size_t HeldWilds::count() const {
    std::size_t n = 0;
    for (const auto& [column, wilds] : byN_) n += wilds.size();
    return n;
}

std::vector<HeldWild> HeldWilds::inColumn(int column) const {
    std::vector<HeldWild> out;
    if (const auto it = byN_.find(column); it != byN_.end())
        for (const auto& [index, wild] : it->second) out.push_back(wild);
    return out;
}

void HeldWilds::hold(int column, int index, double top) {
    const HeldWild wild{index, top};
    byY_[column][top] = wild;
    byN_[column][index] = wild;
}

void HeldWilds::clear() {
    byY_.clear();
    byN_.clear();
}

void HeldWilds::rebuildColumn(int column, std::span<const HeldWild> held) {
    byY_.erase(column);
    byN_.erase(column);
    for (const HeldWild& wild : held) hold(column, wild.index, wild.top);
}

void HeldWilds::afterRemoval(int column, int removedIndex) {
    const auto it = byN_.find(column);
    if (it == byN_.end() || it->second.empty()) return;
    // The survivors are copied out first because rebuildColumn erases the map being walked.
    // Removing index 1 turns held indexes 1, 3 and 4 into 2 and 3.
    std::vector<HeldWild> held;
    for (const auto& [index, wild] : it->second) {
        if (index == removedIndex) continue;
        held.push_back({index > removedIndex ? index - 1 : index, wild.top});
    }
    rebuildColumn(column, held);
}

HeldEntry HeldWilds::admit(int column, double top, int shownIndex, bool showsWild) {
    if (const HeldWild* wild = at(column, top)) return wild->index == shownIndex ? HeldEntry::Held : HeldEntry::Behind;
    if (!showsWild) return HeldEntry::Normal;
    hold(column, shownIndex, top);
    return HeldEntry::NewlyHeld;
}

}  // namespace game::slot_rules
