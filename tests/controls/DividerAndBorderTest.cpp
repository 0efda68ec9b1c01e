/*
 * Checks two drawing helpers inside real widgets: a thin vertical divider placed in a row, and a
 * debug outline laid over a page as a child overlay. Sizes are read after the window is exposed,
 * when the layout has been applied, and colours are compared on grabbed pixels. The outline tests
 * find the overlay through the page's children, since the marking call's result is not used.
 */
#include "ControlTestSupport.h"

#include "Extensions/DebugBorder.h"
#include "Extensions/VDividerUIView.h"

#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

TEST(Divider, IsOnePointWideAndAsTallAsItsRow)
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("left")));
    auto* divider = new VDividerUIView;
    layout->addWidget(divider);
    layout->addWidget(new QLabel(QStringLiteral("right")));
    row.resize(200, 300);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(divider->width(), 1);
    // With the layout's margins at zero, the divider gets the row's full 300 points.
    EXPECT_EQ(divider->height(), 300);
    const QImage image = painted(*divider);
    const QColor expected
        = Platform::Style::color(Platform::Style::SemanticColor::disabledControlText, divider->palette());
    const QColor window = divider->palette().color(QPalette::Window);
    // The disabled text colour laid over the window background.
    const qreal a = expected.alphaF();
    // Ordinary alpha blending: a text red of 0 at alpha 0.25 over a window red of 240 would give
    // 180. The check below allows 3 steps for rounding.
    const int red = qRound(expected.red() * a + window.red() * (1 - a));
    EXPECT_LE(std::abs(qRed(image.pixel(0, 150)) - red), 3);
}

TEST(DebugBorder, OrangeWhateverColourIsAsked)
{
    const QColor orange
        = Platform::Style::withAlpha(Platform::Style::systemColor(Platform::Style::SystemColor::orange), 0.5);
    for (const QColor asked : { QColor(Qt::transparent), QColor(Qt::blue), QColor(10, 200, 10, 90) }) {
        EXPECT_EQ(getBorderColor(asked), orange);
        QWidget page;
        isDebugBordered(&page, 2, 10, asked);
        auto* overlay = page.findChild<DebugBorderOverlay*>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->color(), orange);
    }
    EXPECT_TRUE(isDebug());
}

TEST(DebugBorder, LiesInsideTheEdgesWithoutChangingTheLayout)
{
    struct Case {
        qreal lineWidth;
        qreal radius;
        // Whether pixel (0, 0) changes: a radius of 10 curves the line away from the corner, while
        // a radius of 0 fills it.
        bool cornerPainted;
    };
    for (const Case& c : { Case { 2, 10, false }, Case { 4, 0, true } }) {
        QWidget page;
        auto* layout = new QHBoxLayout(&page);
        auto* label = new QLabel(QStringLiteral("content"));
        layout->addWidget(label);
        page.resize(200, 100);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        const QRect before = label->geometry();
        const QImage plain = painted(page);

        isDebugBordered(&page, c.lineWidth, c.radius);
        auto* overlay = page.findChild<DebugBorderOverlay*>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->geometry(), page.rect());
        EXPECT_EQ(label->geometry(), before);
        EXPECT_EQ(page.size(), QSize(200, 100));

        const QImage bordered = painted(page);
        // The innermost row of the line: row 1 for a width of 2, row 3 for a width of 4. Rows 4
        // and 6, two past the line, must look untouched.
        const int inside = int(c.lineWidth) - 1;
        EXPECT_TRUE(differs(bordered.pixel(100, inside), plain.pixel(100, inside)));
        EXPECT_FALSE(
            differs(bordered.pixel(100, int(c.lineWidth) + 2), plain.pixel(100, int(c.lineWidth) + 2)));
        EXPECT_EQ(differs(bordered.pixel(0, 0), plain.pixel(0, 0)), c.cornerPainted);

        page.resize(300, 150);
        // The overlay is in no layout, so it has to follow the page's size by itself.
        EXPECT_EQ(overlay->geometry(), page.rect());
    }
}

TEST(DebugBorder, MarkingAgainReplacesTheOutline)
{
    QWidget page;
    isDebugBordered(&page);
    isDebugBordered(&page, 4, 0);
    // An overlay handed to deleteLater stays among the page's children until its deferred delete
    // is handled, and no event loop runs here. Handling those events now makes the count below
    // reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto overlays = page.findChildren<DebugBorderOverlay*>();
    ASSERT_EQ(overlays.size(), 1);
    EXPECT_EQ(overlays.first()->lineWidth(), 4);
}

} // namespace
