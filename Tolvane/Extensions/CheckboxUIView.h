#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"

#include <QAbstractButton>

#include <functional>

// A labelled checkbox: the title, then a box symbol, the whole area one click target with a rounded
// highlight. A click flips the box at once and then runs the action; the box keeps its checked state
// itself, so a later different starting value from the page does not change what it shows.
class CheckboxUIView : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kRowHeight = 24;
    static constexpr int kSymbolFrame = 24;
    static constexpr int kSpacing = 4;
    static constexpr qreal kCornerRadius = 7;

    CheckboxUIView(const QString& title, const QString& tooltip, bool isChecked, Action action = {},
        bool isHovering = false, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool isChecked() const { return m_isChecked; }
    // Shows a state that changed elsewhere; runs no action.
    void showChecked(bool isChecked);
    bool isHovering() const { return m_hover->isOn(); }

    // "checkmark.rectangle" while checked, "rectangle" otherwise.
    QString symbolName() const;
    // Accent while checked, the primary colour otherwise; the title always has the primary colour.
    QColor symbolColor() const;
    // The title as drawn: one line, cut at its end when the width does not hold it.
    QString shownTitle() const;
    QRect symbolRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    QRect rowRect() const;

    QString m_title;
    bool m_isChecked;
    Platform::Hover* m_hover;
    Action m_action;
};
