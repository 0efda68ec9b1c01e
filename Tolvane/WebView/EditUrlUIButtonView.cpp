#include "WebView/EditUrlUIButtonView.h"

#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/PopOverWindow.h"
#include "Helpers/UserDefaultsHelper.h"
#include "Platform/Reachability.h"
#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QEvent>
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
    label->setTextFormat(Qt::PlainText);
    label->setFont(Platform::Style::font(style));
    return label;
}

// The address without the user name and password it may carry; any other text as it is.
QString withoutUserInfo(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.userInfo().isEmpty()) {
        return text;
    }
    return url.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
}

} // namespace

// ----- PageUrlEntryBox -----

PageUrlEntryBox::PageUrlEntryBox(WebViewSwitchType site, bool isEditable, const QString& inputText,
    std::function<void(const QString&)> action, QWidget* parent)
    : QWidget(parent)
    , m_site(site)
    , m_action(std::move(action))
    , m_isEditing(isEditable)
{
    setFixedWidth(kWidth);
    // The hover tint is drawn from the pointer's position: repaint as it comes and goes.
    setAttribute(Qt::WA_Hover);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 4);
    outer->setSpacing(4);

    auto* pages = new QWidget(this);
    m_stack = new QStackedLayout(pages);
    m_shown = plainLabel(QString(), TextStyle::body, pages);
    m_shown->setWordWrap(true);
    m_stack->addWidget(m_shown);

    auto* editor = new QWidget(pages);
    auto* editRow = new QHBoxLayout(editor);
    editRow->setContentsMargins(0, 0, 0, 0);
    m_field = new QLineEdit(inputText, editor);
    m_field->setPlaceholderText(QStringLiteral("Enter Url"));
    m_confirm = new QPushButton(QStringLiteral("✓"), editor);
    m_clear = new QPushButton(QStringLiteral("↺"), editor);
    for (QPushButton* button : { m_confirm, m_clear }) {
        button->setFlat(true);
        button->setFixedWidth(28);
    }
    editRow->addWidget(m_field, 1);
    editRow->addWidget(m_confirm);
    editRow->addWidget(m_clear);
    m_stack->addWidget(editor);
    outer->addWidget(pages);

    m_error = plainLabel(QString(), TextStyle::caption, this);
    m_error->setFixedHeight(12);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, Platform::Style::systemColor(SystemColor::red));
    m_error->setPalette(errorPalette);
    outer->addWidget(m_error);

    connect(m_field, &QLineEdit::textChanged, this, [this] {
        m_didValidateURL = false;
        m_isValidURL = false;
        refresh();
    });
    connect(m_field, &QLineEdit::returnPressed, this, &PageUrlEntryBox::confirm);
    connect(m_confirm, &QPushButton::clicked, this, &PageUrlEntryBox::confirm);
    connect(m_clear, &QPushButton::clicked, this, &PageUrlEntryBox::clear);
    refresh();
}

QString PageUrlEntryBox::inputText() const
{
    return m_field->text();
}

void PageUrlEntryBox::setInputText(const QString& text)
{
    m_field->setText(text);
    refresh();
}

bool PageUrlEntryBox::isErrorShown() const
{
    return !inputText().isEmpty() && m_didValidateURL && !m_isValidURL;
}

void PageUrlEntryBox::toggleEditing()
{
    m_isEditing = !m_isEditing;
    if (m_isEditing) {
        m_didValidateURL = false;
        m_isValidURL = false;
    }
    emit editingChanged(m_isEditing);
    refresh();
    const QString text = inputText();
    if (!text.isEmpty()) {
        check(text, false);
    }
}

void PageUrlEntryBox::confirm()
{
    const QString typed = inputText();
    if (typed.isEmpty()) {
        return;
    }
    // A user name and password never go into the settings file.
    const QString text = withoutUserInfo(typed);
    if (text != typed) {
        m_field->setText(text);
    }
    // Stored at once, as typed; the check only decides whether the box closes.
    ::setUrl(m_site, text);
    check(text, true);
}

void PageUrlEntryBox::clear()
{
    m_field->clear();
    if (m_action) {
        m_action(QString());
    }
}

