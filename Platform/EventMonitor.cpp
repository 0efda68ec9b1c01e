/*
 * Offers the application's input events to registered handlers through a single event filter on
 * the application object, made when the first monitor is added. The filter turns a Qt event into
 * one monitor kind, then asks the handlers whose mask includes that kind, in the order they were
 * added, until one swallows it. Tokens tie the entries to their callers and decide whether an
 * entry is still live while an event is being handed round.
 */
#include "Platform/EventMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace Platform
{
namespace
{

// The handler is held by shared pointer so that a copied entry keeps it alive: a handler that
// removes its own monitor is not destroyed while it runs. Copies also share whatever state the
// handler carries.
struct Entry {
    quint64 token;
    unsigned kinds;
    std::shared_ptr<EventMonitor::Handler> handler;
};

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

class Filter : public QObject
{
public:
    std::vector<Entry> entries;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the window stage: the same event is later sent on to a widget, which must not count again.
        if (!watched->isWindowType() || entries.empty()) {
            return false;
        }
        // Stays empty for events that are not monitored, such as the release of a middle button;
        // those pass through untouched.
        std::optional<EventMonitor::Kind> kind;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (!isModifierKey(static_cast<QKeyEvent*>(event)->key())) {
                kind = EventMonitor::KeyOffered;
            }
            break;
        case QEvent::KeyPress:
            kind = isModifierKey(static_cast<QKeyEvent*>(event)->key()) ? EventMonitor::FlagsChanged
                                                                        : EventMonitor::KeyDown;
            break;
        case QEvent::KeyRelease:
            kind = isModifierKey(static_cast<QKeyEvent*>(event)->key()) ? EventMonitor::FlagsChanged
                                                                        : EventMonitor::KeyUp;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            kind = EventMonitor::MouseDown;
            break;
        case QEvent::MouseButtonRelease: {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::LeftButton) {
                kind = EventMonitor::LeftMouseUp;
            } else if (button == Qt::RightButton) {
                kind = EventMonitor::RightMouseUp;
            }
            break;
        }
        default:
            break;
        }
        if (!kind) {
            return false;
        }
        const EventMonitor::Event monitored { *kind, event, static_cast<QWindow*>(watched) };
        // A handler may add or remove monitors; it works on a snapshot and skips those removed meanwhile.
        const std::vector<Entry> snapshot = entries;
        for (const Entry& entry : snapshot) {
            // The mask is tested bit by bit: a monitor for KeyDown | KeyUp has kinds 3, and
            // FlagsChanged is 4, so 3 & 4 is 0 and it is skipped. The live check looks at
            // `entries`, not the snapshot. A monitor added by a handler is not in the snapshot and
            // first sees the next event.
            if (!(entry.kinds & *kind) || !isLive(entry.token)) {
                continue;
            }
            if ((*entry.handler)(monitored)) {
                return true;
            }
        }
        return false;
    }

    bool isLive(quint64 token) const
    {
        for (const Entry& e : entries) {
            if (e.token == token) {
                return true;
            }
        }
        return false;
    }
};

// Becomes null when the application object deletes the filter, its child. The next add then makes
// a fresh filter with no entries.
QPointer<Filter>& filter()
{
    static QPointer<Filter> instance;
    return instance;
}

// Kept outside the filter so that numbering goes on when a new filter is made, and an old token
// cannot remove a newer monitor.
quint64& lastToken()
{
    static quint64 token = 0;
    return token;
}

} // namespace

quint64 EventMonitor::add(unsigned kinds, Handler handler)
{
    QPointer<Filter>& f = filter();
    if (!f) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            return 0;
        }
        f = new Filter;
        f->setParent(app);
        app->installEventFilter(f);
    }
    // Incremented before use, so the first token is 1 and 0 stays free to mean failure.
    const quint64 token = ++lastToken();
    f->entries.push_back(Entry { token, kinds, std::make_shared<Handler>(std::move(handler)) });
    return token;
}

void EventMonitor::remove(quint64 token)
{
    if (QPointer<Filter>& f = filter()) {
        std::erase_if(f->entries, [token](const Entry& e) { return e.token == token; });
    }
}

} // namespace Platform
