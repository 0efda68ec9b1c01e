/*
 * Checks a symbol button that fills its whole cell: where clicks count, when the action runs, what
 * the tooltip holds, and how highlight, symbol size and symbol colour are drawn. Most tests build
 * a Row, which hosts one button in a shown window and counts the runs of its action, then send
 * mouse or enter events to that button. Symbol placement is checked without a widget, through a
 * static geometry function.
 */
#include "ControlTestSupport.h"

#include "Extensions/MarkdownUIButton.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The button's action adds to this object's own counter through the captured this, so a Row has to
// stay where it was built. The layout makes host the button's parent, and host deletes it.
struct Row {
    QWidget host;
    MarkdownUIButton* button = nullptr;
    int clicks = 0;

    explicit Row(const QString& title = QStringLiteral("Quit (⌘Q)"), bool selectable = false,
        std::optional<qreal> iconSize = 12)
    {
        auto* layout = new QHBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        button = new MarkdownUIButton(
            QStringLiteral("x.circle"), title, selectable, iconSize, [this] { ++clicks; });
        layout->addWidget(button);
        // The stretch takes up the rest of the 200 points, so the button keeps its own width at
        // the left.
        layout->addStretch();
        host.resize(200, 34);
        host.show();
    }
};

TEST(IconButton, ClickAnywhereInTheCellRunsTheActionOnce)
{
    Row row;
    ASSERT_EQ(row.button->width(), 42);
    ASSERT_EQ(row.button->height(), 34);
    // Far from the symbol, at the cell's edges.
    for (const QPoint point : { QPoint(1, 1), QPoint(40, 32), QPoint(21, 17) }) {
        // Comparing with the count before each click catches a click that runs the action twice as
        // well as one that is lost.
        const int before = row.clicks;
        QTest::mouseClick(row.button, Qt::LeftButton, {}, point);
        EXPECT_EQ(row.clicks, before + 1) << point.x() << "," << point.y();
    }
}

TEST(IconButton, ActionRunsOnReleaseOverTheButtonOnly)
{
    Row row;
    QTest::mousePress(row.button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(row.clicks, 0);
    // The cell is 42 wide, so x = 120 is outside it. The release still goes to the button, as Qt
    // delivers it to the widget that was pressed.
    QTest::mouseRelease(row.button, Qt::LeftButton, {}, QPoint(120, 10));
    EXPECT_EQ(row.clicks, 0);
}

TEST(IconButton, DisabledButtonIgnoresClicksAndShowsNoHighlight)
{
    Row row;
    const QImage idle = painted(*row.button);
    row.button->setEnabled(false);
    QTest::mouseClick(row.button, Qt::LeftButton, {}, QPoint(21, 17));
    EXPECT_EQ(row.clicks, 0);
    pointerEnters(*row.button);
    // A 12 point symbol centred in a 34 point cell covers about rows 11 to 23, so a change at row
    // 2 could come only from the highlight.
    EXPECT_FALSE(differs(painted(*row.button).pixel(21, 2), idle.pixel(21, 2)));
}

TEST(IconButton, TooltipIsTheWholeTitleShownAsPlainText)
{
    struct Case {
        QString title;
        // Empty marks the case whose tooltip is checked piece by piece for escaped markup instead
        // of as a whole.
        QString expectedToolTip;
    };
    const Case cases[] = {
        { QStringLiteral("Reload Page (⌘R)"), QStringLiteral("Reload Page (⌘R)") },
        { QStringLiteral("Return to Home (⌘⌃R)"), QStringLiteral("Return to Home (⌘⌃R)") },
        // Text that looks like markup is escaped, never rendered.
        { QStringLiteral("<b>bold</b> & <img src=x>"), QString() },
    };
    for (const Case& c : cases) {
        Row row(c.title);
        EXPECT_EQ(row.button->title(), c.title);
        if (!c.expectedToolTip.isEmpty()) {
            EXPECT_EQ(row.button->toolTip(), c.expectedToolTip);
        } else {
            EXPECT_TRUE(row.button->toolTip().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")))
                << row.button->toolTip().toStdString();
            EXPECT_FALSE(row.button->toolTip().contains(QStringLiteral("<img")));
        }
    }
}

TEST(IconButton, HoverPaintsRoundedHighlightOverTheWholeCellAndLeavingClearsIt)
{
    Row row;
    const QImage idle = painted(*row.button);
    pointerEnters(*row.button);
    EXPECT_TRUE(row.button->isHovering());
    const QImage lit = painted(*row.button);
    // The highlight reaches the cell's edges far from the symbol...
    EXPECT_TRUE(differs(lit.pixel(21, 1), idle.pixel(21, 1)));
    EXPECT_TRUE(differs(lit.pixel(1, 17), idle.pixel(1, 17)));
    // ...but not its rounded corners.
    EXPECT_FALSE(differs(lit.pixel(0, 0), idle.pixel(0, 0)));
    pointerLeaves(*row.button);
    EXPECT_FALSE(row.button->isHovering());
    EXPECT_FALSE(differs(painted(*row.button).pixel(21, 1), idle.pixel(21, 1)));
}

TEST(IconButton, SymbolIsSquaredToIconSizeOrNaturalSizeAndCentred)
{
    struct Case {
        std::optional<qreal> iconSize;
        qreal side;
    };
    // Without an icon size the symbol falls back to a 16 point square.
    for (const Case& c : { Case { 12, 12 }, Case { std::nullopt, 16 }, Case { 30, 30 } }) {
        const QRectF symbol = MarkdownUIButtonIcon::symbolRect(QRectF(0, 0, 42, 34), c.iconSize);
        EXPECT_DOUBLE_EQ(symbol.width(), c.side);
        EXPECT_DOUBLE_EQ(symbol.height(), c.side);
        EXPECT_EQ(symbol.center(), QPointF(21, 17));
        // In a cell of odd size the symbol still starts on a whole pixel.
        const QRectF odd = MarkdownUIButtonIcon::symbolRect(QRectF(0, 0, 41, 33), c.iconSize);
        EXPECT_EQ(odd.topLeft(), odd.topLeft().toPoint());
        // A side of 12 in a width of 41 leaves 29, so exact centring would start at 14.5. Moving
        // to 14 or 15 puts the centre at 20 or 21, half a point off at most.
        EXPECT_LE(std::abs(odd.center().x() - 20.5), 0.5);
    }
}

TEST(IconButton, SelectableSymbolTakesTheColourSetAroundItAndPlainOneDoesNot)
{
    Row selectable(QStringLiteral("Preview Bottom"), true, 12);
    Row plain(QStringLiteral("Delete"), false, 12);
    const QColor accent(255, 0, 0);
    selectable.button->setForegroundColor(accent);
    plain.button->setForegroundColor(accent);

    // Gives the largest lead of red over the stronger of green and blue: 0 for grey, 255 for pure
    // red. Taking the maximum finds a thin symbol that an average over the cell would drown.
    auto reddest = [](const QImage& image) {
        int best = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                best = std::max(best, qRed(p) - std::max(qGreen(p), qBlue(p)));
            }
        }
        return best;
    };
    // Both buttons were given the same red, so the gap between the two limits comes from the
    // selectable flag alone.
    EXPECT_GT(reddest(painted(*selectable.button)), 150);
    EXPECT_LT(reddest(painted(*plain.button)), 30);
}

} // namespace
