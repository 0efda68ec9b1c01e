#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace Platform
{

// System-wide hot keys. Combinations are given as Carbon key codes and Carbon modifier bits
// (command 0x100, shift 0x200, option 0x800, control 0x1000), the form in which shortcuts are stored;
// each backend maps them to its own keys and modifiers (Command = Ctrl, Control = Super, Option = Alt).
class HotKeyBackend : public QObject
{
    Q_OBJECT
public:
    // Called on the main thread for every press (pressed = true) and release of a registered combination.
    using EventHandler = std::function<void(quint32 id, bool pressed)>;

    explicit HotKeyBackend(QObject* parent = nullptr);
    ~HotKeyBackend() override;

    // Grabs the combination under the given id. False when the combination is refused: another client
    // holds it, this backend already holds it under another id, or the key cannot be typed at all.
    virtual bool registerHotKey(quint32 id, qint64 carbonKeyCode, qint64 carbonModifiers) = 0;
    // Releases the grab of the id; an unknown id is ignored.
    virtual void unregisterHotKey(quint32 id) = 0;
    // True when another client already holds the combination (probed by a short grab). A combination
    // this backend holds itself is not taken; one another backend of this program holds is.
    virtual bool isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers) = 0;
    // The Carbon key code of the key a key event came from, or none for keys without one.
    virtual std::optional<qint64> carbonKeyCodeForKeyEvent(const QKeyEvent& event) const;

    void setEventHandler(EventHandler handler);

    // The combination as the desktop reports it for a hot key bound there (the portal owns the final
    // combination on Wayland), for showing instead of our own description; none where the desktop
    // reported nothing (X11 grabs, a bind not answered yet).
    static std::optional<QString> reportedTrigger(qint64 carbonKeyCode, qint64 carbonModifiers);

    // The process's backend: on a Wayland session whose desktop portal offers global shortcuts, the
    // portal's; else the X11 one when the application runs on X11; otherwise one that refuses every
    // registration.
    static HotKeyBackend& shared();
    static void setSharedForTesting(HotKeyBackend* backend);

signals:
    // A grab was lost after the keyboard mapping changed and the combination could not be grabbed again.
    void registrationLost(quint32 id);

protected:
    void deliver(quint32 id, bool pressed);
    // Sets or (with none) forgets what the desktop reports for a combination.
    static void setReportedTrigger(qint64 carbonKeyCode, qint64 carbonModifiers, const std::optional<QString>& trigger);

private:
    EventHandler m_handler;
};

// Used where no hot-key service exists (no X11 display): every registration is refused.
class UnavailableHotKeyBackend : public HotKeyBackend
{
    Q_OBJECT
public:
    using HotKeyBackend::HotKeyBackend;
    bool registerHotKey(quint32 id, qint64 carbonKeyCode, qint64 carbonModifiers) override;
    void unregisterHotKey(quint32 id) override;
    bool isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers) override;
};

} // namespace Platform
