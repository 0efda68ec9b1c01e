#pragma once

#include "Platform/HotKeys/HotKeyBackend.h"

#include <QAbstractNativeEventFilter>

#include <map>
#include <optional>
#include <memory>
#include <vector>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace Platform
{

// Global hot keys as passive key grabs on the X root window. Each combination is grabbed with every
// NumLock and CapsLock state, so the locks never stop a hot key; grabs follow keyboard mapping changes.
class X11HotKeyBackend : public HotKeyBackend, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // The backend on the application's own X connection, or none when the application does not run on X11.
    static std::unique_ptr<X11HotKeyBackend> create(QObject* parent);
    ~X11HotKeyBackend() override;

    bool registerHotKey(quint32 id, const HotKeyRequest& hotKey) override;
    void unregisterHotKey(quint32 id) override;
    bool isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers) override;
    std::optional<qint64> carbonKeyCodeForKeyEvent(const QKeyEvent& event) const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        qint64 carbonKeyCode = 0;
        qint64 carbonModifiers = 0;
        std::vector<quint8> keycodes;
        quint16 mask = 0;
    };

    X11HotKeyBackend(xcb_connection_t* connection, quint32 root, QObject* parent);

    void loadKeyboard();
    std::optional<Grab> resolve(qint64 carbonKeyCode, qint64 carbonModifiers) const;
    std::vector<quint16> lockVariants() const;
    // Whether the keys and modifiers are already grabbed by this backend (other than under `except`) or
    // by another backend of this process.
    bool overlapsHeldGrab(const Grab& grab, std::optional<quint32> except) const;
    bool grab(const Grab& grab);
    // Releases with the given lock variants; by default those of the keyboard as it is now.
    void ungrab(const Grab& grab, const std::optional<std::vector<quint16>>& locks = std::nullopt);
    void scheduleRegrab();
    void regrabAll();

    xcb_connection_t* m_connection;
    quint32 m_root;
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> m_context;
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> m_keymap;
    qint32 m_deviceId = -1;
    quint8 m_xkbFirstEvent = 0;
    quint16 m_numLockMask = 0;
    quint16 m_altMask = 0;
    quint16 m_superMask = 0;
    std::map<quint32, Grab> m_grabs;
    std::map<quint8, quint32> m_pressed; // keycode held down → id, to drop auto-repeat
    bool m_regrabPending = false;
};

} // namespace Platform
