#include "Shell/AppDelegate.h"
#include "Platform/Appearance.h"
#include "Platform/DesktopStyle.h"
#include "Platform/PopoverWindow.h"
#include "Platform/SingleInstance.h"
#include "Platform/Tray.h"
#include "Platform/UserDefaults.h"
#include "Platform/PendingSaves.h"
#include "Platform/QuitOnSignal.h"
#include "Shell/SettingsWriteAlert.h"
#include "Shell/TolvaneImpl.h"
#include "UserData/ApiKeyMigration.h"
#include "WebView/WebEngineStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // From the first moment on, logout (SIGTERM) and Ctrl-C quit through the ordinary quit path; a
    // signal caught during start-up is handled once the event loop runs.
    QuitOnSignal::installHandlers();
    // The web engine is a module loaded when the first page is shown, but what it needs from the
    // application must be chosen before the application exists.
    WebEngineStartup::prepareBeforeApplication();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setDesktopFileName(QStringLiteral("com.Merrowin.Tolvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start shows the running program's popover and leaves.
    Platform::SingleInstance instance;
    if (!instance.claim()) {
        return 0;
    }
    // The program's own widgets follow the desktop's light or dark scheme, their marks visible in both.
    Platform::DesktopStyle::install();
    // An API key found in the settings file goes into the keyring; the settings never read it.
    ApiKeyMigration::install(Platform::UserDefaults::standard());
    // From now on, settings that cannot be saved are told on screen.
    SettingsWriteAlert settingsWriteAlert;
    // What the tray icon does not need waits until the icon has been drawn, first of all such work
    // (a click or hot key before then makes the start page at once).
    Platform::Tray::afterIconShown(&application, [] {
        // Only now, with no other copy running, can a half-written settings file be told from one
        // being written.
        Platform::UserDefaults::standard().removeLeftoversOfInterruptedWrites();
        // Asking the desktop for its colour scheme waits for an answer over the bus.
        Platform::Appearance::shared().followWithApplicationPalette();
    });

    int status = 0;
    {
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        TolvaneImpl* controller = delegate.menuBar();
        QObject::connect(&instance, &Platform::SingleInstance::showRequested, controller, [controller] {
            if (!controller->popover()->isShown()) {
                controller->togglePopover();
            }
        });
        // Logout and Ctrl-C quit as the Quit item does.
        QuitOnSignal quitOnSignal([controller](int) { controller->quitClicked(); });
        // A session manager ending the session may end the application past the Quit path.
        PendingSaves::runAllWhenTheSessionEnds(&application);
        status = QApplication::exec();
        delegate.applicationWillTerminate();
    }
    return status;
}
