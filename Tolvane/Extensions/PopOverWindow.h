#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>

// The floating bubble that a pop-over control shows its caller's content in. It hangs below the point
// it is attached to, with its arrow on its top edge, and closes on a click outside it or on Esc.
// A click on the control that opened it is handed back to that control instead, so the control
// decides whether that click closes the bubble.
class PopOverWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PopOverWindow(QWidget* anchor);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Shows the bubble with its arrow pointing at the centre of the anchor.
    void present();

    // A press at a global position that this says belongs to the control is passed to onFaceClicked.
    std::function<bool(const QPoint& globalPosition)> isOnFace;
    std::function<void()> onFaceClicked;

    static constexpr int kArrowHeight = 8;

signals:
    // The bubble went away by itself or by the control's request.
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath shape() const;

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_content;
};
