#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"

#include <QAbstractButton>

#include <functional>

// A text entry of pop-overs, pages and short lists, lit with the accent colour while the pointer is
// over it. The parent's disabled flag is followed at once: a disabled entry neither lights up nor
// runs its action. With an empty tooltip the title is the tooltip.
class MarkdownUIMenuButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr qreal kCornerRadius = 7;

    MarkdownUIMenuButton(const QString& title, const QString& toolTip, bool shouldCenterTitle, Action action,
        bool isDisabled = false, QWidget* parent = nullptr);
    MarkdownUIMenuButton(const QString& title, Action action, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool shouldCenterTitle() const { return m_shouldCenterTitle; }
    bool isHovering() const { return m_hover->isOn(); }
    bool isHighlighted() const { return isHovering() && isEnabled(); }

    bool isDisabled() const { return !isEnabled(); }
    void setIsDisabled(bool disabled) { setEnabled(!disabled); }

    // The background in the current state: accent while lit, otherwise the resting colour.
    virtual QColor backgroundColor() const;
    // Where the title is drawn.
    QRect titleRect() const;
    // The text as drawn: whole here, cut at its end in the one-line list variant.
    virtual QString shownTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    static constexpr int kInset = 6;
    // How far inside a lit button's fill its ring lies.
    static constexpr int kRingInset = 2;

private:
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    Platform::Hover* m_hover = new Platform::Hover(this);
    QString m_title;
    bool m_shouldCenterTitle;
    Action m_action;
};

// The one-line list variant: never taller than one line, a long title cut at its end, resting on the
// window background colour.
class MarkdownUIMenuLabelButton : public MarkdownUIMenuButton
{
    Q_OBJECT

public:
    MarkdownUIMenuLabelButton(const QString& title, const QString& toolTip, bool shouldCenterTitle,
        Action action, bool isDisabled = false, QWidget* parent = nullptr);
    MarkdownUIMenuLabelButton(const QString& title, Action action, QWidget* parent = nullptr);

    QColor backgroundColor() const override;
    QString shownTitle() const override;

    QSize minimumSizeHint() const override;
};
