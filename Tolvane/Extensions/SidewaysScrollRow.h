#pragma once

#include <QScrollArea>

// A row of buttons that keeps every button whole and apart however narrow its place: while the place
// is wide enough the row fills it, as a plain row would; narrower, the row keeps its width and scrolls
// sideways under a scroll bar that shows only then. The wheel (turned either way) scrolls it, and Tab
// to a button brings that button into view.
class SidewaysScrollRow : public QScrollArea
{
public:
    // `content` is the row, laid out; its minimum width is the width below which it scrolls.
    SidewaysScrollRow(QWidget* content, QWidget* parent);

    // The row scrolls: it is wider than its place.
    bool scrolls() const;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    // As tall as the row, and the scroll bar below it while it shows.
    void fitHeight();
};
