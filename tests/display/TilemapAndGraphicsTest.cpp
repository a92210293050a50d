/*
 * Checks the bookkeeping of tiles, bounds and shader parameters by direct calls, and line drawing
 * by painting into cairo image surfaces in memory. Both painting tests go through one helper that
 * runs a callback on a fresh surface and returns its pixels, so that whole pictures can be
 * compared. One measures cairo's own strokes against a distance bound, the other sets the output
 * of Graphics against lines stroked one by one.
 */
#include "platform/display/Graphics.h"
#include "platform/display/Shader.h"
#include "platform/display/Shape.h"
#include "platform/display/Tilemap.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace kestrum::display;

TEST(TilemapAndGraphicsTest, TileGroupsOwnAndHandBackTiles)
{
    auto sheet = std::make_shared<BitmapData>(8, 8, true, 0);
    auto set = std::make_shared<Tileset>(sheet);
    EXPECT_EQ(set->addRect({0, 0, 4, 4}), 0);
    EXPECT_EQ(set->addRect({4, 0, 4, 4}), 1);
    // Ids are handed out from 0 in the order of adding, so with 0 and 1 taken, 2 names no
    // rectangle and gives null.
    EXPECT_EQ(set->getRect(2), nullptr);
    Tilemap map(32, 16, set);
    // The map owns the container from here on; the cast is sound because the object was made as a
    // TileContainer in this very call.
    auto* group = static_cast<TileContainer*>(map.addTile(std::make_unique<TileContainer>()));
    auto* a = group->addTile(std::make_unique<Tile>(0, 1, 2));
    auto* b = map.addTileAt(std::make_unique<Tile>(1), 0);
    // Only direct children count: the group and b make 2. The tile a inside the group is not
    // counted, though contains() looks into groups and finds it.
    EXPECT_EQ(map.numTiles(), 2);
    EXPECT_EQ(map.getTileAt(0), b);
    EXPECT_TRUE(map.contains(a));
    EXPECT_EQ(a->parent(), group);
    // Removing hands ownership back, so a stays alive through taken and can still be asked for its
    // parent and offered for removal a second time, which gives null.
    auto taken = group->removeTile(a);
    ASSERT_EQ(taken.get(), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(map.contains(a));
    EXPECT_EQ(group->removeTile(a), nullptr);
    map.removeTiles();
    EXPECT_EQ(map.numTiles(), 0);

    // Width and height of a tile map resize its clip; they do not scale it.
    map.setWidth(64);
    EXPECT_EQ(map.width(), 64);
    EXPECT_EQ(map.scaleX(), 1);

    Tile turned(0, 10, 10, 2, 2, 90, 1, 1);
    const Point p = turned.matrix().transformPoint({1, 1}); // the origin sits at x, y
    EXPECT_NEAR(p.x, 10, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    // The origin is taken off first, then scale, turn and position apply: (2, 1) becomes (1, 0),
    // then (2, 0), then (0, 2) and at last (10, 12).
    const Point q = turned.matrix().transformPoint({2, 1}); // one texel right -> two pixels down when turned
    EXPECT_NEAR(q.x, 10, 1e-9);
    EXPECT_NEAR(q.y, 12, 1e-9);
}

TEST(TilemapAndGraphicsTest, GraphicsBoundsIncludeStrokes)
{
    Graphics g;
    EXPECT_TRUE(g.bounds().isEmpty());
    g.beginFill(0xFF0000);
    g.drawRect(10, 10, 20, 10);
    g.endFill();
    EXPECT_EQ(g.bounds(), Rectangle(10, 10, 20, 10));
    g.lineStyle(4, 0);
    g.moveTo(0, 0);
    g.lineTo(5, 0);
    // The line of width 4 reaches 2 beyond its points and covers -2 to 7 by -2 to 2. Joined with
    // the rectangle, which ends at (30, 20), that gives 32 by 22 from (-2, -2).
    EXPECT_EQ(g.bounds(), Rectangle(-2, -2, 32, 22));
    g.lineStyle(std::nan("")); // no line
    g.drawCircle(100, 100, 5);
    // Without a line the circle ends at 100 + 5; the earlier width of 4 would have made it 107.
    EXPECT_EQ(g.bounds().right(), 105);
    EXPECT_TRUE(g.hitTest(15, 15));
    EXPECT_FALSE(g.hitTest(200, 15));
    g.lineTo(std::nan(""), 3); // ignored by the bounds, not a crash
    EXPECT_EQ(g.bounds().right(), 105);
    g.clear();
    EXPECT_TRUE(g.isEmpty());
}

TEST(TilemapAndGraphicsTest, ShaderKeepsSourcesAndParameters)
{
    Shader shader;
    EXPECT_NE(shader.glVertexSource().find("kit_Position"), std::string::npos);
    EXPECT_NE(shader.glFragmentSource().find("kit_Texture"), std::string::npos);
    shader.setParameter("color", {60, 51, 76, 255});
    EXPECT_EQ(shader.parameter("color"), (std::vector<float>{60, 51, 76, 255}));
    EXPECT_TRUE(shader.parameter("missing").empty());
    EXPECT_FALSE(shader.failed());
}

namespace {

// An ARGB32 surface of `value` pixels, painted by `paint`; its pixels.
template <class Paint> std::vector<uint32_t> painted(int w, int h, uint32_t value, Paint&& paint)
{
    // Cairo draws straight into this vector, so it must neither move nor be resized while the
    // surface exists.
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, value);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    // Flushing completes any pending drawing in the vector's memory before it is read; the surface
    // goes before the pixels are returned.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return pixels;
}

} // namespace

// What lets white lines inside white go unpainted: a round-ended line touches no pixel whose centre lies more
// than half its width and 0.95 from the segment, and opaque white over opaque white gives the pixels back.
TEST(TilemapAndGraphicsTest, RoundLinesReachNoFartherThanTheirWidthAndWhiteOverWhiteChangesNothing)
{
    // A fixed seed repeats the same lines on each run, so the index printed on a failure leads
    // back to its line.
    std::mt19937 random(7);
    // The ends lie between 17 and 47. With at most 15 for half the width and 0.95 of slack, a
    // stroke stays within 1.05 to 62.95 and is not cut off by the 64 pixel surface.
    std::uniform_real_distribution<double> at(20.0, 44.0), width(0.3, 30.0), shift(-3.0, 3.0);
    for (int i = 0; i < 200; ++i) {
        const double ax = at(random), ay = at(random), bx = ax + shift(random), by = ay + shift(random);
        const double w = width(random);
        auto stroke = [&](cairo_t* cr) {
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            cairo_set_line_width(cr, w);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_stroke(cr);
        };
        const std::vector<uint32_t> line = painted(64, 64, 0, stroke);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double px = x + 0.5, py = y + 0.5, dx = bx - ax, dy = by - ay;
                // Where the pixel centre falls along the segment, held to its ends. From (20, 20)
                // to (22, 20), the centre (25.5, 20.5) gives 2.75, held to 1, and so a distance of
                // about 3.54 from the end point.
                const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                const double distance = std::hypot(ax + t * dx - px, ay + t * dy - py);
                if (line[static_cast<size_t>(y) * 64 + x] != 0) {
                    ASSERT_LT(distance, w / 2 + 0.95) << i;
                }
            }
        }
        EXPECT_EQ(painted(64, 64, 0xFFFFFFFFu, stroke), std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu)) << i;
    }
}