void PageUrlEntryBox::check(const QString& text, bool confirming)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    Platform::Reachability::shared().isReachable(url, this, [this, text, confirming](bool reachable) {
        if (inputText() != text) {
            // The text changed while the check ran; its answer is about another address.
            return;
        }
        m_didValidateURL = true;
        m_isValidURL = reachable;
        if (confirming && reachable) {
            if (m_action) {
                m_action(text);
            }
            if (m_site == WebViewSwitchType::chatgpt) {
                UserDefaultsHelper defaults;
                defaults.set(text, UserDefault::onboardingChatURL);
                defaults.set(text, UserDefault::chatUrl);
            }
            m_isEditing = false;
            emit editingChanged(false);
        }
        refresh();
        emit validated(reachable);
    });
}

void PageUrlEntryBox::refresh()
{
    const QString text = inputText();
    m_stack->setCurrentIndex(m_isEditing ? 1 : 0);
    QPalette shownPalette = m_shown->palette();
    if (text.isEmpty()) {
        m_shown->setText(QStringLiteral("Click here to enter URL"));
        m_shown->setFont(Platform::Style::font(TextStyle::title3));
        m_shown->setAlignment(Qt::AlignCenter);
        shownPalette.setColor(
            QPalette::WindowText, Platform::Style::color(SemanticColor::controlAccent, palette()));
    } else {
        m_shown->setText(text);
        m_shown->setFont(Platform::Style::font(TextStyle::body));
        m_shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        shownPalette.setColor(
            QPalette::WindowText, Platform::Style::color(SemanticColor::secondaryLabel, palette()));
    }
    m_shown->setPalette(shownPalette);
    m_confirm->setEnabled(!text.isEmpty());
    m_clear->setEnabled(!text.isEmpty());
    m_error->setText(isErrorShown() ? QStringLiteral("URL invalid. Try again.") : QString());
    update();
}

void PageUrlEntryBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the box itself (not on its field or buttons, which take their own clicks).
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggleEditing();
    }
    QWidget::mouseReleaseEvent(event);
}

bool PageUrlEntryBox::event(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        update();
    }
    return QWidget::event(event);
}

void PageUrlEntryBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse() && m_isEditing;
    const QColor fill = hovered
        ? Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.25)
        : Platform::Style::withAlpha(Platform::Style::color(SemanticColor::textBackground, palette()), 0.35);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
}

// ----- EditUrlUIButtonView -----

EditUrlUIButtonView* EditUrlUIButtonView::create(const std::optional<WebView>& webView, QWidget* parent)
{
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

    m_box = new PageUrlEntryBox(
        m_site, m_shouldAllowUrlEditing, m_urlText, [this](const QString& text) { setUrlText(text); },
        content);
    connect(m_box, &PageUrlEntryBox::editingChanged, this,
        [this](bool editing) { m_shouldAllowUrlEditing = editing; });
    connect(m_box->field(), &QLineEdit::textEdited, this, [this](const QString& text) { m_urlText = text; });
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
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText,
        Platform::Style::withAlpha(Platform::Style::color(SemanticColor::text, palette()), 0.5));
    hint->setPalette(hintPalette);
    stack->addWidget(hint);

    m_button = new MarkdownUIPopOver(
        QStringLiteral("ellipsis"), QStringLiteral("Page Settings"), true, content, std::nullopt,
        [this] { resetUpdateUrlTet(); }, false, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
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

void EditUrlUIButtonView::resetUpdateUrlTet()
{
    if (m_webView.webView) {
        const QUrl shown = m_webView.webView->url();
        if (!shown.isEmpty()) {
            // What Update stores and its tooltip shows: never a user name or password in it.
            m_updateUrlText = shown.adjusted(QUrl::RemoveUserInfo).toString(QUrl::FullyEncoded);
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
    UserDefaultsHelper().set(m_updateUrlText, ::getUserDefault(m_site));
    setUrlText(m_updateUrlText);
}

void EditUrlUIButtonView::resetClicked()
{
    const QString builtIn = ::defaultUrlString(m_site);
    UserDefaultsHelper().set(builtIn, ::getUserDefault(m_site));
    setUrlText(builtIn);
}

void EditUrlUIButtonView::setUrlText(const QString& text)
{
    m_urlText = text;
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
