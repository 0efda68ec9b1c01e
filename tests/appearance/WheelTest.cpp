// The wheel over a closed picker of the Advanced page, a font-size tile or a window-size choice
// changes nothing and stores nothing: it scrolls the page the control sits on, where the page can
// scroll.
#include "SmallScreens.h"

#include "Advanced/AdvancedMarkdownUIView.h"
#include "Advanced/AdvancedSearchBarUIView.h"
#include "Advanced/AdvancedSideBarUIView.h"
#include "Appearance/SizePickerUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Extensions/AppearancePicker.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// One notch of a mouse wheel at `point` of the window, delivered as the window system delivers it: to
// the widget under the pointer first, then on to the widgets around it until one takes it.
void wheelNotch(QWidget* window, QPoint point, int direction)
{
    QWidget* under = window->childAt(point);
    ASSERT_NE(under, nullptr);
    QWheelEvent notch(QPointF(under->mapFrom(window, point)), QPointF(window->mapToGlobal(point)), QPoint(),
        QPoint(0, 120 * direction), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the test library hands on key presses: sending would mark it as coming from the program.
    QSpontaneKeyEvent::setSpontaneous(&notch);
    qApp->notify(under, &notch);
}

QString selectionOf(const AppearancePicker* picker)
{
    return QString::number(picker->selection()) + QLatin1Char('/') + picker->picker()->currentText();
}

struct Case {
    const char* name;
    bool onAdvancedPage;
    // The control, and what it shows.
    std::function<QWidget*(AppearanceUIView&)> control;
    std::function<QString(AppearanceUIView&)> shown;
};

std::function<AppearancePicker*(AppearanceUIView&)> sideBar(size_t index)
{
    return
        [index](AppearanceUIView& view) { return view.advancedPage()->sideBarSection()->pickers()[index]; };
}
AppearancePicker* history(AppearanceUIView& view)
{
    return view.advancedPage()->searchBarSection()->historyPicker();
}
AppearancePicker* interval(AppearanceUIView& view)
{
    return view.advancedPage()->markdownSection()->intervalPicker();
}
Case picker(const char* name, std::function<AppearancePicker*(AppearanceUIView&)> find)
{
    return { name, true, [find](AppearanceUIView& view) -> QWidget* { return find(view)->picker(); },
        [find](AppearanceUIView& view) { return selectionOf(find(view)); } };
}

TEST(Wheel, ANotchOverAClosedPickerOrAChoiceStoresNothingAndScrollsThePage)
{
    const Case cases[] = {
        picker("Min Width (nothing stored, showing 45)", sideBar(0)),
        picker("FS Width", sideBar(1)),
        picker("Min Height", sideBar(2)),
        picker("FS Height", sideBar(3)),
        picker("History", history),
        picker("auto-save interval", interval),
        { "Model", true,
            [](AppearanceUIView& view) -> QWidget* {
                return view.advancedPage()->searchBarSection()->modelPicker();
            },
            [](AppearanceUIView& view) {
                return view.advancedPage()->searchBarSection()->modelPicker()->currentText();
            } },
        { "a font-size tile", false,
            [](AppearanceUIView& view) -> QWidget* { return view.zoomPicker()->tiles().front(); },
            [](AppearanceUIView& view) {
                return QString::number(rawValue(view.zoomPicker()->selectedFontSize()));
            } },
        { "a width choice", false,
            [](AppearanceUIView& view) -> QWidget* {
                return view.sizePicker()->radios()->widthButton(AppearanceWidth::slim);
            },
            [](AppearanceUIView& view) {
                return QString::number(rawValue(view.sizePicker()->radios()->selectedWidth()));
            } },
        { "a height choice", false,
            [](AppearanceUIView& view) -> QWidget* {
                return view.sizePicker()->radios()->heightButton(AppearanceHeight::tall);
            },
            [](AppearanceUIView& view) {
                return QString::number(rawValue(view.sizePicker()->radios()->selectedHeight()));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDefaults settings;
        settings.defaults().set(QStringLiteral("hemingwayEnabled"), true);
        // The smallest screen: both pages have more than it shows.
        SmallScreens::Panel panel(SmallScreens::screens[0].room());
        ASSERT_TRUE(panel.ready());
        AppearanceUIView& view = *panel.view;
        if (c.onAdvancedPage) {
            ASSERT_NE(panel.openAdvanced(), nullptr);
        }
        QScrollArea* area = c.onAdvancedPage ? view.advancedPage()->sectionArea() : view.sectionArea();
        QWidget* control = c.control(view);
        ASSERT_NE(control, nullptr);
        area->ensureWidgetVisible(control);
        QScrollBar* bar = area->verticalScrollBar();
        if (bar->maximum() <= 0) {
            ADD_FAILURE() << "the page has nothing to scroll";
            continue;
        }
        const QString shown = c.shown(view);
        const QStringList stored = settings.defaults().keys();
        QSignalSpy writes(&settings.defaults(), &Platform::UserDefaults::valueChanged);

        // Down where the page can go further down, else up.
        const int before = bar->value();
        const int direction = before < bar->maximum() ? -1 : 1;
        wheelNotch(&view, control->mapTo(&view, control->rect().center()), direction);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.shown(view), shown) << "the wheel chose another value";
        EXPECT_EQ(writes.count(), 0) << "the wheel stored a value";
        EXPECT_EQ(settings.defaults().keys(), stored);
        if (direction < 0) {
            EXPECT_GT(bar->value(), before) << "the page did not scroll down";
        } else {
            EXPECT_LT(bar->value(), before) << "the page did not scroll up";
        }
    }
}

} // namespace
