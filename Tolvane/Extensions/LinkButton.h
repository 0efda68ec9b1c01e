#pragma once

#include <QPushButton>

// A button drawn as a line of coloured text (the panels' "-- Edit URL & API Key --"), with a pointing
// hand over it. Flat buttons draw no focus frame of their own, so this one draws a thin ring in the
// highlight colour while it has the keyboard focus: a keyboard user sees that Tab reached it.
class LinkButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LinkButton(const QString& text = QString(), QWidget* parent = nullptr);
};
