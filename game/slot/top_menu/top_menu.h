#pragma once
// `topMenu`: the 26-point bar across the top of the slot screen with the machine's bar art and
// header, the opening sparkles, and the broadcast line through which the scene tells the player
// what is happening.
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "game/core/ui/stroke_text.h"
#include "game/slot_rules/slot_definition.h"

namespace game {
class Context;
}

namespace game::slot {

struct TopMenuOptions {
    bool animate = false;  // the slot's own bar art, header and sparkles
    bool noBg = false;     // no background and no bottom line (only without animate)
};

// The bar's origin is the screen's top-left content corner (0, 0); the art is centred on x 240.
class TopMenu : public qe::Group {
public:
    static constexpr float kHeight = 26;
    static constexpr float kWidth = 568;
    static constexpr float kMaxLineWidth = 340;  // the broadcast line shrinks until it fits
    static constexpr int kSparkles = 14;

    qe::Group* back = nullptr;
    qe::Group* front = nullptr;
    qe::DisplayObject* bg = nullptr;  // picture or the plain white strip
    qe::Group* topItems = nullptr;
    qe::Image* topMenuBling = nullptr;
    qe::Image* header = nullptr;
    std::vector<qe::Image*> bling;
    qe::Image* line = nullptr;
    creator::StrokeText* broadCastText = nullptr;

    // Shows the text in the broadcast line; "" clears it and brings the header back.
    void broadCast(const std::string& text);
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] float lineSize() const { return size_; }

    // The sparkle sequence; after the last sparkle the header layer fades in.
    void startSparkles(const slot_rules::SlotDefinition& definition);

    // Replaces the broadcast line by one of that text and size.
    void makeLine(const std::string& text, float size);
    Context* context = nullptr;  // set by makeScene

private:
    void sparkle(int n, std::string path);
    std::string text_;
    float size_ = 14;
};

// Builds the bar in `parent`. `definition` is read only with animate (the bar art's folder,
// the header size and the sparkle switch) and may be null otherwise. `tempDir` is the folder
// the machine package lies in.
TopMenu* makeScene(Context& context, qe::Group& parent, const TopMenuOptions& options, const slot_rules::SlotDefinition* definition,
                   const std::string& tempDir);

}  // namespace game::slot
