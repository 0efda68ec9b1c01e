#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"
#include "Values/EasterEggItem.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// One row of the hidden-feature list: the item's title and key hint over its current value. While the
// list allows editing and has chosen this row, the value gives way to a field with "✓" (store the
// text) and "↺" (put the stored value back). The API key is a secret: the row shows it only as bullets,
// edits it in a password field, and asks the keyring for it once, in the background, when the row is
// made. A key saved waits in the field until the keyring has taken it; a keyring that does not answer
// is told on the row, and nothing typed is lost.
class EasterEggFeatureLabelUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int editableWidth = 320;
    static constexpr int readOnlyWidth = 160;

    // `setCurrentPage` is the list's selection, shared by all its rows; 0 means no row.
    EasterEggFeatureLabelUIView(int id, EasterEggItem item, bool isEditable, const QString& inputText,
        bool isHemingwayEnabled, int currentPage, std::function<void(int)> setCurrentPage,
        const QString& editedText = QString(), QWidget* parent = nullptr);

    int id() const { return m_id; }
    EasterEggItem item() const { return m_item; }
    bool isEditable() const { return m_isEditable; }
    bool isEditing() const { return m_isEditable && m_currentPage == m_id; }
    // Only an editable row lights up under the pointer.
    bool isHovering() const { return m_isEditable && m_hover->isOn(); }
    QString inputText() const { return m_inputText; }
    QString editedText() const { return m_editedText; }
    // The text on the value line as shown (bullets for the API key).
    QString shownValue() const;
    // The API key row waits for the keyring (reading the key, or saving it).
    bool isWaitingForKeyring() const { return m_isReadingKey || m_isSavingKey; }

    // The list's selection and hidden-features flag changed.
    void setCurrentPage(int page);
    void setHemingwayEnabled(bool enabled);

    // The user's gestures, also used by tests.
    void saveValue();
    void reset();

    // One bullet per character of `text`.
    static QString masked(const QString& text);

    QLabel* titleLabel() const { return m_title; }
    QLabel* keyLabel() const { return m_key; }
    QLabel* valueLabel() const { return m_value; }
    QLineEdit* field() const { return m_field; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* resetButton() const { return m_reset; }
    QLabel* errorLabel() const { return m_error; }

    // What the row's text stands on at worst: the panel, or the hover highlight of an editable row.
    QColor textBackground() const;

signals:
    // A click on the row itself (not on its field or buttons).
    void tapped(int id);

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QColor hoverColor() const;
    bool isSecret() const { return m_item == EasterEggItem::search; }
    void readKey();
    void saveKey();
    void showError(const QString& text);

    int m_id;
    EasterEggItem m_item;
    bool m_isEditable;
    QString m_inputText;
    QString m_editedText;
    // The value as stored, read when the row is made and after each save: for the API key, reading
    // means asking the credential store, which must not happen on every paint.
    QString m_storedValue;
    // The API key row: the keyring's answers so far.
    bool m_isReadingKey = false;
    bool m_isSavingKey = false;
    bool m_keyKnown = false;
    bool m_keyEdited = false;
    bool m_isHemingwayEnabled;
    int m_currentPage;
    std::function<void(int)> m_setCurrentPage;
    Platform::Hover* m_hover = new Platform::Hover(this);
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);

    QLabel* m_title = nullptr;
    QLabel* m_key = nullptr;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_value = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_error = nullptr;
};
