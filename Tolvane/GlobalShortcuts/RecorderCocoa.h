#pragma once

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Utilities.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace GlobalShortcuts
{

// A one-line field that shows the stored shortcut of one name and, while it has keyboard focus,
// records the next key combination typed, checks it and stores it for the name. Hot keys are paused
// while it records, and always resume when recording ends, whether by a recorded key, by focus moving
// elsewhere, by the field being hidden, by it being cleared or by it being destroyed.
//
// A combination is refused with an alert naming its holder when a menu item, another global
// shortcut the field is told of, or another program holds it: two names on one combination would
// leave one of them dead.
class RecorderCocoa : public QLineEdit
{
    Q_OBJECT
public:
    using OnChange = std::function<void(const std::optional<Shortcut>&)>;

    explicit RecorderCocoa(const Name& name, OnChange onChange = {}, QWidget* parent = nullptr);
    ~RecorderCocoa() override;

    const Name& shortcutName() const { return m_shortcutName; }
    // Another name (by raw value) shows that name's shortcut; the same name changes nothing on screen.
    void setShortcutName(const Name& name);

    bool isRecording() const { return m_eventMonitor != nullptr; }
    bool showsCancelButton() const;
    // Empties the field the way the clear button does, when the button is shown.
    void clear();

    // The other global shortcuts of the program, each with the title users know it by: their
    // combinations are refused here.
    using Holder = std::pair<Name, QString>;
    void setOtherShortcuts(const QList<Holder>& others) { m_otherShortcuts = others; }

    static constexpr int minimumWidth = 130;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setShowsCancelButton(bool shown);
    void setStringValue();
    void saveShortcut(const std::optional<Shortcut>& shortcut);
    void startRecording();
    void endRecording();
    void controlTextDidChange();
    void resumeAfterAlert();
    EventDisposition handleEvent(const Platform::EventMonitor::Event& event);
    // Whether a mouse event lies on the field or within 3 pixels of its edge, in its window.
    bool nearField(const Platform::EventMonitor::Event& event) const;
    void watchForTheActivatingPress();

    // How long after another of the program's windows took the activation a press there counts as the
    // one that made the window manager activate it: the press comes right behind the activation it
    // caused; generous for a busy machine.
    static constexpr int kActivatingPressWait = 2000;

    std::unique_ptr<LocalEventMonitor> m_eventMonitor;
    // Watches for the press that made the window manager activate another of the program's windows.
    std::unique_ptr<LocalEventMonitor> m_pressWatch;
    QDeadlineTimer m_pressWait;
    OnChange m_onChange;
    bool m_canBecomeKey = false;
    // The recording began with a press of the left button on the field: that press's release is part
    // of the click that started it, not a click that ends it.
    bool m_startedByPress = false;
    // The field was its window's focus when the window was last activated.
    bool m_wasFocusOfWindow = false;
    Name m_shortcutName;
    QList<Holder> m_otherShortcuts;
    QAction* m_cancelButton;
};

} // namespace GlobalShortcuts
