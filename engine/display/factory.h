#pragma once
// Creation helpers in the style of the game's code: each makes the object inside `parent` and
// returns it (owned by the parent; remove it with removeSelf()).
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/rect.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"

namespace qe {

inline Group* newGroup(Group& parent) { return parent.emplace<Group>(); }

inline Image* newImage(Group& parent, const std::string& path, float w = 0, float h = 0) {
    return parent.emplace<Image>(path, w, h);
}
// An image with its top-left corner at (left, top).
inline Image* newImageAt(Group& parent, const std::string& path, float left, float top, float w = 0, float h = 0) {
    Image* img = newImage(parent, path, w, h);
    img->anchorX = img->anchorY = 0;
    img->x = left;
    img->y = top;
    return img;
}

// A rectangle whose top-left corner is at (left, top).
inline Rect* newRect(Group& parent, float left, float top, float w, float h, Fill fill = Color{}) {
    Rect* r = parent.emplace<Rect>(w, h, fill);
    r->x = left + w / 2;
    r->y = top + h / 2;
    return r;
}

// A text centred at (x, y).
inline Text* newText(Group& parent, const std::string& text, float x, float y, const std::string& font, float size,
                     Fill fill = Color{}) {
    TextOptions o;
    o.text = text;
    o.font = font;
    o.size = size;
    o.fill = fill;
    Text* t = parent.emplace<Text>(std::move(o));
    t->x = x;
    t->y = y;
    return t;
}

inline Sprite* newSprite(Group& parent, const std::string& sheet, float frameWidth, float frameHeight, int frameCount,
                         std::vector<SpriteSequence> sequences) {
    return parent.emplace<Sprite>(sheet, frameWidth, frameHeight, frameCount, std::move(sequences));
}

}  // namespace qe
