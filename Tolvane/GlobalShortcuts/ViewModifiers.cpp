/*
 * Ties a shortcut's event stream to a widget's visibility: each call puts a filter object on the
 * view, which opens the stream on Show, drops it on Hide and hands the events between to the
 * action.
 */
#include "GlobalShortcuts/ViewModifiers.h"

#include <QEvent>
#include <QWidget>

namespace GlobalShortcuts
{
namespace
{

// Listens to the name's events from the moment the view is shown until it is hidden or destroyed.
class ShortcutTask : public QObject
{
public:
    ShortcutTask(
        QWidget* view, const Name& name, std::optional<EventType> type, std::function<void(EventType)> action)
        : QObject(view)
        , m_view(view)
        , m_name(name)
        , m_type(type)
        , m_action(std::move(action))
    {
        view->installEventFilter(this);
        // A view already on screen may send no further Show event, so listening has to begin here.
        if (view->isVisible()) {
            start();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view) {
            if (event->type() == QEvent::Show) {
                start();
            } else if (event->type() == QEvent::Hide) {
                m_stream.reset();
            }
        }
        return false;
    }

private:
    void start()
    {
        // A repeated Show with no Hide between keeps the running stream.
        if (m_stream) {
            return;
        }
        m_stream = m_type ? events(*m_type, m_name) : events(m_name);
        connect(m_stream.get(), &EventStream::event, this, [this](EventType type) { m_action(type); });
    }

    QWidget* m_view;
    Name m_name;
    std::optional<EventType> m_type;
    std::function<void(EventType)> m_action;
    std::unique_ptr<EventStream> m_stream;
};

} // namespace

void onKeyboardShortcut(QWidget* view, const Name& name, std::function<void(EventType)> action)
{
    // The view is the task's QObject parent and deletes it, so no pointer is kept.
    new ShortcutTask(view, name, std::nullopt, std::move(action));
}

void onKeyboardShortcut(QWidget* view, const Name& name, EventType type, std::function<void()> action)
{
    // The type already selects the stream in start(), so the action needs no argument.
    new ShortcutTask(view, name, type, [action = std::move(action)](EventType) { action(); });
}

} // namespace GlobalShortcuts
