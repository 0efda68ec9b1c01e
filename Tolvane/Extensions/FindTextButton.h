#pragma once

#include "Platform/FocusRing.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>

// The find bar's small text button (previous, next): a fixed 26 x 21 cell with semibold text in the
// bar's colour. Its disabled flag belongs to the parent, which updates it with setIsDisabled().
class FindTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kWidth = 26;
    static constexpr int kHeight = 21;

    FindTextButton(const QString& text, Action action, const QColor& foreground, bool isDisabled,
        QWidget* parent = nullptr);

    QColor foreground() const { return m_foreground; }
    void setForeground(const QColor& color);

    bool isDisabled() const { return !isEnabled(); }
    void setIsDisabled(bool disabled) { setEnabled(!disabled); }

    QSize sizeHint() const override { return { kWidth, kHeight }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    Action m_action;
    QColor m_foreground;
};
