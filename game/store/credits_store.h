#pragma once
// `creditsStore`: the coin store window. A dim layer (a touch on it closes the window), the panel
// with six rows (coins, bonus in percent, total, price), the check mark on the selected package
// and the buy button. The selection starts on package 6 and is kept from one opening to the next
// for the whole run. Up and Down move the selection, Enter buys, Escape closes.
//
// The coins of a purchase are paid by `iap` (by the product bought, once); a "purchased" answer
// closes the window.
#include <string>

#include "engine/core/handle.h"
#include "engine/display/group.h"
#include "game/core/ui/push_button.h"

namespace qe {
class Image;
}

namespace game {
class Context;
}
namespace game::iap {
class Iap;
}

namespace game::creditsStore {

inline constexpr int kRows = 6;
inline constexpr float kFirstRowY = 77, kRowStep = 32;

// The texts of one row, as the window shows them.
struct RowTexts {
    std::string coins;  // "100.000"
    std::string bonus;  // " + 10%"
    std::string total;  // "  =      110.000"
};
[[nodiscard]] RowTexts rowTexts(double coins, double discountPercent);
// The centre line of row `i` (1 to 6).
[[nodiscard]] inline float rowY(int i) { return kFirstRowY + static_cast<float>(i - 1) * kRowStep; }

class CoinStore {
public:
    // `context` and `iap` must outlive it.
    CoinStore(Context& context, iap::Iap& iap);
    ~CoinStore();
    CoinStore(const CoinStore&) = delete;
    CoinStore& operator=(const CoinStore&) = delete;

    // `makeWindow`: builds the window in `parent` and returns its group (children: bgGroup, then
    // contents). The caller shows it; open() does both over the current scene.
    qe::Group* makeWindow(qe::Group& parent);
    // Builds the window over the current scene, fades the dim layer in over 390 ms and drops
    // the contents in from above over 400 ms (out-bounce, no touches meanwhile). Once at a time.
    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return window_.valid(); }

    // The selected package, 1 to 6.
    [[nodiscard]] int selected() const { return selected_; }
    void select(int package);
    // Starts the purchase of the selected package.
    void buy();

    [[nodiscard]] qe::Group* window() const { return window_.get(); }
    [[nodiscard]] qe::Group* bgGroup() const { return bgGroup_.get(); }
    [[nodiscard]] qe::Group* contents() const { return contents_.get(); }
    [[nodiscard]] creator::PushButton* buyButton() const { return buyButton_.get(); }

private:
    bool onKey(const std::string& name);

    Context& context_;
    iap::Iap& iap_;
    int selected_ = kRows;
    qe::Handle<qe::Group> window_, bgGroup_, contents_;
    qe::Handle<creator::PushButton> buyButton_;
    qe::Handle<qe::DisplayObject> checks_[kRows];
    int keyListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game::creditsStore
