#pragma once

#include "Platform/FocusRing.h"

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

private:
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
};
