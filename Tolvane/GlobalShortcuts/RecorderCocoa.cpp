#include "GlobalShortcuts/RecorderCocoa.h"

#include "GlobalShortcuts/GlobalShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace GlobalShortcuts
{

RecorderCocoa::RecorderCocoa(const Name& name, OnChange onChange, QWidget* parent)
    : QLineEdit(parent)
    , m_onChange(std::move(onChange))
    , m_shortcutName(name)
{
    // The text is only ever a shortcut's description; typing never edits it.
    setReadOnly(true);
    setPlaceholderText(localized(QStringLiteral("record_shortcut")));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab focus only once the field has been on screen, so a window never starts recording on opening.
    setFocusPolicy(Qt::ClickFocus);
    m_cancelButton
        = addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_cancelButton->setToolTip(tr("Clear"));
    connect(m_cancelButton, &QAction::triggered, this, [this] {
        setText(QString());
        controlTextDidChange();
    });
    setStringValue();
    connect(&Notifications::defaultCenter(), &Notifications::shortcutByNameDidChange, this,
        [this](const Name& changed) {
            if (changed.rawValue() == m_shortcutName.rawValue()) {
                setStringValue();
            }
        });
}

RecorderCocoa::~RecorderCocoa()
{
    // Destroyed while recording: no focus-out arrives any more, and the hot keys must not stay paused.
    endRecording();
}

void RecorderCocoa::setShortcutName(const Name& name)
{
    const bool changed = name.rawValue() != m_shortcutName.rawValue();
    m_shortcutName = name;
    if (changed) {
        setStringValue();
    }
}

bool RecorderCocoa::showsCancelButton() const
{
    return m_cancelButton->isVisible();
}

void RecorderCocoa::setShowsCancelButton(bool shown)
{
    m_cancelButton->setVisible(shown);
}

void RecorderCocoa::clear()
{
    if (showsCancelButton()) {
        m_cancelButton->trigger();
    }
}

QSize RecorderCocoa::sizeHint() const
{
    return QSize(minimumWidth, QLineEdit::sizeHint().height());
}

QSize RecorderCocoa::minimumSizeHint() const
{
    return sizeHint();
}

void RecorderCocoa::setStringValue()
{
    const auto shortcut = getShortcut(m_shortcutName);
    setText(shortcut ? shortcut->description() : QString());
    setShowsCancelButton(!text().isEmpty());
}

void RecorderCocoa::saveShortcut(const std::optional<Shortcut>& shortcut)
{
    setShortcut(shortcut, m_shortcutName);
    if (shortcut && getShortcut(m_shortcutName) != shortcut) {
        // The write failed: show what is really stored rather than a shortcut that was not kept.
        setStringValue();
    }
    if (m_onChange) {
        m_onChange(shortcut);
    }
}

void RecorderCocoa::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    if (!m_canBecomeKey) {
        QTimer::singleShot(0, this, [this] {
            m_canBecomeKey = true;
            setFocusPolicy(Qt::StrongFocus);
        });
    }
}

void RecorderCocoa::hideEvent(QHideEvent* event)
{
    QLineEdit::hideEvent(event);
    endRecording();
}

void RecorderCocoa::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // A centred line edit hides its placeholder while it has the focus (for the caret's sake), so an
    // empty recorder never showed its "Press Shortcut" prompt while it was listening. Nothing is
    // typed here, so the prompt is drawn where the placeholder stands.
    if (!hasFocus() || !text().isEmpty() || placeholderText().isEmpty()) {
        return;
    }
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins());
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(
        area, Qt::AlignCenter, fontMetrics().elidedText(placeholderText(), Qt::ElideRight, area.width()));
}

bool RecorderCocoa::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Comes before the activated window hands out the keyboard.
        m_wasFocusOfWindow = window()->focusWidget() == this;
    }
    return QLineEdit::event(event);
}

void RecorderCocoa::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason && !m_wasFocusOfWindow) {
        // A window activated with nothing focused gives the keyboard to its first field: a page that
        // has just opened would take the user's next keys as the new shortcut and silently pause
        // every hot key meanwhile. The field gives that focus back; a click or Tab records. A field
        // that had the focus when its window was left (or was given it since) records again.
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !isRecording()) {
                clearFocus();
            }
        });
        return;
    }
    const bool wasRecording = isRecording();
    startRecording();
    if (!wasRecording) {
        m_startedByPress = event->reason() == Qt::MouseFocusReason
            && QApplication::mouseButtons().testFlag(Qt::LeftButton);
    }
}

void RecorderCocoa::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const bool wasRecording = isRecording();
    // Any focus loss ends the recording, also the window losing activation: hot keys work again
    // while the user is in another application.
    endRecording();
    if (wasRecording && event->reason() == Qt::ActiveWindowFocusReason
        && QApplication::activeWindow() != nullptr && QApplication::activeWindow() != window()) {
        watchForTheActivatingPress();
    }
}

void RecorderCocoa::watchForTheActivatingPress()
{
    // Another of the program's windows took the activation. A window manager activates a window on
    // the press of a click in it, before the program sees that press: when the press follows, it was
    // meant for a recording field that swallows every press away from it. The press is swallowed
    // after all, the field's window is activated again, and the recording goes on there. Any key, or
    // no press soon, leaves things as they are: the activation was the user's or the program's own.
    QPointer<RecorderCocoa> self(this);
    m_pressWatch = std::make_unique<LocalEventMonitor>(
        Platform::EventMonitor::MouseDown | Platform::EventMonitor::KeyDown,
        [self](const Platform::EventMonitor::Event& event) {
            if (!self || !self->m_pressWatch) {
                return EventDisposition::passOn;
            }
            // The first press or key decides; the watch then stops.
            self->m_pressWatch->stop();
            if (event.kind != Platform::EventMonitor::MouseDown || self->m_pressWait.hasExpired()
                || event.window == self->window()->windowHandle()) {
                return EventDisposition::passOn;
            }
            self->window()->activateWindow();
            return EventDisposition::swallow;
        });
    m_pressWatch->start();
    m_pressWait.setRemainingTime(kActivatingPressWait);
}

