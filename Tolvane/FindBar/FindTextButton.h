#pragma once

#include <QColor>
#include <QPushButton>

#include <functional>

// The find bar's small text button: 26 x 21, semibold text in the given colour, no bezel.
// Its disabled state follows the owner's flag, pushed in with setDisabledFlag().
class FindTextButton : public QPushButton {
    Q_OBJECT

public:
    FindTextButton(const QString& text, std::function<void()> action, const QColor& foreground, bool isDisabled,
                   QWidget* parent = nullptr);

    void setForeground(const QColor& color);
    void setDisabledFlag(bool isDisabled);
    QColor foreground() const { return m_foreground; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_action;
    QColor m_foreground;
};
