// A control that draws its own hover shade shows it only while the pointer is over it: a pop-over that
// closes under the pointer takes its controls' shade with it, and a control shown anew starts without.
#include "ControlTestSupport.h"

#include "Extensions/CheckboxUIView.h"
#include "Extensions/MarkdownLabeledUIPopOver.h"
#include "Extensions/MarkdownUIButton.h"
#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/PopOverBubble.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// The pointer moved to `point` of `widget`'s window, as the desktop reports a move.
void movePointer(QWidget* widget, QPoint point)
{
    QWidget* window = widget->window();
    QTest::mouseMove(window->windowHandle(), widget->mapTo(window, point));
    QCoreApplication::processEvents();
}

// A window holding a pop-over's face; `content` goes into its pop-over.
struct Host {
    QWidget window;
    QWidget* face = nullptr;
    PopOverBubble* bubble = nullptr;
    std::function<void(bool)> show;
};

std::unique_ptr<Host> faceWith(QWidget* content)
{
    auto host = std::make_unique<Host>();
    auto* layout = new QVBoxLayout(&host->window);
    auto* face = new MarkdownUIPopOver(QStringLiteral("ellipsis"), QStringLiteral("Page Settings"), content,
        std::nullopt, {}, false, &host->window);
    layout->addWidget(face);
    layout->addStretch(1);
    host->face = face;
    host->bubble = face->popOverBubble();
    host->show = [face](bool open) { face->setShowPopOver(open); };
    return host;
}

std::unique_ptr<Host> labeledFaceWith(QWidget* content)
{
    auto host = std::make_unique<Host>();
    auto* layout = new QVBoxLayout(&host->window);
    auto* face = new MarkdownLabeledUIPopOver(QStringLiteral("1.square"), QStringLiteral("---"),
        QStringLiteral("--- ---"), QString(), content, {}, false, &host->window);
    layout->addWidget(face);
    layout->addStretch(1);
    host->face = face;
    host->bubble = face->popOverBubble();
    host->show = [face](bool open) { face->setShowPopOver(open); };
    return host;
}

QWidget* column(QWidget* control)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(control);
    return box;
}

} // namespace

// Rest the pointer on a control in a pop-over, close the pop-over with Esc, move far away and open it
// again: the control is drawn as it was before the pointer came. The same for the pop-over's face,
// the pointer resting on it as the pop-over opens and closes.
TEST(Hover, APopOverThatClosesTakesItsControlsShadeAlong)
{
    const struct {
        const char* kind;
        std::function<QWidget*()> make;
        std::function<std::unique_ptr<Host>(QWidget* content)> host;
        // The face itself is the control under test.
        bool isFace = false;
    } cases[] = {
        { "one-line list entry",
            [] {
                // As wide as the list it is a line of (alone it would take no width).
                auto* entry = new MarkdownUIMenuLabelButton(QStringLiteral("recent search"), {});
                entry->setMinimumWidth(160);
                return entry;
            },
            faceWith },
        { "menu button",
            [] { return new MarkdownUIMenuButton(QStringLiteral("Reset"), QString(), true, {}); }, faceWith },
        { "check box row",
            [] {
                return new CheckboxUIView(
                    QStringLiteral("FullScreen: "), QStringLiteral("Full screen"), true, {});
            },
            labeledFaceWith },
        { "icon cell",
            [] {
                return new MarkdownUIButton(
                    QStringLiteral("trash"), QStringLiteral("Delete"), false, std::nullopt, {});
            },
            faceWith },
        { "pop-over face", [] { return new QLabel(QStringLiteral("entries")); }, faceWith, true },
        { "labelled pop-over row", [] { return new QLabel(QStringLiteral("entries")); }, labeledFaceWith,
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* inside = c.make();
        std::unique_ptr<Host> host = c.host(column(inside));
        QWidget* control = c.isFace ? host->face : inside;
        host->window.resize(320, 400);
        host->window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
        const QPoint far(host->window.width() - 4, host->window.height() - 4);
        movePointer(&host->window, far);

        // A face is rested on before its pop-over opens (as a click opens it); a control inside after.
        QImage plain;
        const auto restOnIt = [&] {
            plain = painted(*control);
            movePointer(control, control->rect().center());
            // The shade shows under the pointer: what follows measures something.
            ASSERT_TRUE(QTest::qWaitFor([&] { return painted(*control) != plain; }, 5000))
                << "no shade under the pointer";
        };
        if (c.isFace) {
            restOnIt();
        }
        host->show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host->bubble));
        if (!c.isFace) {
            restOnIt();
        }

        QTest::keyClick(host->bubble->windowHandle(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host->bubble->isVisible(); }, 20000));
        movePointer(&host->window, far);
        host->show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host->bubble));
        QCoreApplication::processEvents();
        EXPECT_TRUE(painted(*control) == plain) << "still drawn with the shade after the pop-over closed";
        host->show(false);
    }
}
