#pragma once

#include "Platform/Style.h"

#include <QAbstractButton>
#include <QColor>
#include <QUrl>
#include <QWidget>

#include <functional>

// A text button of the search bar on a coloured, rounded background; grey and inert while disabled.
class SearchButtonUIView : public QAbstractButton
{
    Q_OBJECT

public:
    // `hue` is one of the desktop's system colours, taken in its light or dark shade as the desktop
    // is at the moment the button is drawn.
    SearchButtonUIView(const QString& title, Platform::Style::SystemColor hue, std::function<void()> action,
        QWidget* parent = nullptr);

    QString title() const { return text(); }
    QColor color() const;
    bool isDisabled() const { return !isEnabled(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Platform::Style::SystemColor m_hue;
};

// The row of the search bar's buttons: "Reset Key" at the leading end while the owner asks for it,
// then "Get Key" and "Save Key" while no key is stored, or "Copy" while an answer is shown.
//
// "Save Key" and "Reset Key" hand the work to the owner, which stores the key in the background and
// tells the row while the keyring has not answered yet (`setKeyBusy`): the two buttons are inert then,
// so a key is never offered twice.
class SearchButtonRowUIView : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks {
        // The field's text: the key "Save Key" stores and the prompt "Copy" copies.
        std::function<QString()> text;
        // The answer "Copy" copies.
        std::function<QString()> resultString;
        // "Save Key": store the field's text as the key.
        std::function<void()> saveKey;
        // "Reset Key": clear the stored key.
        std::function<void()> resetKey;
    };

    SearchButtonRowUIView(bool isMissingApiKey, bool isTextEmpty, bool showResetKeyView, Callbacks callbacks,
        QWidget* parent = nullptr);

    static QUrl keyUrl();

    bool isMissingApiKey() const { return m_isMissingApiKey; }
    void setTextEmpty(bool empty);
    void setShowResetKeyView(bool show);
    void setKeyBusy(bool busy);
    bool isKeyBusy() const { return m_isKeyBusy; }

    SearchButtonUIView* resetButton() const { return m_reset; }
    SearchButtonUIView* getKeyButton() const { return m_getKey; }
    SearchButtonUIView* saveKeyButton() const { return m_saveKey; }
    SearchButtonUIView* copyButton() const { return m_copy; }

    void resetKey();
    void openKeyPage();
    void saveKey();
    void copy();

private:
    void updateButtons();

    Callbacks m_callbacks;
    bool m_isMissingApiKey;
    bool m_isTextEmpty;
    bool m_showResetKeyView;
    bool m_isKeyBusy = false;
    SearchButtonUIView* m_reset = nullptr;
    SearchButtonUIView* m_getKey = nullptr;
    SearchButtonUIView* m_saveKey = nullptr;
    SearchButtonUIView* m_copy = nullptr;
};
