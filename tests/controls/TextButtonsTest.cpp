/*
 * Checks the onboarding buttons, the full-width bar with its Done button, and the small find
 * buttons. Each test clicks a shown widget and counts the calls of its action, or reads sizes that
 * have to hold whatever the text or flag. The counters are captured by reference and declared
 * before the widgets that use them.
 */
#include "ControlTestSupport.h"

#include "Extensions/FindTextButton.h"
#include "Extensions/OnboardingButton.h"

#include "Platform/Style.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

TEST(OnboardingButtons, ClickRunsActionOnceAndTitleIsShownWhole)
{
    int clicks = 0;
    const QString title = QStringLiteral("Release Notes and More");
    OnboardingButton button(
        title, [&] { ++clicks; }, QStringLiteral("Show what changed"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Show what changed"));
    // No font is passed to this constructor, so the button has to choose the title3 size itself.
    EXPECT_EQ(button.font().pixelSize(), Platform::Style::pixelSize(Platform::Style::TextStyle::title3));
    EXPECT_GE(button.minimumSizeHint().width(), QFontMetrics(button.font()).horizontalAdvance(title));
}

TEST(OnboardingButtons, FixedWidthFlagChangesNothing)
{
    const QFont font = Platform::Style::font(Platform::Style::TextStyle::body);
    // Text and font are the same for both buttons, which leaves the flag as the only possible
    // cause of a difference.
    OnboardingButton fixed(QStringLiteral("Next"), true, font, {});
    OnboardingButton flexible(QStringLiteral("Next"), false, font, {});
    EXPECT_EQ(fixed.sizeHint(), flexible.sizeHint());
    EXPECT_EQ(fixed.sizePolicy(), flexible.sizePolicy());
}

TEST(OnboardingButtons, DoneBarIs44HighAcrossTheWholeWidth)
{
    for (int width : { 200, 600 }) {
        int clicks = 0;
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        // Without margins the bar can reach both edges of the page, and the stretch pushes it to
        // the bottom.
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch();
        auto* done = new OnboardingDoneButton([&] { ++clicks; });
        column->addWidget(done);
        page.resize(width, 300);
        page.show();
        // The layout has to be applied before positions and sizes are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_EQ(done->height(), OnboardingDoneButton::kHeight);
        EXPECT_EQ(done->width(), width);
        EXPECT_EQ(done->button()->title(), QStringLiteral("Done"));
        EXPECT_TRUE(done->button()->toolTip().isEmpty());
        EXPECT_EQ(done->button()->width(), width);
        // Close to the corner and far from the title, to show that the whole bar can be clicked.
        QTest::mouseClick(done->button(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(clicks, 1);
        // Half-transparent black band over the white page.
        const QImage image = painted(page);
        // Samples the band two pixels inside the bar and compares it with the page near its top.
        // Black at half opacity over white gives about 128 in place of 255.
        const QRgb band = image.pixel(2, done->y() + 2);
        EXPECT_LT(qRed(band), qRed(image.pixel(2, 2)));
    }
}

TEST(FindTextButtons, KeepTheirSizeWhateverTheText)
{
    for (const QString& text : { QStringLiteral("<"), QStringLiteral("Previous match") }) {
        FindTextButton button(text, {}, Qt::white, false);
        button.show();
        // A single character and a long text give the same 26 by 21, so the text has no say in the
        // size.
        EXPECT_EQ(button.size(), QSize(26, 21));
    }
}

TEST(FindTextButtons, ParentsDisabledFlagIsFollowedWhileShown)
{
    int clicks = 0;
    bool barDisabled = true;
    FindTextButton button(
        QStringLiteral(">"), [&] { ++clicks; }, Qt::black, barDisabled);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    barDisabled = false;
    // The new value is handed over by a call; the test does not expect the button to notice that
    // the local variable changed.
    button.setIsDisabled(barDisabled);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    button.setIsDisabled(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
