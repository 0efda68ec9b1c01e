#pragma once

#include "WebView/WebView.h"

#include <QWidget>

#include <functional>
#include <optional>

class MarkdownUIMenuButton;
class MarkdownUIPopOver;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

// The address entry box of the page-settings pop-over: shows the site's address, and on a click turns
// into a field with "✓" (store the typed address, then check that it answers) and "↺" (clear).
class PageUrlEntryBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;

    PageUrlEntryBox(WebViewSwitchType site, bool isEditable, const QString& inputText,
        std::function<void(const QString&)> action, QWidget* parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    bool isValidURL() const { return m_isValidURL; }
    bool didValidateURL() const { return m_didValidateURL; }
    bool isErrorShown() const;
    QString inputText() const;
    // The owner's write of the text (Update, Reset): clears the check flags like any change.
    void setInputText(const QString& text);

    // The user's gestures, also used by tests.
    void toggleEditing();
    void confirm();
    void clear();

    QLineEdit* field() const { return m_field; }
    QLabel* shownText() const { return m_shown; }
    QLabel* errorLine() const { return m_error; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* clearButton() const { return m_clear; }

signals:
    void editingChanged(bool isEditing);
    // A reachability check finished (or was skipped for an unusable address).
    void validated(bool reachable);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void check(const QString& text, bool confirming);
    void refresh();

    WebViewSwitchType m_site;
    std::function<void(const QString&)> m_action;
    bool m_isEditing = false;
    bool m_isValidURL = false;
    bool m_didValidateURL = false;
    bool m_settingText = false;
    QStackedLayout* m_stack = nullptr;
    QLabel* m_shown = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_error = nullptr;
};

// The "ellipsis" button at the leading end of the find bar over a site page, with the pop-over that
// changes that site's stored address: type one, take the address the page has loaded ("Update"), or
// the site's built-in one ("Reset"). Nothing here reloads the page.
//
// The address edited is always that of the site whose page the button sits over.
class EditUrlUIButtonView : public QWidget
{
    Q_OBJECT

public:
    // Offered only over one of the six sites: nullptr for anything else.
    static EditUrlUIButtonView* create(const std::optional<WebView>& webView, QWidget* parent = nullptr);

    WebViewSwitchType site() const { return m_site; }
    bool shouldShowURLPopover() const;
    bool shouldAllowUrlEditing() const { return m_shouldAllowUrlEditing; }
    QString urlText() const { return m_urlText; }
    QString updateUrlText() const { return m_updateUrlText; }

    // The gestures, also used by tests.
    void click();
    void updateClicked();
    void resetClicked();

    MarkdownUIPopOver* popOverButton() const { return m_button; }
    PageUrlEntryBox* entryBox() const { return m_box; }
    MarkdownUIMenuButton* updateButton() const { return m_update; }
    MarkdownUIMenuButton* resetButton() const { return m_reset; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    EditUrlUIButtonView(WebView webView, WebViewSwitchType site, QWidget* parent);

    void resetUpdateUrlTet();
    void setUrlText(const QString& text);
    void refreshButtons();
    QString addressKeyText() const;

    WebView m_webView;
    WebViewSwitchType m_site;
    bool m_shouldAllowUrlEditing = false;
    QString m_urlText;
    QString m_updateUrlText;
    bool m_appeared = false;
    MarkdownUIPopOver* m_button = nullptr;
    PageUrlEntryBox* m_box = nullptr;
    MarkdownUIMenuButton* m_update = nullptr;
    MarkdownUIMenuButton* m_reset = nullptr;
};
