#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class MarkdownUIButtonIcon;
#include "PopOverBubble.h"

// An icon cell that opens and closes a pop-over of the caller's content. Whether the pop-over is open
// is the caller's value: the caller writes it with setShowPopOver(), and the control reports its own
// writes (a click on the face, the pop-over closing by itself) through showPopOverChanged().
class MarkdownUIPopOver : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kFixedWidth = 42;
    static constexpr qreal kCornerRadius = 10;

    MarkdownUIPopOver(const QString& imageName, const QString& title, bool useFixedWidth, QWidget* buttons,
        std::optional<qreal> iconSize, Action action, bool showPopOver = false, QWidget* parent = nullptr);
    MarkdownUIPopOver(const QString& imageName, const QString& title, QWidget* buttons,
        std::optional<qreal> iconSize, Action action, bool showPopOver = false, QWidget* parent = nullptr);
    ~MarkdownUIPopOver() override;

    QString imageName() const { return m_imageName; }
    QString title() const { return m_title; }
    bool isHovering() const { return m_hover->isOn(); }

    bool showPopOver() const { return m_popOver->isOpen(); }
    // The caller's write: opens or closes the pop-over without a click. Emits nothing.
    void setShowPopOver(bool show);

    QWidget* buttons() const;
    void setButtons(QWidget* buttons);
    PopOverBubble* popOverBubble() const { return m_popOver->bubble(); }

    // What a click on the face does: the caller's action first, then the open state flips.
    void runClickSequence();

    QSize sizeHint() const override;

signals:
    void showPopOverChanged(bool show);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString m_imageName;
    QString m_title;
    Action m_action;
    Platform::Hover* m_hover = new Platform::Hover(this);
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    MarkdownUIButtonIcon* m_icon = nullptr;
    std::unique_ptr<PopOverState> m_popOver;
};
