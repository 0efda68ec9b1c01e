// The scrolling sections of a settings page follow the keyboard only where the user moved it: the
// window coming back (from another application or from another of the program's own windows) leaves
// the view where the user scrolled it.
#include "Extensions/SectionScrollArea.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

TEST(SectionScrollArea, AWindowComingBackLeavesTheViewWhereTheUserScrolledIt)
{
    QWidget page;
    page.resize(300, 120);
    auto* area = new SectionScrollArea(&page);
    area->setGeometry(0, 0, 300, 120);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* top = new QPushButton(QStringLiteral("Top"), content);
    column->addWidget(top);
    column->addSpacing(1000);
    auto* foot = new QPushButton(QStringLiteral("Foot"), content);
    column->addWidget(foot);
    area->setContent(content);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));

    top->setFocus(Qt::TabFocusReason);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_LE(bar->value(), top->y()) << "Tab to the top control shows it";
    // The user scrolls down by the wheel, the keyboard staying on the top control.
    bar->setValue(bar->maximum());

    // Off to another of the program's windows, and back.
    QWidget other;
    auto* field = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(field->hasFocus());
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    ASSERT_TRUE(top->hasFocus());
    EXPECT_EQ(bar->value(), bar->maximum()) << "coming back from another window scrolled the view";

    // Shift+Tab within the page still brings the control reached into view.
    foot->setFocus(Qt::TabFocusReason);
    bar->setValue(bar->maximum());
    top->setFocus(Qt::BacktabFocusReason);
    EXPECT_LE(bar->value(), top->y()) << "Shift+Tab no longer shows the control it reaches";
}

} // namespace
