#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class FindTextButton;

// The framed pair of previous and next buttons: " ⟨ " | " ⟩ ", with a one-pixel separator and a
// rounded border in the foreground colour, 2 px wide while disabled and 1 px while enabled.
class FindPrevNextUIView : public QWidget
{
    Q_OBJECT

public:
    FindPrevNextUIView(std::function<void()> prevAction, std::function<void()> nextAction,
        const QColor& foreground, bool isDisabled, QWidget* parent = nullptr);

    void setForeground(const QColor& color);
    void setDisabledFlag(bool isDisabled);

    bool isDisabledFlag() const { return m_isDisabled; }
    QColor foreground() const { return m_foreground; }
    int borderWidth() const { return m_isDisabled ? 2 : 1; }
    FindTextButton* previousButton() const { return m_previous; }
    FindTextButton* nextButton() const { return m_next; }

    static const QString kPreviousLabel;
    static const QString kNextLabel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FindTextButton* m_previous = nullptr;
    FindTextButton* m_next = nullptr;
    QWidget* m_separator = nullptr;
    QColor m_foreground;
    bool m_isDisabled = true;
};