// A tapering trail (lines of falling widths, many of them short and inside the wider ones before them) paints
// what stroking every line in turn paints.
TEST(TilemapAndGraphicsTest, ATaperingTrailPaintsWhatEveryLineInTurnPaints)
{
    Graphics trail;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 40; ++i) {
        points.push_back({60 + 30 * std::sin(i * 0.21) + i * 0.37, 20 + i * 2.3 + 7 * std::cos(i * 0.5)});
    }
    std::vector<double> widths;
    for (int c = 0; c < 19; ++c) {
        // Cutting off the fraction repeats some points: c = 0 and c = 1 both give 0, so the second
        // line has no length and its round caps paint a dot. The last, c = 18, gives 13, well
        // inside the 40 points.
        const size_t d = static_cast<size_t>(2 * c * 0.368);
        // Falls from 60 at c = 0 to about 4.6 at c = 18, so no width reaches zero.
        const double w = 60.0 * (1 - 2.0 * c / 39);
        widths.push_back(w);
        trail.lineStyle(w, 0xFFFFFF, 1);
        if (c == 0) {
            trail.moveTo(points[d].first, points[d].second);
        }
        // A new line style does not break the path: each line goes on from the end of the last,
        // and only the first needs a moveTo.
        trail.lineTo(points[d + 1].first, points[d + 1].second);
    }
    const std::vector<uint32_t> shown = painted(128, 160, 0, [&](cairo_t* cr) { trail.paint(cr); });
    const std::vector<uint32_t> expected = painted(128, 160, 0, [&](cairo_t* cr) {
        // Each reference line is a path of its own, so the end of the last one is carried along
        // here to start the next.
        double x = points[0].first, y = points[0].second;
        for (int c = 0; c < 19; ++c) {
            const size_t d = static_cast<size_t>(2 * c * 0.368);
            cairo_move_to(cr, x, y);
            x = points[d + 1].first;
            y = points[d + 1].second;
            cairo_line_to(cr, x, y);
            cairo_set_line_width(cr, widths[static_cast<size_t>(c)]);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_miter_limit(cr, 3.0);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            cairo_stroke(cr);
        }
    });
    EXPECT_EQ(shown, expected);
    // Two blank pictures would be equal too; this makes sure that something was painted.
    EXPECT_NE(std::count(shown.begin(), shown.end(), 0xFFFFFFFFu), 0);
}
