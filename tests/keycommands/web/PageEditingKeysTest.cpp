/*
 * Loads a page with one text field into a web view, sends key events to the view's window and
 * reads the field back through JavaScript. The view must be shown and focused before a key is
 * sent, because the native window that receives the events comes with showing it.
 */
#include "KeyCommands/QNKeyboardShortcutHelper.h"
#include "keycommands/RecordingDelegates.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Keys typed into a page in the popover: the dispatcher takes the editing keys and the page still
// edits its field.
class PageEditingKeysTest : public ::testing::Test
{
protected:
    // The script's answer comes through a callback, so this runs the event loop until it arrives;
    // after 10 seconds it records a failure and returns an empty string.
    QString evaluate(const QString& script)
    {
        QString result;
        bool done = false;
        view->page()->runJavaScript(script, [&](const QVariant& value) {
            result = value.toString();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        return result;
    }
    bool fieldBecomes(const QString& expected)
    {
        // The engine handles keys asynchronously, so the value is asked for repeatedly.
        return QTest::qWaitFor(
            [&] { return evaluate("document.getElementById('f').value") == expected; }, 10000);
    }
    void press(int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(view->windowHandle(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(view->windowHandle(), &up);
    }

    std::unique_ptr<QWebEngineView> view;
    RecordingController controller;
};

TEST_F(PageEditingKeysTest, BackspaceAndSelectAllEditThePageField)
{
    view = std::make_unique<QWebEngineView>();
    bool loaded = false;
    QObject::connect(view->page(), &QWebEnginePage::loadFinished, view.get(), [&](bool) { loaded = true; });
    view->setHtml("<input id='f' value='abc'>");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 20000));
    view->resize(300, 200);
    view->show();
    QApplication::setActiveWindow(view.get());
    view->setFocus();
    // Focus lands on a child inside the view, and a widget is not its own ancestor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isAncestorOf(QApplication::focusWidget()); }, 10000));
    // The caret goes after "abc", so one Backspace leaves "ab".
    evaluate("var f = document.getElementById('f'); f.focus(); f.setSelectionRange(3, 3); 1");

    QNKeyboardShortcutHelper helper(&controller, nullptr, nullptr, &controller);
    press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(fieldBecomes("ab"));
    press(Qt::Key_A, Qt::ControlModifier);
    // With "ab" selected one Backspace empties the field; unselected, "a" would remain.
    press(Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_TRUE(fieldBecomes(""));
    EXPECT_TRUE(controller.calls.isEmpty());
}

} // namespace
