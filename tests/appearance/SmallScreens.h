#pragma once

// The Appearance panel as the shell shows it, on the small screens people use: its view with the button
// row, fitted into the height such a screen leaves for it.
#include "Advanced/AdvancedUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "WebView/SharedState.h"

#include "support/NoAboutShell.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace SmallScreens
{

// What a desktop panel along one edge and a window manager's title bar and border take from a screen.
constexpr int kDesktopPanel = 32;
constexpr int kWindowFrame = 21;

struct Screen {
    const char* name;
    int height;
    // The height left for the panel's content.
    int room() const { return height - kDesktopPanel - kWindowFrame; }
};

// The small screens people use, and a netbook's, where the Advanced page scrolls a long way.
inline const Screen screens[] = { { "1024x600", 600 }, { "1366x768", 768 }, { "800x480", 480 } };

// The panel's view, shown, active and fitted to `room`.
struct Panel {
    NoAboutShell shell;
    SharedState state { {}, {}, {}, {}, {}, {}, {} };
    std::unique_ptr<AppearanceUIView> view;

    explicit Panel(int room)
    {
        view = std::make_unique<AppearanceUIView>(&shell, nullptr, &state);
        view->show();
        QApplication::setActiveWindow(view.get());
        // Shown, it measured the test screen; the screen of the case is another.
        view->fitInto(room);
    }

    bool ready() { return QTest::qWaitForWindowActive(view.get()); }

    // Slides the Advanced page in; null when it never arrives.
    AdvancedUIView* openAdvanced()
    {
        view->setAdvancedLinkIsActive(true);
        const bool arrived = QTest::qWaitFor(
            [this] {
                return view->advancedPage() != nullptr && view->advancedPage()->pos().x() == 0
                    && !view->sections()->isVisible();
            },
            20000);
        return arrived ? view->advancedPage() : nullptr;
    }
};

} // namespace SmallScreens
