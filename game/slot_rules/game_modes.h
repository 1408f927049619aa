#pragma once
// The machine's modes and the mode stack: "regular" (paid spins), "bonus" (three or more bonus
// symbols) and "scatter" (three or more scatter symbols). The stack starts as {regular}; its last
// entry is the current mode. Events and logs carry the modes by their names.
#include <optional>
#include <string_view>
#include <vector>

namespace game::slot_rules {

enum class Mode : unsigned char { Regular, Bonus, Scatter };

// "regular", "bonus", "scatter".
[[nodiscard]] std::string_view modeName(Mode mode);
// The mode of a name, or nullopt for any other text.
[[nodiscard]] std::optional<Mode> modeOfName(std::string_view name);

class ModeStack {
public:
    [[nodiscard]] Mode current() const { return modes_.back(); }
    [[nodiscard]] bool is(Mode mode) const { return current() == mode; }
    [[nodiscard]] bool isRegular() const { return modes_.size() == 1; }
    [[nodiscard]] size_t size() const { return modes_.size(); }
    // The entry above regular (the feature under a scatter won during it), or Regular.
    [[nodiscard]] Mode second() const { return modes_.size() >= 2 ? modes_[1] : Mode::Regular; }
    [[nodiscard]] const std::vector<Mode>& entries() const { return modes_; }

    // A won feature goes on top unless it is the current mode already (a bonus won during bonus
    // spins only adds spins). Returns whether the stack grew.
    bool pushWon(Mode mode);
    // Back to the mode below; the bottom regular entry always stays.
    void pop();
    void reset() { modes_.assign(1, Mode::Regular); }

private:
    std::vector<Mode> modes_{Mode::Regular};
};

}  // namespace game::slot_rules
