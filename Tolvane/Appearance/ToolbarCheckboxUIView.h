#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class CheckboxUIView;
class SharedState;

// The "Toolbar" section: one checkbox that runs the owner's toolbar switch, and a note that the
// status menu has the same switch. The tick starts from the shared state and follows it afterwards,
// so a switch from the menu or a key command while the panel is open shows here too.
class ToolbarCheckboxUIView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    ToolbarCheckboxUIView(SharedState* sharedState, Action action, QWidget* parent = nullptr);

    CheckboxUIView* checkbox() const { return m_checkbox; }

private:
    QPointer<SharedState> m_sharedState;
    CheckboxUIView* m_checkbox = nullptr;
};
