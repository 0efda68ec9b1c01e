// The Appearance panel and its Advanced page on small screens: the panel stays within the height the
// screen leaves it, what does not fit scrolls, and every control can be reached both by Tab (which
// brings it into sight) and by scrolling; the Advanced page keeps its header and Done bar in sight.
#include "SmallScreens.h"

#include "Advanced/AdvancedUIView.h"
#include "Appearance/AppearanceButtonRow.h"
#include "Appearance/AppearanceUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Extensions/OnboardingButton.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{

std::string nameOf(const QWidget* widget)
{
    QString text = widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && text.isEmpty()) {
        text = button->text();
    }
    return (QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") + text.left(30)
        + QLatin1Char('"'))
        .toStdString();
}

// The controls Tab can reach in `root`.
QList<QWidget*> controlsIn(QWidget* root)
{
    QList<QWidget*> controls;
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(root->window())
            && child->isEnabled()) {
            controls << child;
        }
    }
    return controls;
}

// Whether all of `control` is in sight: inside every widget around it up to the panel's view, and
// inside the height the screen shows of the view.
bool wholeInSight(QWidget* control, QWidget* view, int room)
{
    QRect seen(QPoint(0, 0), control->size());
    for (QWidget* widget = control; widget != view; widget = widget->parentWidget()) {
        if (widget->parentWidget() == nullptr) {
            return false;
        }
        seen = seen.translated(widget->pos()).intersected(widget->parentWidget()->rect());
    }
    seen = seen.intersected(QRect(0, 0, view->width(), room));
    return seen.size() == control->size();
}

// Of a group of choices (radio buttons side by side, the font-size tiles), Tab enters at the chosen one
// only: the group is reached when one of them is.
bool reached(QWidget* control, const QList<QWidget*>& visited)
{
    if (visited.contains(control)) {
        return true;
    }
    const bool choice = qobject_cast<QRadioButton*>(control) != nullptr
        || qobject_cast<ZoomTextSelectionUIView*>(control) != nullptr;
    return choice && std::any_of(visited.cbegin(), visited.cend(), [control](QWidget* other) {
        return other->metaObject() == control->metaObject()
            && other->parentWidget() == control->parentWidget();
    });
}

// Tab from `first` round the panel: each control it stops at is in sight. Gives the controls met.
QList<QWidget*> walkByTab(QWidget* first, QWidget* view, int room)
{
    first->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited;
    for (int press = 0; press < 100; ++press) {
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || visited.contains(now)) {
            break;
        }
        visited << now;
        EXPECT_TRUE(wholeInSight(now, view, room)) << "Tab to " << nameOf(now) << " leaves it out of sight";
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return visited;
}

// Scrolls `area` to bring `control` to its top (as far as it goes): then all of it is in sight.
void checkReachedByScrolling(QWidget* control, QScrollArea* area, QWidget* view, int room)
{
    if (!area->widget()->isAncestorOf(control)) {
        EXPECT_TRUE(wholeInSight(control, view, room))
            << nameOf(control) << " lies outside the scrolling part";
        return;
    }
    const int top = control->mapTo(area->widget(), QPoint(0, 0)).y();
    area->verticalScrollBar()->setValue(top - 4);
    EXPECT_TRUE(wholeInSight(control, view, room))
        << "scrolling never brings " << nameOf(control) << " into sight";
    area->verticalScrollBar()->setValue(0);
}

class SmallScreenTest : public ::testing::Test
{
protected:
    ScopedDefaults settings;

    // Runs `check` on the panel fitted to each small screen, with the hidden features off and on.
    void onEverySmallScreen(
        const std::function<void(const SmallScreens::Screen&, SmallScreens::Panel&)>& check)
    {
        for (const SmallScreens::Screen& screen : SmallScreens::screens) {
            for (const bool hidden : { false, true }) {
                SCOPED_TRACE(
                    std::string(screen.name) + (hidden ? ", hidden features on" : ", hidden features off"));
                settings.defaults().set(QStringLiteral("hemingwayEnabled"), hidden);
                SmallScreens::Panel panel(screen.room());
                if (!panel.ready()) {
                    ADD_FAILURE() << "the panel never became active";
                    continue;
                }
                check(screen, panel);
            }
        }
    }
};

TEST_F(SmallScreenTest, EveryControlOfTheAppearancePanelIsReachedByTabAndByScrolling)
{
    onEverySmallScreen([](const SmallScreens::Screen& screen, SmallScreens::Panel& panel) {
        AppearanceUIView* view = panel.view.get();
        EXPECT_LE(view->height(), screen.room()) << "the panel is taller than the screen leaves it";
        // Shown whole where the screen has the room: then nothing scrolls.
        const int whole = view->sections()->sizeHint().height();
        EXPECT_EQ(view->height(), std::min(whole, screen.room()));

        const QList<QWidget*> controls = controlsIn(view->sections());
        ASSERT_FALSE(controls.isEmpty());
        // The last control of the panel, at its foot, is among them.
        ASSERT_TRUE(controls.contains(view->buttonRow()->advancedButton()));
        const QList<QWidget*> visited = walkByTab(view->zoomPicker()->tiles().front(), view, screen.room());
        for (QWidget* control : controls) {
            EXPECT_TRUE(reached(control, visited)) << nameOf(control) << " is never reached by Tab";
            checkReachedByScrolling(control, view->sectionArea(), view, screen.room());
        }
    });
}

TEST_F(SmallScreenTest, EveryControlOfTheAdvancedPageIsReachedByTabAndByScrollingAndDoneStaysInSight)
{
    onEverySmallScreen([](const SmallScreens::Screen& screen, SmallScreens::Panel& panel) {
        AppearanceUIView* view = panel.view.get();
        AdvancedUIView* page = panel.openAdvanced();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->size(), view->size());
        EXPECT_LE(view->height(), screen.room());
        // Header and Done bar in sight, the sections scrolling between them.
        EXPECT_TRUE(wholeInSight(page->backButton(), view, screen.room()));
        EXPECT_TRUE(wholeInSight(page->doneBar(), view, screen.room())) << "the Done bar is out of sight";

        const QList<QWidget*> controls = controlsIn(page);
        ASSERT_TRUE(controls.contains(page->doneButton()));
        const QList<QWidget*> visited = walkByTab(page->backButton(), view, screen.room());
        for (QWidget* control : controls) {
            EXPECT_TRUE(reached(control, visited)) << nameOf(control) << " is never reached by Tab";
            checkReachedByScrolling(control, page->sectionArea(), view, screen.room());
        }
        // Into the sections from outside them: Shift+Tab from Done with the sections scrolled to
        // their top, Tab from the back button with them scrolled to their foot.
        QScrollBar* bar = page->sectionArea()->verticalScrollBar();
        page->doneButton()->setFocus(Qt::TabFocusReason);
        bar->setValue(bar->minimum());
        QTest::keyClick(page->doneButton(), Qt::Key_Backtab);
        QWidget* last = QApplication::focusWidget();
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(wholeInSight(last, view, screen.room())) << "Shift+Tab to " << nameOf(last);
        page->backButton()->setFocus(Qt::TabFocusReason);
        bar->setValue(bar->maximum());
        QTest::keyClick(page->backButton(), Qt::Key_Tab);
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(wholeInSight(first, view, screen.room())) << "Tab to " << nameOf(first);
    });
}

} // namespace