void RecorderCocoa::startRecording()
{
    if (isRecording()) {
        return;
    }
    m_pressWatch.reset();
    setPlaceholderText(localized(QStringLiteral("press_shortcut")));
    setShowsCancelButton(!text().isEmpty());
    setPaused(true);
    QPointer<RecorderCocoa> self(this);
    m_eventMonitor = std::make_unique<LocalEventMonitor>(Platform::EventMonitor::KeyDown
            | Platform::EventMonitor::LeftMouseUp | Platform::EventMonitor::RightMouseUp
            | Platform::EventMonitor::MouseDown,
        [self](const Platform::EventMonitor::Event& event) {
            return self ? self->handleEvent(event) : EventDisposition::swallow;
        });
    m_eventMonitor->start();
}

void RecorderCocoa::endRecording()
{
    if (!isRecording()) {
        return;
    }
    m_eventMonitor.reset();
    m_startedByPress = false;
    setPlaceholderText(localized(QStringLiteral("record_shortcut")));
    setShowsCancelButton(!text().isEmpty());
    setPaused(false);
}

void RecorderCocoa::resumeAfterAlert()
{
    // The alert's window had the keyboard; without a window manager handing it back (or with one
    // that gives it to another application) the recorder would look ready but hear nothing.
    if (!window()->isActiveWindow()) {
        window()->activateWindow();
    }
    focus(this);
}

void RecorderCocoa::controlTextDidChange()
{
    const bool empty = text().isEmpty();
    if (empty) {
        saveShortcut(std::nullopt);
    }
    setShowsCancelButton(!empty);
    if (empty) {
        // Cleared means done: a field that went on listening would take the next combination the
        // user presses (the other hot key, say) as its new shortcut without a word.
        blur(this);
    }
}

bool RecorderCocoa::nearField(const Platform::EventMonitor::Event& event) const
{
    if (window()->windowHandle() != event.window) {
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event.event);
    const QPoint local = mapFrom(window(), mouse->position().toPoint());
    return rect().adjusted(-3, -3, 3, 3).contains(local);
}

EventDisposition RecorderCocoa::handleEvent(const Platform::EventMonitor::Event& event)
{
    using Kind = Platform::EventMonitor::Kind;
    if (event.kind == Kind::MouseDown) {
        // A click away from the field is swallowed whole: its press would otherwise give the keyboard
        // to whatever lies under it, ending the recording, and the combination typed next would go
        // there instead.
        return nearField(event) ? EventDisposition::passOn : EventDisposition::swallow;
    }
    if (event.kind == Kind::LeftMouseUp || event.kind == Kind::RightMouseUp) {
        const bool ownWindow = window()->windowHandle() == event.window;
        if (std::exchange(m_startedByPress, false) && event.kind == Kind::LeftMouseUp && ownWindow) {
            return EventDisposition::passOn;
        }
        if (nearField(event)) {
            blur(this);
            return EventDisposition::passOn;
        }
        return EventDisposition::swallow;
    }
    if (event.kind != Kind::KeyDown) {
        return EventDisposition::swallow;
    }
    const auto* key = static_cast<const QKeyEvent*>(event.event);
    const Qt::KeyboardModifiers modifiers = eventModifiers(*key);
    const auto shortcut = Shortcut::fromEvent(*key);
    if (modifiers == Qt::NoModifier) {
        if (key->key() == Qt::Key_Tab) {
            // Tab ends recording by moving on to the next field, as Tab does anywhere else.
            focusNextPrevChild(true);
            if (hasFocus()) {
                blur(this);
            }
            return EventDisposition::swallow;
        }
        if ((shortcut && shortcut->key() == Key::escape) || key->key() == Qt::Key_Escape) {
            blur(this);
            return EventDisposition::swallow;
        }
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            clear();
            return EventDisposition::swallow;
        }
    }
    const bool accepted = (modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier)) != Qt::NoModifier
        || isFunctionKey(key->key());
    if (!accepted || !shortcut) {
        QApplication::beep();
        return EventDisposition::swallow;
    }
    if (QAction* item = shortcut->takenByMainMenu()) {
        blur(this);
        showModal(window(),
            localized(QStringLiteral("keyboard_shortcut_used_by_menu_item")).arg(item->text().remove(u'&')));
        resumeAfterAlert();
        return EventDisposition::swallow;
    }
    for (const Holder& other : std::as_const(m_otherShortcuts)) {
        if (other.first.rawValue() != m_shortcutName.rawValue() && getShortcut(other.first) == shortcut) {
            blur(this);
            showModal(
                window(), localized(QStringLiteral("keyboard_shortcut_used_by_shortcut")).arg(other.second));
            resumeAfterAlert();
            return EventDisposition::swallow;
        }
    }
    if (shortcut->isTakenBySystem()) {
        blur(this);
        showModal(window(), localized(QStringLiteral("keyboard_shortcut_used_by_system")),
            localized(QStringLiteral("keyboard_shortcuts_can_be_changed")));
        resumeAfterAlert();
        return EventDisposition::swallow;
    }
    setText(shortcut->description());
    setShowsCancelButton(true);
    saveShortcut(*shortcut);
    blur(this);
    return EventDisposition::swallow;
}

} // namespace GlobalShortcuts
