/*
 * Checks how a group orders, owns, moves and measures its children. Index 0 is the back and the
 * last index the front. Removing a child destroys it and invalidates its handle, at once or, while
 * a dispatch guard is held, when the guard goes. No window or renderer is needed, as nothing is
 * drawn.
 */
#include "engine/display/group.h"

#include <gtest/gtest.h>

#include "engine/display/dispatch_guard.h"
#include "engine/display/rect.h"

namespace qe {
namespace {

std::vector<DisplayObject*> order(const Group& g) {
    std::vector<DisplayObject*> v;
    for (int i = 0; i < g.numChildren(); ++i) v.push_back(g.child(i));
    return v;
}

TEST(Group, ZOrderOperations) {
    Group g;
    auto* a = g.emplace<Rect>(1.f, 1.f);
    auto* b = g.emplace<Rect>(1.f, 1.f);
    auto* c = g.emplace<Rect>(1.f, 1.f);
    EXPECT_EQ(order(g), (std::vector<DisplayObject*>{a, b, c}));
    g.toFront(a);
    EXPECT_EQ(order(g), (std::vector<DisplayObject*>{b, c, a}));
    g.toBack(c);
    EXPECT_EQ(order(g), (std::vector<DisplayObject*>{c, b, a}));
    auto* d = g.insertAt(1, std::make_unique<Rect>(1.f, 1.f));
    EXPECT_EQ(order(g), (std::vector<DisplayObject*>{c, d, b, a}));
    g.insertAt(99, std::make_unique<Rect>(1.f, 1.f));  // clamped to the top
    EXPECT_EQ(g.numChildren(), 5);
    EXPECT_EQ(g.child(5), nullptr);
    EXPECT_EQ(g.child(-1), nullptr);
    EXPECT_EQ(d->parent(), &g);
}

TEST(Group, RemoveInvalidatesHandlesAndIgnoresStrangers) {
    Group g, other;
    auto* a = g.emplace<Rect>(1.f, 1.f);
    auto* stranger = other.emplace<Rect>(1.f, 1.f);
    auto h = a->handle();
    // A child of another group is left alone: the call neither removes it from its real parent nor
    // changes this group.
    g.remove(stranger);
    EXPECT_EQ(other.numChildren(), 1);
    a->removeSelf();
    EXPECT_EQ(g.numChildren(), 0);
    EXPECT_FALSE(h.valid());
}

TEST(Group, RemovalDuringDispatchIsDeferred) {
    Group g;
    auto* a = g.emplace<Rect>(1.f, 1.f);
    auto h = a->handle();
    {
        // Under the guard the child leaves the list at once, but the object outlives the removal,
        // so a listener may remove its own object and still return. The inner scope ends the guard
        // before the last check.
        DispatchGuard guard(g);
        a->removeSelf();
        EXPECT_EQ(g.numChildren(), 0);
        EXPECT_TRUE(h.valid());  // still alive while the dispatch runs
        EXPECT_TRUE(a->isRemoved());
    }
    EXPECT_FALSE(h.valid());
}

TEST(Group, AdoptMovesBetweenParentsButNeverIntoItself) {
    Group root;
    auto* g1 = root.emplace<Group>();
    auto* g2 = root.emplace<Group>();
    auto* r = g1->emplace<Rect>(1.f, 1.f);
    g2->adopt(r);
    EXPECT_EQ(r->parent(), g2);
    EXPECT_EQ(g1->numChildren(), 0);
    g2->adopt(g2);
    auto* inner = g2->emplace<Group>();
    inner->adopt(g2);  // would make a cycle
    EXPECT_EQ(g2->parent(), &root);
}

TEST(Group, BoundsCoverTransformedChildren) {
    Group g;
    auto* r = g.emplace<Rect>(10.f, 20.f);
    r->x = 100;
    r->y = 50;
    g.x = 5;
    RectF b;
    ASSERT_TRUE(g.contentBounds(b));
    // Bounds come in the parent's coordinates, so the group's own x counts: the rectangle is
    // placed by its centre, giving 100 - 5 + 5 = 100 across and 50 - 10 = 40 down.
    EXPECT_FLOAT_EQ(b.x, 100);
    EXPECT_FLOAT_EQ(b.y, 40);
    EXPECT_FLOAT_EQ(b.w, 10);
    EXPECT_FLOAT_EQ(b.h, 20);
    r->rotation = 90;
    ASSERT_TRUE(r->contentBounds(b));
    EXPECT_NEAR(b.w, 20, 1e-3);
    EXPECT_NEAR(b.h, 10, 1e-3);
    Group empty;
    EXPECT_FALSE(empty.contentBounds(b));
}

}  // namespace
}  // namespace qe
