// Runs against a private Xvfb display (see run-under-xvfb.sh), where a stand-in compositor comes and
// goes as the desktop's would.
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/PopOverBubble.h"
#include "Platform/PopoverWindow.h"
#include "Platform/WindowShape.h"
#include "support/StandInCompositor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegion>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

class WindowOutline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() keeps the test body from running at all.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "the test must run on an X11 display";
        ASSERT_TRUE(compositor.connected());
    }

    StandInCompositor compositor;
};

TEST_F(WindowOutline, TheCompositorIsSeenToComeAndGo)
{
    // Going through both states twice shows that the answer follows every change, not just the
    // first one.
    for (const bool running : { true, false, true, false }) {
        ASSERT_TRUE(compositor.setRunning(running));
        EXPECT_EQ(Platform::WindowShape::compositorDrawsTransparency(), running);
    }
}

TEST_F(WindowOutline, WithoutACompositorTheBubbleIsClippedToItsShape)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* entries = new QWidget;
    auto* entriesLayout = new QVBoxLayout(entries);
    entriesLayout->setContentsMargins(8, 8, 8, 8);
    entriesLayout->addWidget(new QLabel(QStringLiteral("entries")));
    auto* face = new MarkdownUIPopOver(
        QStringLiteral("ellipsis"), QStringLiteral("Page Settings"), entries, std::nullopt, {}, false);
    layout->addWidget(face);
    host.resize(120, 44);
    host.show();
    // The arrow check below maps the face's centre to global coordinates, so the host has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // The same face is opened in both states, unclipped last, so a mask left over from the first
    // pass would be noticed in the second.
    for (const bool running : { false, true }) {
        SCOPED_TRACE(running);
        ASSERT_TRUE(compositor.setRunning(running));
        face->setShowPopOver(true);
        PopOverBubble* bubble = face->popOverBubble();
        ASSERT_TRUE(bubble->isVisible());
        // For QWidget::mask() an empty region means that no mask is set and the whole rectangle
        // shows.
        const QRegion mask = bubble->mask();
        if (running) {
            // The compositor draws the see-through corners itself.
            EXPECT_TRUE(mask.isEmpty());
        } else {
            ASSERT_FALSE(mask.isEmpty());
            // QRect's right() and bottom() are the last pixels inside the rectangle, so these
            // points lie within the window and only the mask can exclude them.
            const QRect r = bubble->rect();
            // Corners and the bands beside the arrow would be black: outside.
            EXPECT_FALSE(mask.contains(QPoint(0, r.bottom())));
            EXPECT_FALSE(mask.contains(QPoint(r.right(), r.bottom())));
            EXPECT_FALSE(mask.contains(QPoint(1, PopOverBubble::kArrowHeight + 1)));
            EXPECT_FALSE(mask.contains(QPoint(2, 1)));
            // The body, its outline and the arrow's tip: inside.
            EXPECT_TRUE(mask.contains(r.center()));
            EXPECT_TRUE(mask.contains(QPoint(0, r.center().y())));
            EXPECT_TRUE(mask.contains(QPoint(r.center().x(), r.bottom())));
            // The tip is expected under the face's centre wherever the bubble was placed, so that
            // x is taken through global coordinates into the bubble's own.
            EXPECT_TRUE(mask.contains(
                QPoint(bubble->mapFromGlobal(face->mapToGlobal(face->rect().center())).x(), 1)));
        }
        // Closed here so that the next pass opens it anew under the other compositor state.
        face->setShowPopOver(false);
    }
}

TEST_F(WindowOutline, ThePopoverIsClippedToItsRoundedOutline)
{
    // Opaque, so clipped whether a compositor runs or not.
    for (const bool running : { false, true }) {
        SCOPED_TRACE(running);
        ASSERT_TRUE(compositor.setRunning(running));
        // A new popover for each pass, so that no mask carries over from the other state.
        Platform::PopoverWindow popover;
        popover.setContentSize(QSize(340, 480));
        popover.showAt(QRect(100, 0, 22, 22));
        const QRegion mask = popover.mask();
        ASSERT_FALSE(mask.isEmpty());
        // At 340 by 480 the pixels run from 0 to 339 and from 0 to 479, so these are the four
        // outermost ones. The points after them are the middles of the sides and the centre.
        for (const QPoint corner : { QPoint(0, 0), QPoint(339, 0), QPoint(0, 479), QPoint(339, 479) }) {
            EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
        }
        for (const QPoint edge :
            { QPoint(170, 0), QPoint(0, 240), QPoint(339, 240), QPoint(170, 479), QPoint(170, 240) }) {
            EXPECT_TRUE(mask.contains(edge)) << edge.x() << "," << edge.y();
        }
        // A new size gets a new outline.
        popover.setContentSize(QSize(600, 300));
        // x = 590 lies beyond the old width of 340, so this point is inside only if the mask was
        // rebuilt for the new size.
        EXPECT_TRUE(popover.mask().contains(QPoint(590, 150)));
        EXPECT_FALSE(popover.mask().contains(QPoint(599, 299)));
    }
}

} // namespace
