#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

// The rounded outline drawn just inside the edges of the main pages. It lies over the page, takes no
// clicks and does not change the page's size or layout.
class DebugBorderOverlay : public QWidget
{
    Q_OBJECT

public:
    DebugBorderOverlay(QWidget* view, qreal lineWidth, qreal cornerRadius, const QColor& color);

    qreal lineWidth() const { return m_lineWidth; }
    qreal cornerRadius() const { return m_cornerRadius; }
    QColor color() const { return m_color; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_lineWidth;
    qreal m_cornerRadius;
    QColor m_color;
};

// Whether the outline is drawn: always.
bool isDebug();

// The outline's colour, half-transparent orange whatever colour is asked for.
QColor getBorderColor(const QColor& requested);

// Adds the outline to `view` (replacing one added before) and returns `view`. The colour argument is
// accepted for callers that pass one; the outline is always drawn in getBorderColor's colour.
QWidget* isDebugBordered(QWidget* view, qreal lineWidth = 2, qreal cornerRadius = 10,
    std::optional<QColor> borderColor = std::nullopt);
