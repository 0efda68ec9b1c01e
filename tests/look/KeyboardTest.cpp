// The Appearance panel and the hidden-feature rows by the keyboard alone: Tab reaches every control
// in reading order, and each shows that it has the keyboard.
#include "About/AboutUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "WebView/SharedState.h"
#include "support/NoAboutShell.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text().isEmpty() ? button->accessibleName() : button->text();
    } else {
        text = widget->accessibleName();
    }
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") + text.simplified().left(30)
        + QLatin1Char('"');
}

struct Screen {
    const char* name;
    std::function<std::shared_ptr<QWidget>()> make;
};

TEST(Keyboard, TabReachesEveryControlInReadingOrderAndEachShowsItHasTheKeyboard)
{
    static NoAboutShell shell;
    auto state = std::make_shared<SharedState>(WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {});
    const Screen screens[] = {
        { "appearance panel", [&] { return std::make_shared<AppearanceUIView>(&shell, nullptr, state.get()); } },
        { "about panel", [] { return std::make_shared<AboutUIView>(&shell, true); } },
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        ScopedDefaults settings;
        settings.defaults().set(QStringLiteral("hemingwayEnabled"), true);
        std::shared_ptr<QWidget> window = screen.make();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QCoreApplication::processEvents();
        QList<QWidget*> visited;
        for (int press = 0; press < 80; ++press) {
            const QImage before = window->grab().toImage();
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from != nullptr ? from : window.get(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (now == nullptr || visited.contains(now)) {
                break;
            }
            visited << now;
            QTest::qWait(0);
            const QImage after = window->grab().toImage();
            // The control looks different once it has the keyboard.
            const QRect area(now->mapTo(window.get(), QPoint(0, 0)), now->size());
            EXPECT_NE(before.copy(area.adjusted(-3, -3, 3, 3)), after.copy(area.adjusted(-3, -3, 3, 3)))
                << nameOf(now).toStdString() << " shows no focus";
        }
        ASSERT_FALSE(visited.isEmpty()) << "Tab reaches nothing";
        // Tab goes round: the walk is read from the control nearest the top left.
        const auto middle = [&](QWidget* w) {
            const QPoint at = w->mapTo(window.get(), QPoint(0, 0));
            return QPoint(at.x(), at.y() + w->height() / 2);
        };
        const auto before = [&](QWidget* a, QWidget* b) {
            const QPoint pa = middle(a);
            const QPoint pb = middle(b);
            return std::abs(pa.y() - pb.y()) <= 8 ? pa.x() < pb.x() : pa.y() < pb.y();
        };
        std::rotate(visited.begin(), std::min_element(visited.begin(), visited.end(), before), visited.end());
        // In reading order: each control on the row of the one before it and to its right, or on a
        // lower row.
        for (qsizetype i = 1; i < visited.size(); ++i) {
            EXPECT_TRUE(before(visited.at(i - 1), visited.at(i)))
                << nameOf(visited.at(i - 1)).toStdString() << " comes before " << nameOf(visited.at(i)).toStdString();
        }
        // Every control that takes the keyboard is reached (of a group of radio buttons, one).
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisibleTo(window.get())
                || !control->isEnabled() || control->visibleRegion().isEmpty()) {
                continue;
            }
            if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                const bool groupReached = std::any_of(visited.cbegin(), visited.cend(), [radio](QWidget* w) {
                    return qobject_cast<QRadioButton*>(w) != nullptr && w->parentWidget() == radio->parentWidget();
                });
                if (groupReached) {
                    continue;
                }
            }
            EXPECT_TRUE(visited.contains(control)) << nameOf(control).toStdString() << " is never reached by Tab";
        }
    }
}

} // namespace
