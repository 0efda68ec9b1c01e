#pragma once

#include <QString>
#include <Qt>

class HotkeySolutionDelegate;

namespace Platform
{
class HotKeyBackend;
}

// Two fixed system-wide hot keys, apart from the user's named global shortcuts: Shift-Command-G for the
// pop-up command and Shift-Command-P for the search-bar command, reported to the delegate.
class HotkeySolution
{
public:
    HotkeySolution() = default;

    static HotkeySolutionDelegate* delegate();
    static void setDelegate(HotkeySolutionDelegate* delegate);

    // Grabs Shift-Command-G; false when the desktop refused it (another program holds it).
    static bool registerHotKey();
    // Grabs Shift-Command-P; false when refused.
    static bool registerSearchBarHotKey();
    // Tells the delegate, when there is one, that the pop-up hot key fired.
    static void handleDelegate();
    // Tells the delegate, when there is one, that the search-bar hot key fired.
    static void handleSearchBarDelegate();

    // Hot-key modifier bits of keyboard modifiers: Command 0x100, Shift 0x200, Option 0x800,
    // Control 0x1000 (Command is Ctrl, Control is Super, Option is Alt).
    static quint32 getCarbonFlagsFromCocoaFlags(Qt::KeyboardModifiers flags);

    // The hot keys' identifiers and signature.
    static constexpr quint32 popUpHotKeyId = 5;
    static constexpr quint32 searchBarHotKeyId = 35;
    static const QString signature;

    // Tests put a backend of their own in place of the desktop's; none goes back to the real one.
    static void setBackendForTesting(Platform::HotKeyBackend* backend);
};

// The four-character code of a text: its Mac OS Roman bytes, each shifted in from the right
// (wrapping at 64 bits); 0 when the text has a character that encoding lacks.
qint64 fourCharCodeValue(const QString& text);
