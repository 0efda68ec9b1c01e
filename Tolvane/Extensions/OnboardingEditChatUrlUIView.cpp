#include "Extensions/OnboardingEditChatUrlUIView.h"

#include "UserData/SiteAddresses.h"
#include "UserData/UserDefaultsHelper.h"
#include "Values/StoredAddress.h"
#include "Platform/Hover.h"
#include "Platform/Reachability.h"
#include "Platform/Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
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

QLabel* plainLabel(TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Platform::Style::font(style));
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

bool isDark(const QPalette& palette)
{
    return Platform::Style::color(SemanticColor::windowBackground, palette).lightnessF() < 0.5;
}

// What the panel lays over the window behind it, with the pointer over it or not.
QColor panelFill(const QPalette& palette, bool hovering)
{
    return hovering
        ? Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette), 0.25)
        : Platform::Style::withAlpha(Platform::Style::color(SemanticColor::textBackground, palette), 0.35);
}

// The message under the field is small (caption 2): its thin strokes show the full colour in few of
// their pixels, so it aims further above the floor than body text does.
constexpr qreal kMessageContrast = 6.0;

// `color` in a shade that reads at `ratio` on the panel whether the pointer is over it or not: the
// pointer rests there after a click into the field, just when a message comes up. Both shades lie on
// the same side of the text (light in the light scheme, dark in the dark one), so moving the colour
// away from the second keeps it away from the first.
QColor readableOnPanel(const QColor& color, const QPalette& palette, qreal ratio)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor hovered = Platform::Style::composited(panelFill(palette, true), window);
    const QColor plain = Platform::Style::composited(panelFill(palette, false), window);
    return Platform::Style::readableOn(Platform::Style::readableOn(color, hovered, ratio), plain, ratio);
}

} // namespace

OnboardingEditChatUrlUIView::OnboardingEditChatUrlUIView(
    EasterEggItem item, bool isEditable, const QString& inputText, Action action, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_action(std::move(action))
    , m_isEditing(isEditable)
{
    setObjectName(QStringLiteral("ChatUrlEntry"));
    m_hover = new Platform::Hover(this);
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_Hover);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 4);
    outer->setSpacing(1);

    auto* faces = new QWidget(this);
    m_stack = new QStackedLayout(faces);

    m_display = new QWidget(faces);
    auto* displayRows = new QVBoxLayout(m_display);
    displayRows->setContentsMargins(0, 2, 0, 4);
    displayRows->setSpacing(0);
    m_shown = plainLabel(TextStyle::body, m_display);
    // A long address stays on one line and is cut at the panel's edge; the panel keeps its width.
    m_shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption = plainLabel(TextStyle::caption2, m_display);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFixedHeight(12);
    displayRows->addWidget(m_shown);
    displayRows->addWidget(m_caption);
    m_stack->addWidget(m_display);

    auto* editor = new QWidget(faces);
    auto* editRow = new QHBoxLayout(editor);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->setSpacing(4);
    m_field = new QLineEdit(inputText, editor);
    m_field->setObjectName(QStringLiteral("ChatUrlField"));
    m_field->setPlaceholderText(QStringLiteral("Enter Url"));
    m_confirm = new QPushButton(QStringLiteral("✓"), editor);
    m_clear = new QPushButton(QStringLiteral("↺"), editor);
    for (QPushButton* button : { m_confirm, m_clear }) {
        button->setFlat(true);
        button->setFixedSize(16, 16);
        button->setFont(Platform::Style::font(TextStyle::body));
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; }"));
    }
    editRow->addWidget(m_field, 1);
    editRow->addWidget(m_confirm);
    editRow->addWidget(m_clear);
    m_stack->addWidget(editor);
    outer->addWidget(faces);

    m_error = plainLabel(TextStyle::caption2, this);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setFixedHeight(12);
    outer->addWidget(m_error);

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Any change makes the last answer (and every answer still under way) about another text.
        ++m_checkGeneration;
        m_runningCheck = 0;
        setValid(false, false);
        refresh();
        emit inputTextChanged(text);
    });
    connect(m_confirm, &QPushButton::clicked, this, &OnboardingEditChatUrlUIView::confirm);
    // Return confirms as "✓" does: typing an address and pressing Return is what a user does.
    connect(m_field, &QLineEdit::returnPressed, this, &OnboardingEditChatUrlUIView::confirm);
    connect(m_clear, &QPushButton::clicked, this, &OnboardingEditChatUrlUIView::clear);
    // Again when the desktop switches between light and dark.
    Platform::Style::followPalette(this, [this] { refresh(); });
}

