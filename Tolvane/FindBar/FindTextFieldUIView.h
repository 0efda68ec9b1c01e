#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

// The one-line field of the find bar: reports each change of its text (the whole new text) and each
// Return, and takes the keyboard focus every time it comes on screen when asked to.
class FocusableTextField : public QLineEdit
{
    Q_OBJECT

public:
    FocusableTextField(const QString& placeholder, const QString& titleText, bool shouldFocus,
        std::function<void()> onCommit, std::function<void(const QString&)> onChange,
        QWidget* parent = nullptr);

    bool shouldFocus() const { return m_shouldFocus; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_shouldFocus;
    bool m_focusRequested = false;
    std::function<void()> m_onCommit;
    std::function<void(const QString&)> m_onChange;
};

// The styled wrapper the bar embeds: at most 256 px wide (narrower when the bar offers less), one
// line, the headline text size at regular weight, on the secondary colour at 60 % opacity.
class FindTextFieldUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 256;

    FindTextFieldUIView(const QString& text, bool shouldBeFocusOnAppear,
        std::function<void(const QString&)> onChange, std::function<void()> onCommit,
        QWidget* parent = nullptr);

    QString text() const;
    // Sets the field's text as the bar's owner would; reports the change once when it differs.
    void setText(const QString& text);
    FocusableTextField* textField() const { return m_field; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FocusableTextField* m_field = nullptr;
};
