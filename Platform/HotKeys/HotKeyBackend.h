#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace Platform
{

// A hot key as the program asks for it. The combination is given as a Carbon key code and Carbon
// modifier bits (command 0x100, shift 0x200, option 0x800, control 0x1000), the form in which shortcuts
// are stored; each backend maps them to its own keys and modifiers (Command = Ctrl, Control = Super,
// Option = Alt). A named shortcut also brings the name it is kept under and the words that say what it
// does, for a desktop that lists the program's shortcuts to the user; a hot key without a name leaves
// both empty.
struct HotKeyRequest {
    HotKeyRequest(qint64 carbonKeyCode, qint64 carbonModifiers, QString name = {}, QString description = {})
        : carbonKeyCode(carbonKeyCode)
        , carbonModifiers(carbonModifiers)
        , name(std::move(name))
        , description(std::move(description))
    {
    }

    qint64 carbonKeyCode = 0;
    qint64 carbonModifiers = 0;
    QString name;
    QString description;
};

// System-wide hot keys, as one backend of the desktop offers them (Platform/HotKeys/HotKeys.h chooses).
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
    virtual bool registerHotKey(quint32 id, const HotKeyRequest& hotKey) = 0;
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

signals:
    // A grab was lost after the keyboard mapping changed and the combination could not be grabbed again.
    void registrationLost(quint32 id);

protected:
    void deliver(quint32 id, bool pressed);
    // Sets or (with none) forgets what the desktop reports for a combination.
    static void setReportedTrigger(
        qint64 carbonKeyCode, qint64 carbonModifiers, const std::optional<QString>& trigger);

private:
    EventHandler m_handler;
};

} // namespace Platform
