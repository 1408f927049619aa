#pragma once
// A sprite sheet (frames of one size, left to right, top to bottom) with named sequences,
// advanced by the App's clock through animate().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/file_texture.h"
#include "engine/render/color.h"

namespace qe {

struct SpriteSequence {
    std::string name;
    int start = 1;             // first frame of the sheet (from 1), when `frames` is empty
    int count = 1;             // number of frames from `start`
    std::vector<int> frames;   // explicit sheet frames (from 1); overrides start/count
    double timeMs = 1000;      // one pass through the sequence
    int loopCount = 0;         // passes before it stops; 0 = forever
};

struct SpriteEvent {
    enum class Phase { Began, Loop, Ended } phase;
    const std::string& sequence;
};

class Sprite : public DisplayObject {
public:
    // frameWidth/Height in points (the sheet's own size at scale 1).
    Sprite(const std::string& sheet, float frameWidth, float frameHeight, int frameCount,
           std::vector<SpriteSequence> sequences);

    float width, height;  // drawn size in points (the frame size unless changed)
    Color tint;

    void play();
    void pause();
    // Switches sequence (stopped, at its first frame). Unknown names are ignored.
    void setSequence(const std::string& name);
    // Shows frame `index` (from 1) of the current sequence.
    void setFrame(int index);
    [[nodiscard]] bool isPlaying() const { return playing_; }
    [[nodiscard]] const std::string& sequence() const { return seq().name; }
    [[nodiscard]] int frame() const { return frame_ + 1; }           // within the sequence, from 1
    [[nodiscard]] int sheetFrame() const;                             // in the sheet, from 1
    [[nodiscard]] bool isPlaceholder() const { return placeholder_; }
    // Called when a sequence begins playing, completes a loop, or ends.
    std::function<void(const SpriteEvent&)> onEvent;

    void animate(double nowMs) override;
    [[nodiscard]] bool localBounds(RectF& out) const override {
        out = anchoredBox(width, height);
        return true;
    }

protected:
    void drawContent(Renderer& renderer, const Transform& t) const override;

private:
    [[nodiscard]] const SpriteSequence& seq() const { return sequences_[static_cast<size_t>(current_)]; }
    [[nodiscard]] int sequenceLength() const;
    std::string path_;
    int factor_ = 1;
    float frameW_, frameH_;
    int frameCount_;
    int columns_ = 1;
    bool placeholder_ = false;
    std::vector<SpriteSequence> sequences_;
    int current_ = 0;
    int frame_ = 0;
    bool playing_ = false;
    bool started_ = false;  // the first animate() after play() sets the start time
    double startMs_ = 0;
    double pausedElapsedMs_ = 0;
    int loopsDone_ = 0;
    FileTexture texture_;  // the sheet's
};

}  // namespace qe
