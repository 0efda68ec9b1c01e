#pragma once

#include <QObject>

class QWidget;

namespace Platform
{

// Whether a control that draws its own hover shade shows it: one rule for all of them. The shade comes
// on as the pointer enters or moves over the control and goes off as the pointer leaves, and also when
// the control leaves the screen: a pop-over or window that closes under the pointer tells the controls
// in it nothing else. A control shown anew starts without it, and takes it at the pointer's next move
// over it.
//
// Made with the control as its parent, it watches the control's events itself and has it drawn again
// whenever the shade comes or goes.
class Hover : public QObject
{
    Q_OBJECT

public:
    // `on`: the shade of a control made under the pointer, until it is shown.
    explicit Hover(QWidget* control, bool on = false);

    bool isOn() const { return m_on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(bool on);

    QWidget* m_control;
    bool m_on = false;
};

} // namespace Platform
