#pragma once

#include "Values/EasterEggItem.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace Platform
{
class Hover;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The address entry of a site: a small rounded panel showing the address that a click opens into a
// one-line field with "✓" (check the address, and store it once it answers) and "↺" (clear).
//
// Every check is tied to the text it was sent for: an answer that arrives after the text changed, or
// after a newer check started, is dropped, and an answer for a control that is gone is never heard.
// Only an http or https address with a host is checked.
//
// The user confirms a text with "✓" or with Return in the field: the text is stored under the site's
// own setting at once, whatever the check then says, and again once it answers, when the chat site
// also keeps it as the onboarding address. Leaving the field (a click on the panel closes it) checks
// the text and stores it only once it answers. Whichever way, a user name and password in the text
// are taken out first, so they are neither stored nor sent with the check. While a check of the
// text runs, confirming again starts no second one; it only makes sure the answer stores.
class OnboardingEditChatUrlUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    using Action = std::function<void(const QString&)>;

    // `item` is one of the six sites. `action` hears the text after a successful check and store, and
    // the empty text after "↺".
    OnboardingEditChatUrlUIView(EasterEggItem item, bool isEditable, const QString& inputText, Action action,
        QWidget* parent = nullptr);

    EasterEggItem item() const { return m_item; }
    bool isEditing() const { return m_isEditing; }
    bool isValidURL() const { return m_isValidURL; }
    bool didValidateURL() const { return m_didValidateURL; }
    bool isErrorShown() const;
    // The pointer is over the panel: it is drawn in its hover shade.
    bool isHovering() const;
    // A check of the text shown is under way.
    bool isChecking() const { return m_runningCheck != 0; }
    // The text shown has answered and is stored (by this control, or before it was made): what a
    // caller may go on with.
    bool isCommitted() const;
    QString inputText() const;
    // The owner's write of the text: clears the check status like any change.
    void setInputText(const QString& text);
    // The owner's write of the face.
    void setEditable(bool editable);

    // The user's gestures, also used by tests.
    void toggleEditing();
    void confirm();
    void clear();
    // Checks the text shown without storing it, as opening the field over it does; nothing when the
    // text is empty or already being checked.
    void validateUrlOnly();

    // True for a text that is an http or https address with a host.
    static bool isCheckableAddress(const QString& text);

    QLineEdit* field() const { return m_field; }
    QLabel* shownText() const { return m_shown; }
    QLabel* captionLine() const { return m_caption; }
    QLabel* errorLine() const { return m_error; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* clearButton() const { return m_clear; }

signals:
    void editingChanged(bool isEditing);
    void validChanged(bool isValidURL);
    void inputTextChanged(const QString& text);
    // A check finished (or was refused for an unusable address).
    void validated(bool reachable);
    // The text answered and was stored.
    void committed(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The shown text less any user name and password, put back into the field when that changes it.
    QString takeOutUserInfo();
    void check(const QString& text, bool store);
    void setValid(bool valid, bool validated);
    // Shows the display face; the keyboard stays with the panel instead of following the hidden
    // field to whatever comes next on the page.
    void closeEditFace();
    void refresh();

    EasterEggItem m_item;
    Action m_action;
    bool m_isEditing = false;
    bool m_isValidURL = false;
    bool m_didValidateURL = false;
    Platform::Hover* m_hover = nullptr;
    // Each new check (and each edit) makes older answers stale.
    quint64 m_checkGeneration = 0;
    // The generation of the check of the shown text still under way, 0 for none, and whether its
    // answer stores the text.
    quint64 m_runningCheck = 0;
    bool m_runningCheckStores = false;
    // What this control last stored.
    std::optional<QString> m_committedText;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_display = nullptr;
    QLabel* m_shown = nullptr;
    QLabel* m_caption = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_error = nullptr;
};
