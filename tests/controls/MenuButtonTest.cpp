/*
 * Checks a plain menu button and its list variant for tooltip, click, highlight and title. Input
 * is simulated with mouse clicks and the pointerEnters and pointerLeaves helpers. Results are read
 * from the button's own getters or from the pixels of a painted image. The list variant can be
 * held through a pointer to the plain class, which lets one loop run the same highlight steps on
 * both.
 */
#include "ControlTestSupport.h"

#include "Extensions/MarkdownUIMenuButton.h"

#include "Platform/Style.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Platform::Style::SemanticColor;

// An empty tooltip falls back to the title, and a given one replaces it. Nothing is clicked here,
// so the buttons can do with an empty action.
TEST(MenuButtons, TooltipIsTheTooltipOrElseTheTitle)
{
    struct Case {
        QString title;
        QString toolTip;
        QString expected;
    };
    const Case cases[] = {
        { QStringLiteral("Update"), QString(), QStringLiteral("Update") },
        { QStringLiteral("Update"), QStringLiteral("Store the typed address"),
            QStringLiteral("Store the typed address") },
        { QStringLiteral("How do I sort a list in Swift?"), QString(),
            QStringLiteral("How do I sort a list in Swift?") },
    };
    for (const Case& c : cases) {
        MarkdownUIMenuButton plain(c.title, c.toolTip, false, {});
        MarkdownUIMenuLabelButton list(c.title, c.toolTip, false, {});
        EXPECT_EQ(plain.toolTip(), c.expected);
        EXPECT_EQ(list.toolTip(), c.expected);
    }
}

TEST(MenuButtons, EnabledClickRunsTheActionOnceDisabledClickDoesNothing)
{
    int clicks = 0;
    // The last argument starts the button disabled. The action counts through a reference, so the
    // counter is declared before the button and outlives it.
    MarkdownUIMenuButton button(
        QStringLiteral("Reset"), QString(), true, [&] { ++clicks; }, true);
    button.resize(120, 30);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    button.setIsDisabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    button.setIsDisabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// The highlight needs two things at once: the pointer inside and the button enabled. The button
// has to remember the pointer while disabled, because enabling it again must light it up without a
// new enter event.
TEST(MenuButtons, HighlightFollowsPointerAndDisabledFlag)
{
    for (bool listVariant : { false, true }) {
        std::unique_ptr<MarkdownUIMenuButton> button;
        if (listVariant) {
            button = std::make_unique<MarkdownUIMenuLabelButton>(
                QStringLiteral("Entry"), QString(), false, [] {});
        } else {
            button = std::make_unique<MarkdownUIMenuButton>(QStringLiteral("Entry"), QString(), false, [] {});
        }
        button->resize(120, 30);
        button->show();
        const QColor accent = Platform::Style::color(SemanticColor::controlAccent, button->palette());
        // The list variant lights up with the accent at 80 percent opacity, the plain one with the
        // full accent.
        const qreal litAlpha = listVariant ? 0.8 : 1.0;

        pointerEnters(*button);
        EXPECT_TRUE(button->isHighlighted());
        EXPECT_EQ(button->backgroundColor(), Platform::Style::withAlpha(accent, litAlpha));

        // Disabled while the pointer stays: the highlight goes off at once.
        button->setIsDisabled(true);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_NE(button->backgroundColor(), Platform::Style::withAlpha(accent, litAlpha));
        button->setIsDisabled(false);
        EXPECT_TRUE(button->isHighlighted());

        pointerLeaves(*button);
        EXPECT_FALSE(button->isHighlighted());
        // At rest the list variant paints the window background, while the plain one paints
        // nothing of its own.
        const QColor resting = listVariant
            ? Platform::Style::color(SemanticColor::windowBackground, button->palette())
            : QColor(Qt::transparent);
        EXPECT_EQ(button->backgroundColor(), resting) << listVariant;
    }
}

TEST(MenuButtons, HighlightHasRoundedCorners)
{
    MarkdownUIMenuButton button(QStringLiteral("Entry"), QString(), false, [] {});
    button.resize(120, 30);
    button.show();
    pointerEnters(button);
    const QImage lit = painted(button);
    const QRgb accent = Platform::Style::color(SemanticColor::controlAccent, button.palette()).rgb();
    // Pixel (60, 1) is the middle of the top edge, where the accent has to reach. Pixel (0, 0) is
    // the corner that the rounding leaves out. The limit of 20 allows small differences in the
    // painted colour.
    EXPECT_FALSE(differs(lit.pixel(60, 1), accent, 20));
    EXPECT_TRUE(differs(lit.pixel(0, 0), accent, 20));
}

TEST(MenuButtons, PlainTitleIsNeverCutListTitleIsCutAtItsEnd)
{
    const QString title = QStringLiteral("Export all settings to a JSON file");
    MarkdownUIMenuButton plain(title, QString(), false, {});
    MarkdownUIMenuLabelButton list(title, QString(), false, {});
    // Measured with the button's own font, as another font would give a different width to compare
    // with.
    const int textWidth = QFontMetrics(plain.font()).horizontalAdvance(title);
    EXPECT_GE(plain.minimumSizeHint().width(), textWidth);
    EXPECT_EQ(plain.shownTitle(), title);

    // Narrower than the title, so the list variant has to shorten it. Its minimum width stays
    // below the text width, which lets a layout shrink it this far.
    list.resize(80, 24);
    EXPECT_LT(list.minimumSizeHint().width(), textWidth);
    const QString shown = list.shownTitle();
    EXPECT_NE(shown, title);
    // U+2026 is the ellipsis character. Without that last character the rest must be a beginning
    // of the title, as "Export" is for "Export…", which shows that the cut is at the end and not
    // in the middle.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(title.startsWith(shown.chopped(1)));
    // The tooltip still carries the full title once the shown one is cut.
    EXPECT_EQ(list.toolTip(), title);
}

TEST(MenuButtons, TitleSitsAtLeadingEdgeOrCentre)
{
    for (bool centred : { false, true }) {
        MarkdownUIMenuButton button(QStringLiteral("Heading 1"), QString(), centred, {});
        button.resize(200, 30);
        button.show();
        const QImage image = painted(button);
        // Start values for finding the leftmost and rightmost inked columns. If no pixel differs
        // from the background, left stays at the image width and right at 0, and the assertion
        // after the loops stops the test.
        int left = image.width();
        int right = 0;
        // Taken from the top rows, where the title is not expected to reach.
        const QRgb background = image.pixel(100, 1);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (differs(image.pixel(x, y), background, 40)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_LT(left, right);
        if (centred) {
            // The button is 200 wide, so its centre is at 100. Ink from 70 to 132 has its middle
            // at 101 and passes.
            EXPECT_LE(std::abs((left + right) / 2 - 100), 4);
        } else {
            EXPECT_LT(left, 12);
        }
    }
}

} // namespace
