/*
 * Checks a check box row as a user meets it: how the starting state picks the symbol and colour,
 * what clicks and Space do to the state, and how title, hit area and hover shade fill the widget.
 * Each test builds its own box, sends it Qt mouse, key or enter events, then reads the state back
 * through its accessors or from painted pixels. Pixel tests compare against a picture of the same
 * box taken before the pointer came, so no theme colour is written down here.
 */
#include "ControlTestSupport.h"

#include "Extensions/CheckboxUIView.h"

#include "Platform/Appearance.h"
#include "Platform/Style.h"

#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

using Platform::Style::SemanticColor;

TEST(Checkbox, StartingStateChoosesSymbolAndColour)
{
    struct Case {
        bool checked;
        QString symbol;
    };
    for (const Case& c : { Case { true, QStringLiteral("checkmark.rectangle") },
             Case { false, QStringLiteral("rectangle") } }) {
        CheckboxUIView box(QStringLiteral("Auto Save"), QStringLiteral("Save notes on a timer"), c.checked);
        EXPECT_EQ(box.isChecked(), c.checked);
        EXPECT_EQ(box.symbolName(), c.symbol);
        EXPECT_EQ(box.toolTip(), QStringLiteral("Save notes on a timer"));
        // Only the unticked box has the plain label colour; the ticked one is tied to the accent
        // and measured in the next test.
        if (!c.checked) {
            EXPECT_EQ(box.symbolColor(), Platform::Style::color(SemanticColor::label, box.palette()));
        }
    }
}

// A ticked box is in the accent's hue, standing out from the window as a mark must in either scheme
// (the accent that carries white text left it at 2.89:1 on the dark window).
TEST(Checkbox, ATickedBoxStandsOutFromTheWindowInTheAccentsHue)
{
    for (const QPalette& palette :
        { QApplication::style()->standardPalette(), Platform::Appearance::darkPalette() }) {
        CheckboxUIView box(QStringLiteral("Auto Save"), QString(), true);
        box.setPalette(palette);
        const QColor accent = Platform::Style::color(SemanticColor::controlAccent, palette);
        const QColor mark = box.symbolColor();
        SCOPED_TRACE(mark.name().toStdString() + " for " + accent.name().toStdString());
        EXPECT_GE(Platform::Style::contrastRatio(mark, palette.color(QPalette::Window)), 3.0);
        // The hue may drift by 3 degrees at most, so the mark can be made lighter or darker for
        // contrast but not turn into another colour.
        EXPECT_NEAR(mark.hslHue(), accent.hslHue(), 3);
    }
}

TEST(Checkbox, ClickFlipsFirstThenCallsTheActionOnce)
{
    std::vector<bool> seen;
    CheckboxUIView* box = nullptr;
    // The action has to read the box it belongs to, which does not exist yet when the lambda is
    // written. It captures the pointer by reference, and the pointer is filled in below, before
    // the first click can run the action.
    CheckboxUIView made(
        QStringLiteral("Hot Esc"), QString(), false, [&] { seen.push_back(box->isChecked()); });
    box = &made;
    made.resize(200, 40);
    made.show();
    QTest::mouseClick(&made, Qt::LeftButton);
    QTest::mouseClick(&made, Qt::LeftButton);
    // Starting unticked, the first click gives true and the second false. An action called before
    // the flip would have recorded false, true, and one called twice would have left four entries.
    EXPECT_EQ(seen, (std::vector<bool> { true, false }));
    EXPECT_EQ(made.symbolName(), QStringLiteral("rectangle"));
}

// Space flips the box only once a ring shows that the keyboard is on it: a click or the window's
// activation hands it the keyboard unseen, and the first Space then only shows the ring.
TEST(Checkbox, SpaceFlipsTheBoxOnlyWhileItsRingShows)
{
    const struct {
        const char* name;
        Qt::FocusReason reason;
        // Expected state after each press, starting from unticked. With Tab the first Space ticks
        // and the second unticks; in the other two rows the first Space leaves false and the
        // second ticks.
        std::vector<bool> afterEachSpace;
    } cases[] = {
        { "reached by Tab", Qt::TabFocusReason, { true, false } },
        { "clicked", Qt::MouseFocusReason, { false, true } },
        { "window activated", Qt::ActiveWindowFocusReason, { false, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CheckboxUIView box(QStringLiteral("Auto Save"), QString(), false);
        box.resize(200, 40);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        // The window's activation may have handed it the keyboard already.
        box.clearFocus();
        // Qt sends no focus event to a widget that already has the keyboard, so the reason under
        // test reaches the box only because the focus was cleared first.
        box.setFocus(c.reason);
        ASSERT_TRUE(box.hasFocus());
        std::vector<bool> seen;
        for (size_t i = 0; i < c.afterEachSpace.size(); ++i) {
            QTest::keyClick(&box, Qt::Key_Space);
            seen.push_back(box.isChecked());
        }
        EXPECT_EQ(seen, c.afterEachSpace);
    }
}

TEST(Checkbox, WithoutActionStillFlips)
{
    CheckboxUIView box(QStringLiteral("Header: "), QStringLiteral("Check to add header row."), true);
    box.resize(200, 40);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_FALSE(box.isChecked());
}

TEST(Checkbox, EmptySpaceAtTheFarEdgeCounts)
{
    CheckboxUIView box(QStringLiteral("Char Count"), QString(), false);
    box.resize(400, 80);
    box.show();
    // In a 400 by 80 widget the last pixel is (399, 79), so this lands one pixel in from the far
    // corner, away from title and symbol.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(398, 78));
    EXPECT_TRUE(box.isChecked());
    // The row (title and box) sits in the middle of the area.
    EXPECT_EQ(box.symbolRect().size(), QSize(24, 24));
    // QRect rounds its centre down: a 24 pixel square starting at row 28 ends at row 51 and
    // reports 39, not 40, hence the tolerance of 1.
    EXPECT_LE(std::abs(box.symbolRect().center().y() - 40), 1);
}

TEST(Checkbox, LongTitleIsCutOnOneLine)
{
    const QString title = QStringLiteral("Close full screen with Command and Escape together");
    CheckboxUIView box(title, QString(), false);
    box.resize(120, 30);
    box.show();
    const QString shown = box.shownTitle();
    EXPECT_NE(shown, title);
    // U+2026 is the single ellipsis character, not three dots.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
}

TEST(Checkbox, HoverShowsRoundedBackgroundOverTheWholeArea)
{
    CheckboxUIView box(QStringLiteral("Auto Save"), QString(), false);
    box.resize(300, 60);
    box.show();
    const QImage idle = painted(box);
    pointerEnters(box);
    EXPECT_TRUE(box.isHovering());
    const QImage lit = painted(box);
    // The two lit samples lie near the middle of the top and left edges; the corner pixel must
    // stay as it was because the shade is rounded.
    EXPECT_TRUE(differs(lit.pixel(150, 1), idle.pixel(150, 1)));
    EXPECT_TRUE(differs(lit.pixel(3, 30), idle.pixel(3, 30)));
    EXPECT_FALSE(differs(lit.pixel(0, 0), idle.pixel(0, 0)));
    pointerLeaves(box);
    EXPECT_FALSE(differs(painted(box).pixel(150, 1), idle.pixel(150, 1)));
}

} // namespace
