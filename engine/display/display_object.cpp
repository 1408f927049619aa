#include "engine/display/display_object.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/display/group.h"
#include "engine/display/mask.h"
#include "engine/display/resources.h"
#include "engine/render/renderer.h"

namespace qe {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "cancelled";
}

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
    if (parent_) parent_->remove(this);
}

void DisplayObject::setMask(const std::string& path) { mask_ = loadMask(resolveAssetPath(path)); }
void DisplayObject::clearMask() { mask_.reset(); }

int DisplayObject::addTouchListener(TouchListener listener) {
    touch_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}
int DisplayObject::addTapListener(TapListener listener) {
    tap_.push_back({nextListenerId_, std::move(listener)});
    return nextListenerId_++;
}
void DisplayObject::removeTouchListener(int id) {
    std::erase_if(touch_, [id](const auto& e) { return e.id == id; });
}
void DisplayObject::removeTapListener(int id) {
    std::erase_if(tap_, [id](const auto& e) { return e.id == id; });
}

namespace {
// Calls listeners by id over a copy, so a listener may add or remove listeners (or remove the
// object: the caller holds a DispatchGuard) while it runs.
template <class Entries, class Event>
bool callListeners(const Entries& entries, const Event& e, const Handle<DisplayObject>& self) {
    auto copy = entries;
    for (auto& entry : copy) {
        if (!self.valid() || self->isRemoved()) return false;
        if (entry.fn && entry.fn(e)) return true;
    }
    return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
    TouchEvent ev = e;
    ev.target = this;
    return callListeners(touch_, ev, handle());
}

bool DisplayObject::dispatchTap(const TapEvent& e) {
    TapEvent ev = e;
    ev.target = this;
    return callListeners(tap_, ev, handle());
}

Transform DisplayObject::worldTransform() const {
    Transform t = localTransform();
    for (const Group* p = parent_; p; p = p->parent()) t = p->localTransform() * t;
    return t;
}

bool DisplayObject::localBounds(RectF&) const { return false; }

bool DisplayObject::contentBounds(RectF& out) const {
    RectF b;
    if (!localBounds(b)) return false;
    Transform t = worldTransform();
    Point pts[4] = {t.apply(b.x, b.y), t.apply(b.x + b.w, b.y), t.apply(b.x, b.y + b.h), t.apply(b.x + b.w, b.y + b.h)};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool DisplayObject::containsStagePoint(float sx, float sy) const {
    RectF b;
    if (!localBounds(b)) return false;
    Point p = worldTransform().inverse().apply(sx, sy);
    return b.contains(p.x, p.y);
}

void DisplayObject::draw(Renderer& renderer, const Transform& parent) const {
    if (!isVisible || alpha <= 0) return;
    Transform t = parent * localTransform();
    if (t.alpha <= 0) return;
    if (mask_)
        drawMasked(renderer, t);
    else
        drawContent(renderer, t);
}

namespace {
int g_maskDepth = 0;

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void DisplayObject::drawMasked(Renderer& renderer, const Transform& t) const {
    const MaskImage& m = *mask_;
    // Mask pixels -> output pixels.
    Transform mt = t * Transform::compose(maskX, maskY, maskRotation, maskScaleX, maskScaleY, 1) *
                   Transform::translate(-m.w / 2.0f, -m.h / 2.0f);
    mt.alpha = 1;
    if (m.plainRect && mt.axisAligned()) {
        Point p0 = mt.apply(static_cast<float>(m.rx), static_cast<float>(m.ry));
        Point p1 = mt.apply(static_cast<float>(m.rx + m.rw), static_cast<float>(m.ry + m.rh));
        int x0 = static_cast<int>(std::lround(p0.x)), y0 = static_cast<int>(std::lround(p0.y));
        int x1 = static_cast<int>(std::lround(p1.x)), y1 = static_cast<int>(std::lround(p1.y));
        renderer.pushClip({x0, y0, x1 - x0, y1 - y0});
        drawContent(renderer, t);
        renderer.popClip();
        return;
    }
    // General mask: draw off screen, weigh every pixel's alpha by the mask, draw the result.
    Point c[4] = {mt.apply(0, 0), mt.apply(static_cast<float>(m.w), 0), mt.apply(0, static_cast<float>(m.h)),
                  mt.apply(static_cast<float>(m.w), static_cast<float>(m.h))};
    float fx0 = c[0].x, fx1 = c[0].x, fy0 = c[0].y, fy1 = c[0].y;
    for (const Point& p : c) {
        fx0 = std::min(fx0, p.x);
        fx1 = std::max(fx1, p.x);
        fy0 = std::min(fy0, p.y);
        fy1 = std::max(fy1, p.y);
    }
    PixelRect quad{static_cast<int>(std::floor(fx0)), static_cast<int>(std::floor(fy0)),
                   static_cast<int>(std::ceil(fx1 - std::floor(fx0))) + 1,
                   static_cast<int>(std::ceil(fy1 - std::floor(fy0))) + 1};
    PixelRect region = intersect(quad, renderer.clip());
    if (region.w <= 0 || region.h <= 0) return;
    const Texture* previous = renderer.target();
    const Texture* scratch = renderer.scratchTarget(g_maskDepth);
    if (!scratch || !scratch->sdl()) return;
    ++g_maskDepth;
    renderer.setTarget(scratch);
    renderer.pushClip(region);
    renderer.clearToTransparent(region);
    drawContent(renderer, t);
    SurfacePtr pixels = renderer.readPixels(region);
    renderer.popClip();
    renderer.setTarget(previous);
    --g_maskDepth;
    if (!pixels) return;
    Transform inv = mt.inverse();
    SDL_Surface* ms = m.surface.get();
    for (int y = 0; y < region.h; ++y) {
        Uint8* row = static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch;
        for (int x = 0; x < region.w; ++x) {
            Uint8* p = row + x * 4;
            if (p[3] == 0) continue;
            Point q = inv.apply(region.x + x + 0.5f, region.y + y + 0.5f);
            int mx = static_cast<int>(std::floor(q.x)), my = static_cast<int>(std::floor(q.y));
            int cover = 0;
            if (mx >= 0 && my >= 0 && mx < m.w && my < m.h) {
                const Uint8* mp = static_cast<const Uint8*>(ms->pixels) + my * ms->pitch + mx * 4;
                cover = ((mp[0] * 54 + mp[1] * 183 + mp[2] * 19) >> 8) * mp[3] / 255;
            }
            // The off-screen pass blended onto transparent black: undo the premultiplication.
            int a = p[3];
            p[0] = static_cast<Uint8>(std::min(255, p[0] * 255 / a));
            p[1] = static_cast<Uint8>(std::min(255, p[1] * 255 / a));
            p[2] = static_cast<Uint8>(std::min(255, p[2] * 255 / a));
            p[3] = static_cast<Uint8>(a * cover / 255);
        }
    }
    auto tex = renderer.createTexture(pixels.get());
    if (!tex) return;
    Transform id;
    renderer.drawTexture(*tex, nullptr,
                         {static_cast<float>(region.x), static_cast<float>(region.y), static_cast<float>(region.w),
                          static_cast<float>(region.h)},
                         id);
}

}  // namespace qe
