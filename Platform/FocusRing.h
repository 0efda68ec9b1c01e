#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

namespace Platform
{

// Whether the ring of a control that draws its own shows, and the keys that may press it: one rule
// for all of them. The ring shows when the keyboard came to the control by the keyboard or was handed
// over by the program, not by a click or by its window's activation; a ring the control showed when
// its window (or a pop-up over it) took the keyboard away comes back with it. Space, Return, keypad
// Enter and Select act only on a control whose ring shows: on one that shows none the first of them
// only shows the ring, so that nothing is pressed that the user cannot see has the keyboard.
//
// Made with the control as its parent, it watches the control's focus and keys itself.
class FocusRing : public QObject
{
    Q_OBJECT

public:
    explicit FocusRing(QWidget* control);

    // The control has the keyboard and its ring shows.
    bool shows() const;

    // The ring kept for `control`, if it has one.
    static FocusRing* of(const QObject* control);

    // When `key` would press the control while its ring does not show: shows the ring instead and
    // says so (the key is then used up).
    bool takeUnseenPress(const QKeyEvent& key);

    // Space, Return, keypad Enter or Select, with no modifier.
    static bool pressesAButton(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShown(bool shown);

    QWidget* m_control;
    bool m_shown = false;
    // The ring showed when the window's activation or a pop-up took the keyboard away.
    bool m_shownWhenLeft = false;
};

} // namespace Platform
