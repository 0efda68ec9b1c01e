#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

// The one-line prompt field of the search bar. While no key is stored it takes the key instead,
// masked. The field keeps no state of its own beyond what it shows: its owner sets the text, the
// missing-key mode and the disabled flag, and learns of typing through `onChange` and of Return
// through `onCommit`.
//
// "Disabled" here means the field takes neither typing nor Return; unlike a disabled Qt widget it
// still takes a click, which enables it again (and is reported through `onEnable`).
class SearchTextFieldUIView : public QWidget
{
    Q_OBJECT

public:
    using Commit = std::function<void()>;
    using Change = std::function<void(const QString&)>;

    static QString keyMissingString() { return QStringLiteral("Api Key Missing"); }
    static QString typePromptString() { return QStringLiteral("Type Your Prompt"); }

    SearchTextFieldUIView(Commit onCommit, Change onChange, QWidget* parent = nullptr);

    QString text() const;
    // Reports a change through `onChange` only when the text differs.
    void setText(const QString& text);

    bool isMissingApiKey() const { return m_isMissingApiKey; }
    void setMissingApiKey(bool missing);

    bool isDisabled() const { return m_isDisabled; }
    void setDisabled(bool disabled);

    // Called when a click enables the field again.
    void setOnEnable(std::function<void()> onEnable) { m_onEnable = std::move(onEnable); }

    QLineEdit* lineEdit() const { return m_edit; }
    QString placeholderText() const;

    void focusField();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();

    QLineEdit* m_edit = nullptr;
    Commit m_onCommit;
    Change m_onChange;
    std::function<void()> m_onEnable;
    bool m_isMissingApiKey = false;
    bool m_isDisabled = false;
};
