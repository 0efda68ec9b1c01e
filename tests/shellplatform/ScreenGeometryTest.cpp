/*
 * Runs ScreenGeometry's functions over tables of rectangles, with made-up screens passed in as
 * arguments. Desktop rectangles have y growing downwards from the top-left; the bottom-left ones
 * have y growing upwards from the primary screen's lower edge. The screens include one whose
 * origin is not (0, 0), which catches arithmetic that uses a width or height where an edge is
 * needed.
 */
#include "Platform/ScreenGeometry.h"

#include <gtest/gtest.h>

using Platform::ScreenGeometry;

TEST(ScreenGeometry, BottomLeftRectanglesConvertToDesktopRectangles)
{
    struct Case {
        QRectF bottomLeft;
        QRect primary;
        QRect desktop;
    };
    // The desktop top is the primary screen's top plus its height, less the rectangle's y and
    // height: 1080 - 200 - 400 = 480 in the first case. In the last, 600 - 20.6 - 40.2 = 539.2
    // gives 539, and the width 30.5 becomes 31.
    const Case cases[] = {
        { QRectF(100, 200, 300, 400), QRect(0, 0, 1920, 1080), QRect(100, 480, 300, 400) },
        { QRectF(0, 0, 100, 50), QRect(0, 0, 1920, 1080), QRect(0, 1030, 100, 50) },
        // Primary screen not at the desktop's origin.
        { QRectF(0, 0, 100, 50), QRect(1920, 0, 1280, 1024), QRect(1920, 974, 100, 50) },
        // A screen above the primary one has y above its height.
        { QRectF(10, 1100, 20, 20), QRect(0, 0, 1920, 1080), QRect(10, -40, 20, 20) },
        { QRectF(10.4, 20.6, 30.5, 40.2), QRect(0, 0, 800, 600), QRect(10, 539, 31, 40) },
    };
    for (const Case& c : cases) {
        const QRect got = ScreenGeometry::fromBottomLeft(c.bottomLeft, c.primary);
        EXPECT_EQ(got, c.desktop) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
        // Only whole-number rectangles can make the trip back, since rounding to a QRect loses the
        // fractions.
        if (c.bottomLeft.toRect() == c.bottomLeft) {
            EXPECT_EQ(ScreenGeometry::toBottomLeft(got, c.primary), c.bottomLeft);
        }
    }
}

TEST(ScreenGeometry, ClampKeepsRectanglesFullyOnTheArea)
{
    const QRect area(0, 0, 1920, 1080);
    const QRect second(1920, 100, 1280, 1024);
    struct Case {
        QRect rect;
        QRect area;
        QRect expected;
    };
    // The furthest left edge that fits is the area's left plus its width less the rectangle's
    // width: 1920 - 400 = 1520, and on the second screen 1920 + 1280 - 400 = 2800.
    const Case cases[] = {
        { QRect(100, 100, 400, 300), area, QRect(100, 100, 400, 300) },
        { QRect(1800, 100, 400, 300), area, QRect(1520, 100, 400, 300) },
        { QRect(100, 900, 400, 300), area, QRect(100, 780, 400, 300) },
        { QRect(-50, -20, 400, 300), area, QRect(0, 0, 400, 300) },
        { QRect(1800, 1000, 400, 300), area, QRect(1520, 780, 400, 300) },
        // Larger than the area: pinned at its top-left, size kept.
        { QRect(500, 500, 3840, 2160), area, QRect(0, 0, 3840, 2160) },
        { QRect(3100, 50, 400, 300), second, QRect(2800, 100, 400, 300) },
        { QRect(0, 0, 400, 300), second, QRect(1920, 100, 400, 300) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenGeometry::clampToScreen(c.rect, c.area), c.expected)
            << c.rect.x() << "," << c.rect.y();
    }
}

TEST(ScreenGeometry, CentreOffsetPlacesTheBottomLeftCornerAndStaysOnScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    struct Case {
        QSize size;
        QRect screen;
        int left;
        int down;
        QRect expected;
    };
    // The corner's y is the bottom edge, so the top is that less the height: 540 + 360 - 500 =
    // 400. On the small screen 384 + 400 = 784 passes the lower edge at 768, so the top goes from
    // 184 to 168.
    const Case cases[] = {
        // Centre (960, 540); bottom-left corner at (960 - 192, 540 + 360).
        { QSize(384, 500), screen, 192, 360, QRect(768, 400, 384, 500) },
        { QSize(480, 600), screen, 240, 400, QRect(720, 340, 480, 600) },
        // Too tall to fit above the corner: moved down onto the screen.
        { QSize(384, 1000), screen, 192, 360, QRect(768, 0, 384, 1000) },
        // A small screen pushes it up from the bottom edge.
        { QSize(480, 600), QRect(0, 0, 1024, 768), 240, 400, QRect(272, 168, 480, 600) },
        { QSize(384, 500), QRect(1920, 0, 1280, 1024), 192, 360, QRect(2368, 372, 384, 500) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenGeometry::placeByCentreOffset(c.size, c.screen, c.left, c.down), c.expected)
            << c.size.width() << "x" << c.size.height();
    }
}

TEST(ScreenGeometry, AWindowsWholeFrameStaysOnItsScreen)
{
    const QRect screen(0, 0, 1366, 768);
    const QMargins titleBar(1, 24, 1, 1);
    struct Case {
        const char* name;
        QRect client;
        QRect expected;
    };
    // Limits apply to the client area after room is left for the margins: the right case gives
    // 1366 - 1 - 400 = 965, the bottom one 768 - 1 - 300 = 467, and the shortened height is 768 -
    // 24 - 1 = 743.
    const Case cases[] = {
        { "already inside", QRect(100, 100, 400, 300), QRect(100, 100, 400, 300) },
        { "at the top: moved down by the title bar", QRect(100, 0, 400, 300), QRect(100, 24, 400, 300) },
        { "taller than the screen: shortened below the title bar", QRect(200, 0, 480, 991),
            QRect(200, 24, 480, 743) },
        { "off the right edge", QRect(1200, 300, 400, 300), QRect(965, 300, 400, 300) },
        { "off the left and bottom", QRect(-50, 700, 400, 300), QRect(1, 467, 400, 300) },
    };
    for (const Case& c : cases) {
        const QRect fitted = Platform::ScreenGeometry::fitFrame(c.client, titleBar, screen);
        EXPECT_EQ(fitted, c.expected) << c.name;
        EXPECT_TRUE(screen.contains(fitted.marginsAdded(titleBar))) << c.name;
    }
}
