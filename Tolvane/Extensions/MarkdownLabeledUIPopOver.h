#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
#include "PopOverBubble.h"

// A settings row: a small symbol and a title, an optional subtitle below, a hover highlight, and a
// pop-over of the caller's content. A click opens the pop-over and never closes it; the pop-over
// closes on a click outside or when the caller writes false with setShowPopOver().
class MarkdownLabeledUIPopOver : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr qreal kCornerRadius = 10;

    MarkdownLabeledUIPopOver(const QString& imageName, const QString& title, const QString& subTitle,
        const QString& toolTip, bool useFixedWidth, QWidget* buttons, Action action, bool showPopOver = false,
        QWidget* parent = nullptr);
    MarkdownLabeledUIPopOver(const QString& imageName, const QString& title, const QString& subTitle,
        const QString& toolTip, QWidget* buttons, Action action, bool showPopOver = false,
        QWidget* parent = nullptr);
    ~MarkdownLabeledUIPopOver() override;

    bool isHovering() const { return m_hover->isOn(); }
    bool showPopOver() const { return m_popOver->isOpen(); }
    // The caller's write: opens or closes the pop-over without a click. Emits nothing.
    void setShowPopOver(bool show);

    QWidget* buttons() const;
    void setButtons(QWidget* buttons);
    PopOverBubble* popOverBubble() const { return m_popOver->bubble(); }

    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subTitleLabel() const { return m_subTitle; }

    // What a click on the row does: the caller's action, then the pop-over opens if it is closed.
    void runClickSequence();

signals:
    void showPopOverChanged(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Action m_action;
    Platform::Hover* m_hover = new Platform::Hover(this);
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    bool m_pressed = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subTitle = nullptr;
    std::unique_ptr<PopOverState> m_popOver;
};
