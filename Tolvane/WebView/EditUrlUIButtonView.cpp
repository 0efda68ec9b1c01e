/*
 * Builds the page-settings button and the pop-over content behind it, and writes the site's saved
 * address. Two texts run side by side: m_urlText follows the entry box, while m_updateUrlText
 * holds the address last taken from the page. Update and Reset write to the user defaults, then
 * pass the saved text through setUrlText to the box; edits in the box change only members here.
 * The page's address is sampled in resetUpdateUrlTet, on first show and whenever the pop-over
 * calls back, and refreshButtons then brings the buttons in line.
 */
#include "WebView/EditUrlUIButtonView.h"

#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/PopOverBubble.h"
#include "UserData/SiteAddresses.h"
#include "UserData/UserDefaultsHelper.h"
#include "Values/StoredAddress.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace
{

using Platform::Style::SemanticColor;
using Platform::Style::SystemColor;
using Platform::Style::TextStyle;

QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Stops QLabel from guessing at rich text, so markup characters show as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Platform::Style::font(style));
    return label;
}

} // namespace

// ----- EditUrlUIButtonView -----

EditUrlUIButtonView* EditUrlUIButtonView::create(const std::optional<WebView>& webView, QWidget* parent)
{
    // The tests run left to right, so kind() is called only once both the optional and the view in
    // it are known to be set.
    if (!webView || !webView->webView || !::isSite(webView->webView->kind())) {
        return nullptr;
    }
    return new EditUrlUIButtonView(*webView, webView->webView->kind(), parent);
}

EditUrlUIButtonView::EditUrlUIButtonView(WebView webView, WebViewSwitchType site, QWidget* parent)
    : QWidget(parent)
    , m_webView(std::move(webView))
    , m_site(site)
{
    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(4);

    auto* heading = plainLabel(QStringLiteral("URL Settings"), TextStyle::body, content);
    heading->setAlignment(Qt::AlignCenter);
    stack->addWidget(heading);
    auto* note = plainLabel(QStringLiteral("Enter custom url or use the action buttons.\nThis will change "
                                           "the saved url for this page only."),
        TextStyle::subheadline, content);
    note->setAlignment(Qt::AlignCenter);
    stack->addWidget(note);

    // The callback's setUrlText works on m_box, so it must not run before the box is assigned.
    m_box = new OnboardingEditChatUrlUIView(
        ::getEasterEgg(m_site), m_shouldAllowUrlEditing, m_urlText,
        [this](const QString& text) { setUrlText(text); }, content);
    connect(m_box, &OnboardingEditChatUrlUIView::editingChanged, this,
        [this](bool editing) { m_shouldAllowUrlEditing = editing; });
    // The box already holds the typed text, so only the member is brought up to date.
    connect(m_box, &OnboardingEditChatUrlUIView::inputTextChanged, this,
        [this](const QString& text) { m_urlText = text; });
    stack->addWidget(m_box, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout();
    m_update = new MarkdownUIMenuButton(
        QStringLiteral("Update"), QString(), true, [this] { updateClicked(); }, false, content);
    m_reset = new MarkdownUIMenuButton(
        QStringLiteral("Reset"), QString(), true, [this] { resetClicked(); }, false, content);
    buttons->setContentsMargins(0, 8, 0, 8);
    buttons->addWidget(m_update);
    buttons->addWidget(m_reset);
    stack->addLayout(buttons);

    auto* hint = plainLabel(QStringLiteral("Hover over buttons for details."), TextStyle::caption2, content);
    hint->setAlignment(Qt::AlignCenter);
    hint->setFixedHeight(12);
    // Half the text colour, in the palette of the moment (the desktop may switch schemes while the
    // find bar is up), and never fainter than text must be to read on the pop-over.
    Platform::Style::followPalette(hint, [hint] {
        const QPalette look = hint->palette();
        QPalette hintPalette = look;
        hintPalette.setColor(QPalette::WindowText,
            Platform::Style::readableOn(
                Platform::Style::withAlpha(Platform::Style::color(SemanticColor::text, look), 0.5),
                Platform::Style::color(SemanticColor::windowBackground, look),
                Platform::Style::textContrast));
        hint->setPalette(hintPalette);
    });
    stack->addWidget(hint);

    m_button = new MarkdownUIPopOver(
        QStringLiteral("ellipsis"), QStringLiteral("Page Settings"), true, content, std::nullopt,
        [this] { resetUpdateUrlTet(); }, false, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    // No address has been taken yet, so Update starts out disabled. This needs both buttons to
    // exist.
    refreshButtons();
}

bool EditUrlUIButtonView::shouldShowURLPopover() const
{
    return m_button->showPopOver();
}

QString EditUrlUIButtonView::addressKeyText() const
{
    return UserDefaultsHelper().getString(::getUserDefault(m_site), ::defaultUrlString(m_site));
}

void EditUrlUIButtonView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads the saved address; a later one would overwrite what was typed.
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    setUrlText(addressKeyText());
    resetUpdateUrlTet();
}

void EditUrlUIButtonView::click()
{
    m_button->runClickSequence();
}

// When the view is gone or its address is still empty, the last address taken is kept, and the
// buttons are refreshed all the same.
void EditUrlUIButtonView::resetUpdateUrlTet()
{
    if (m_webView.webView) {
        const QUrl shown = m_webView.webView->url();
        if (!shown.isEmpty()) {
            // What Update stores and its tooltip shows: never a user name or password in it.
            m_updateUrlText = storedAddress(shown.toString(QUrl::FullyEncoded));
        }
    }
    refreshButtons();
}

void EditUrlUIButtonView::updateClicked()
{
    if (m_updateUrlText.isEmpty()) {
        // The page has no address yet: there is nothing to save, and an empty one would wipe the stored one.
        return;
    }
    // Saves the address sampled earlier, the one the tooltip names, even if the page has moved on
    // since.
    UserDefaultsHelper().set(m_updateUrlText, ::getUserDefault(m_site));
    setUrlText(m_updateUrlText);
}

void EditUrlUIButtonView::resetClicked()
{
    const QString builtIn = ::defaultUrlString(m_site);
    // The built-in address is written as a value under the key, which is not removed.
    // m_updateUrlText stays, so Update can still save the page's address afterwards.
    UserDefaultsHelper().set(builtIn, ::getUserDefault(m_site));
    setUrlText(builtIn);
}

void EditUrlUIButtonView::setUrlText(const QString& text)
{
    m_urlText = text;
    // Text that came from the box is already there, so it is not written back, which also ends the
    // round trip if the box reports a new text.
    if (m_box->inputText() != text) {
        m_box->setInputText(text);
    }
}

void EditUrlUIButtonView::refreshButtons()
{
    m_update->setIsDisabled(m_updateUrlText.isEmpty());
    m_update->setToolTip(
        Platform::Style::plainToolTip(QStringLiteral("Change saved URL to:\n\n") + m_updateUrlText));
    m_reset->setToolTip(
        Platform::Style::plainToolTip(QStringLiteral("Reset URL to:\n\n") + ::defaultUrlString(m_site)));
}
