#pragma once
// A 2D affine transform (local points -> output pixels) with the accumulated alpha.
//   | a c tx |
//   | b d ty |
#include <algorithm>
#include <cmath>

namespace qe {

struct Point {
    float x = 0, y = 0;
};

struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float alpha = 1;

    [[nodiscard]] Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

    // this * o: applies o first, then this.
    [[nodiscard]] Transform operator*(const Transform& o) const {
        Transform r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        r.alpha = alpha * o.alpha;
        return r;
    }

    [[nodiscard]] float determinant() const { return a * d - b * c; }

    // Inverse mapping (output -> local). A degenerate transform maps everything to NaN-free 0.
    [[nodiscard]] Transform inverse() const {
        Transform r;
        float det = determinant();
        if (det == 0) {
            r.a = r.b = r.c = r.d = r.tx = r.ty = 0;
            return r;
        }
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        r.alpha = alpha;
        return r;
    }

    [[nodiscard]] bool axisAligned() const { return b == 0 && c == 0 && a > 0 && d > 0; }

    static Transform translate(float x, float y) {
        Transform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    static Transform scale(float sx, float sy) {
        Transform t;
        t.a = sx;
        t.d = sy;
        return t;
    }
    // Degrees, clockwise on screen (y grows downwards).
    static Transform rotate(float degrees) {
        Transform t;
        if (degrees == 0) return t;
        float rad = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        t.a = cs;
        t.b = sn;
        t.c = -sn;
        t.d = cs;
        return t;
    }
    // translate(x, y) * rotate(r) * scale(sx, sy), built without the three products.
    static Transform compose(float x, float y, float degrees, float sx, float sy, float alpha) {
        Transform t;
        float cs = 1, sn = 0;
        if (degrees != 0) {
            float rad = degrees * 3.14159265358979f / 180.0f;
            cs = std::cos(rad);
            sn = std::sin(rad);
        }
        t.a = cs * sx;
        t.b = sn * sx;
        t.c = -sn * sy;
        t.d = cs * sy;
        t.tx = x;
        t.ty = y;
        t.alpha = alpha;
        return t;
    }
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    [[nodiscard]] bool empty() const { return w <= 0 || h <= 0; }
};

// Corners of an axis-aligned box.
struct BoxF {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The axis-aligned box around the local rectangle [x0, x1] x [y0, y1] once `t` maps it.
[[nodiscard]] inline BoxF transformedBox(const Transform& t, float x0, float y0, float x1, float y1) {
    const Point c[4] = {t.apply(x0, y0), t.apply(x1, y0), t.apply(x0, y1), t.apply(x1, y1)};
    BoxF b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Point& q : c) {
        b.x0 = std::min(b.x0, q.x);
        b.x1 = std::max(b.x1, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

}  // namespace qe
