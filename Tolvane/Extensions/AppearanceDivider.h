#pragma once

#include <QWidget>

// The rule between sections: a one-point horizontal line in the separator colour, inset by 12 points
// from both edges of whatever holds it.
class AppearanceDivider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kInset = 12;

    explicit AppearanceDivider(QWidget* parent = nullptr);

    // Where the line is drawn in the divider's own coordinates.
    QRect lineRect() const;

    QSize sizeHint() const override { return { 2 * kInset + 1, 1 }; }
    QSize minimumSizeHint() const override { return { 2 * kInset, 1 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