QString OnboardingEditChatUrlUIView::inputText() const
{
    return m_field->text();
}

void OnboardingEditChatUrlUIView::setInputText(const QString& text)
{
    m_field->setText(text);
    refresh();
}

void OnboardingEditChatUrlUIView::setEditable(bool editable)
{
    if (m_isEditing == editable) {
        return;
    }
    if (editable) {
        m_isEditing = true;
    } else {
        closeEditFace();
    }
    refresh();
    emit editingChanged(m_isEditing);
}

bool OnboardingEditChatUrlUIView::isCommitted() const
{
    if (!m_isValidURL) {
        return false;
    }
    const QString text = inputText();
    if (m_committedText && *m_committedText == text) {
        return true;
    }
    // An address stored before (the field opened over it) that answered now is as good as one this
    // control stored: there is nothing more to confirm.
    const UserDefaultsHelper defaults;
    return defaults.getString(getUserDefault(webViewSwitchType(m_item))) == text
        || (m_item == EasterEggItem::chatGPT && defaults.onboardingChatURL() == text);
}

bool OnboardingEditChatUrlUIView::isErrorShown() const
{
    return !inputText().isEmpty() && m_didValidateURL && !m_isValidURL;
}

bool OnboardingEditChatUrlUIView::isCheckableAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void OnboardingEditChatUrlUIView::toggleEditing()
{
    if (m_isEditing) {
        closeEditFace();
    } else {
        m_isEditing = true;
        ++m_checkGeneration;
        m_runningCheck = 0;
        setValid(false, false);
    }
    refresh();
    emit editingChanged(m_isEditing);
    if (m_isEditing) {
        m_field->setFocus(Qt::MouseFocusReason);
    }
    if (!inputText().isEmpty()) {
        // Opening the field checks the address it shows; leaving it stores what was typed once it
        // answers, so an address that answers is never left looking confirmed but unstored.
        check(m_isEditing ? inputText() : takeOutUserInfo(), !m_isEditing);
    }
}

void OnboardingEditChatUrlUIView::closeEditFace()
{
    if (!m_isEditing) {
        return;
    }
    // Before the field is hidden: a hidden focus widget hands the keyboard on to the next widget
    // of the window, wherever that is.
    if (isAncestorOf(QApplication::focusWidget())) {
        setFocusPolicy(Qt::StrongFocus);
        setFocus(Qt::OtherFocusReason);
    }
    m_isEditing = false;
}

void OnboardingEditChatUrlUIView::confirm()
{
    if (inputText().isEmpty()) {
        return;
    }
    const QString text = takeOutUserInfo();
    // What the user confirmed is kept even when the address does not answer (it may be down only
    // now); the check decides the message and whether the guide goes on. A kept text that is no web
    // address is never loaded: the site falls back to its built-in address.
    setUrl(m_item, text);
    if (isChecking()) {
        // The text is being checked already: its answer stores it, with no second request.
        m_runningCheckStores = true;
        refresh();
        return;
    }
    check(text, true);
}

void OnboardingEditChatUrlUIView::validateUrlOnly()
{
    if (inputText().isEmpty() || isChecking()) {
        return;
    }
    check(inputText(), false);
}

QString OnboardingEditChatUrlUIView::takeOutUserInfo()
{
    // A user name and password are neither stored nor sent along with the check; the field shows the
    // address that is.
    const QString text = storedAddress(inputText());
    if (text != inputText()) {
        m_field->setText(text);
    }
    return text;
}

void OnboardingEditChatUrlUIView::clear()
{
    m_field->clear();
    if (m_action) {
        m_action(QString());
    }
}

