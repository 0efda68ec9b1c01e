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
class OnboardingEditChatUrlUIView;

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
    OnboardingEditChatUrlUIView* entryBox() const { return m_box; }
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
    OnboardingEditChatUrlUIView* m_box = nullptr;
    MarkdownUIMenuButton* m_update = nullptr;
    MarkdownUIMenuButton* m_reset = nullptr;
};
