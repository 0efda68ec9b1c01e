#pragma once

#include <QPushButton>

// A button drawn as a line of coloured text (the panels' "-- Edit URL & API Key --"), with a pointing
// hand over it. Flat buttons draw no focus frame of their own, so this one draws the ring the
// program's other controls show while it has the keyboard: a keyboard user sees that Tab reached it.
class LinkButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LinkButton(const QString& text = QString(), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The keyboard came by Tab or was handed over by the program, not by a click.
    bool m_showsFocus = false;
};