void OnboardingEditChatUrlUIView::check(const QString& text, bool store)
{
    const quint64 generation = ++m_checkGeneration;
    m_runningCheck = 0;
    if (!isCheckableAddress(text)) {
        // Nothing to ask the network about, and nothing is stored: say so at once.
        setValid(false, true);
        refresh();
        emit validated(false);
        return;
    }
    m_runningCheck = generation;
    m_runningCheckStores = store;
    refresh();
    Platform::Reachability::shared().isReachable(
        QUrl(text, QUrl::StrictMode), this, [this, text, generation](bool reachable) {
            if (generation != m_checkGeneration || inputText() != text) {
                // A newer check or an edit came after this one: its answer is about another address.
                return;
            }
            const bool store = m_runningCheckStores;
            m_runningCheck = 0;
            setValid(reachable, true);
            const bool stored = reachable && store;
            bool closed = false;
            if (stored) {
                if (m_action) {
                    m_action(text);
                }
                closed = m_isEditing;
                closeEditFace();
                // The onboarding address is the chat site's alone, and only one that answered.
                if (m_item == EasterEggItem::chatGPT) {
                    UserDefaultsHelper().set(text, UserDefault::onboardingChatURL);
                }
                setUrl(m_item, text);
                m_committedText = text;
            }
            refresh();
            if (closed) {
                emit editingChanged(false);
            }
            emit validated(reachable);
            if (stored) {
                emit committed(text);
            }
        });
}

void OnboardingEditChatUrlUIView::setValid(bool valid, bool validated)
{
    m_didValidateURL = validated;
    if (m_isValidURL != valid) {
        m_isValidURL = valid;
        emit validChanged(valid);
    }
}

void OnboardingEditChatUrlUIView::refresh()
{
    const QString text = inputText();
    const bool dark = isDark(palette());
    // What the entry's texts and marks stand on; they keep their hue in a shade that reads there.
    const QColor background = palette().color(QPalette::Window);
    const qreal textContrast = Platform::Style::textContrast;
    // The closed panel takes the keyboard (Tab reaches it, Return or Space opens it); while it is
    // open, its field and marks do.
    setFocusPolicy(m_isEditing ? Qt::NoFocus : Qt::StrongFocus);
    m_stack->setCurrentIndex(m_isEditing ? 1 : 0);
    if (text.isEmpty()) {
        m_shown->setText(QStringLiteral("Click here to enter URL"));
        m_shown->setFont(Platform::Style::font(TextStyle::title3));
        m_shown->setAlignment(Qt::AlignCenter);
        setTextColor(m_shown,
            Platform::Style::readableOn(
                Platform::Style::color(SemanticColor::controlAccent, palette()), background, textContrast));
        m_caption->clear();
    } else {
        m_shown->setText(text);
        m_shown->setFont(Platform::Style::font(TextStyle::body));
        m_shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextColor(m_shown,
            Platform::Style::readableOn(
                Platform::Style::color(SemanticColor::secondaryLabel, palette()), background, textContrast));
        m_caption->setText(QStringLiteral("Click here to enter URL"));
        setTextColor(m_caption,
            Platform::Style::readableOn(
                Platform::Style::systemColor(SystemColor::blue, dark), background, textContrast));
    }
    const QColor markColor = text.isEmpty()
        ? Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.5)
        : Platform::Style::readableOn(
            Platform::Style::systemColor(SystemColor::blue, dark), background, Platform::Style::markContrast);
    // "✓" stays enabled while its check runs: a disabled button hands the keyboard on to "↺", where
    // the next Space or Return would empty the field. A press meanwhile starts no second check
    // (confirm waits for the answer under way).
    for (QPushButton* button : { m_confirm, m_clear }) {
        button->setEnabled(!text.isEmpty());
        setTextColor(button, markColor);
    }
    m_error->setText(isErrorShown() ? QStringLiteral("URL invalid. Try again.") : QString());
    setTextColor(m_error,
        readableOnPanel(Platform::Style::systemColor(SystemColor::red, dark), palette(), kMessageContrast));
    update();
}

void OnboardingEditChatUrlUIView::keyPressEvent(QKeyEvent* event)
{
    // The closed panel itself has the keyboard: Return or Space opens it, as a click does. (Return
    // in the field confirms; the field passes the key on, and it is not the panel's then.)
    const bool opens
        = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (hasFocus() && !m_isEditing && opens && event->modifiers() == Qt::NoModifier) {
        toggleEditing();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingEditChatUrlUIView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void OnboardingEditChatUrlUIView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void OnboardingEditChatUrlUIView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the panel itself (its field and marks take their own clicks).
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        toggleEditing();
    }
    QWidget::mouseReleaseEvent(event);
}

bool OnboardingEditChatUrlUIView::isHovering() const
{
    return m_hover->isOn();
}

void OnboardingEditChatUrlUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panelFill(palette(), m_hover->isOn()));
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    if (hasFocus()) {
        // The keyboard is on the closed panel: a ring in the accent colour says so.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Platform::Style::color(SemanticColor::controlAccent, palette()), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}
