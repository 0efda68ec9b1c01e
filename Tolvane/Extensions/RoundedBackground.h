#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <functional>

// A box with a rounded fill behind its content. Painted rather than styled, the fill taken from the
// palette of the moment: a style sheet takes its palette colours once, when it is applied, and would
// keep the old scheme's colours after a switch between light and dark.
class RoundedBackground : public QWidget
{
public:
    using Fill = std::function<QColor(const QPalette&)>;

    RoundedBackground(Fill fill, qreal radius, QWidget* parent);

    QColor color() const { return m_fill(palette()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill m_fill;
    qreal m_radius;
};
