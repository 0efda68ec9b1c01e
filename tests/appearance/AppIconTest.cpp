/*
 * Drives the icon widget with direct taps, synthetic mouse clicks and a drag, then checks its tap
 * counter, how often its action ran, and its painted pixels. Each action is a lambda that
 * increments a local count by reference, so that count is declared before the view and outlives
 * it. The tap cases set the counting rule, and the mouse tests then reach the same counter through
 * real event delivery.
 */
#include "Extensions/AppIconUIView.h"

#include "controls/ControlTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(AppIcon, SevenTapCounterRunsTheActionOnEverySeventhTap)
{
    struct Case {
        int start;
        int taps;
        int expectedRuns;
        int expectedCounter;
    };
    // Reaching seven runs the action and resets the counter: from 5, the first tap gives 6 and the
    // second gives one run and 0. From 9, eight taps are one immediate run plus a full round of
    // seven, so two runs.
    const Case cases[] = {
        { 0, 6, 0, 6 },
        { 0, 7, 1, 0 },
        { 0, 8, 1, 1 },
        { 0, 13, 1, 6 },
        { 0, 14, 2, 0 },
        { 0, 21, 3, 0 },
        { 5, 1, 0, 6 },
        { 5, 2, 1, 0 },
        { 9, 1, 1, 0 }, // a start beyond the limit runs on the first tap, then counts from 0
        { 9, 8, 2, 0 },
    };
    for (const Case& c : cases) {
        int runs = 0;
        AppIconUIView view(
            IconSize::small, [&runs] { ++runs; }, c.start);
        for (int i = 0; i < c.taps; ++i) {
            view.tap();
        }
        EXPECT_EQ(runs, c.expectedRuns) << "start " << c.start << ", taps " << c.taps;
        EXPECT_EQ(view.tapCounter(), c.expectedCounter) << "start " << c.start << ", taps " << c.taps;
    }
}

TEST(AppIcon, MouseClicksCountAsTapsOnlyInsideTheIcon)
{
    int runs = 0;
    AppIconUIView view(IconSize::medium, [&runs] { ++runs; });
    view.show();
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(32, 32));
    }
    // Six left clicks are already counted, so a right click that counted would be the seventh and
    // run the action.
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(32, 32));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(view.tapCounter(), 6);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 50));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(view.tapCounter(), 0);
}

// A window that moves when dragged by its background (as the search panel does) sees the press and
// the drag that start on the icon too.
class DragRecorder : public QWidget
{
public:
    int presses = 0;
    int moves = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST(AppIcon, APressAndADragOnTheIconReachTheWindowAndTheReleaseStillCounts)
{
    DragRecorder window;
    window.resize(100, 100);
    int runs = 0;
    // Starting at 6 makes this single press and release the seventh tap. The window owns the view
    // through Qt parenting.
    auto* view = new AppIconUIView(
        IconSize::small, [&runs] { ++runs; }, 6, &window);
    auto* field = new QLineEdit(&window);
    field->move(40, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // The left button is passed as held because Qt does not deliver a buttonless move to a widget
    // without mouse tracking.
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), view->mapToGlobal(QPointF(12, 12)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.moves, 1);
    EXPECT_EQ(runs, 1);
    // A click leaves the keyboard where it was.
    EXPECT_TRUE(field->hasFocus());
}

TEST(AppIcon, SizesAndCorners)
{
    struct Case {
        IconSize size;
        int side;
        double radius;
    };
    for (const Case& c : { Case { IconSize::small, 32, 6 }, Case { IconSize::medium, 64, 12 },
             Case { IconSize::large, 128, 24 } }) {
        AppIconUIView view(c.size, {});
        EXPECT_EQ(view.size(), QSize(c.side, c.side));
        EXPECT_EQ(cornerRadius(c.size), c.radius);
        EXPECT_EQ(fromRawValue<IconSize>(c.side), c.size);
        // The corner is cut away (rounded), the middle shows the artwork.
        const QImage image = painted(view);
        // With side 32 and radius 6, this pixel's centre is about 7.8 from the arc's centre, so it
        // lies outside the curve.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << c.side;
        EXPECT_EQ(qAlpha(image.pixel(c.side / 2, c.side / 2)), 255) << c.side;
        EXPECT_EQ(qAlpha(image.pixel(c.side / 2, 1)), 255) << c.side;
    }
    // A raw value must match a side exactly: 65 is not rounded to 64.
    EXPECT_EQ(fromRawValue<IconSize>(65.0), std::nullopt);
    EXPECT_EQ(fromRawValue<IconSize>(0.0), std::nullopt);
}
