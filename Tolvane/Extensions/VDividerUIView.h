#pragma once

#include <QWidget>

// A one-point vertical line between columns, as tall as its container allows.
class VDividerUIView : public QWidget
{
    Q_OBJECT

public:
    explicit VDividerUIView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return { 1, 1 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
