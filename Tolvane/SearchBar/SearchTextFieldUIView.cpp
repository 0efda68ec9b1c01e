#include "SearchBar/SearchTextFieldUIView.h"

#include "Platform/Style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

SearchTextFieldUIView::SearchTextFieldUIView(Commit onCommit, Change onChange, QWidget* parent)
    : QWidget(parent)
    , m_onCommit(std::move(onCommit))
    , m_onChange(std::move(onChange))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("SearchPromptField"));
    m_edit->setFrame(false);
    m_edit->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_edit->setTextMargins(0, 0, 0, 0);
    // Nothing the field holds (least of all a key) goes to the selection clipboard or a drag.
    m_edit->setDragEnabled(false);
    QFont font = Platform::Style::font(Platform::Style::TextStyle::title);
    font.setWeight(QFont::Light);
    m_edit->setFont(font);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit);
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_onChange) {
            m_onChange(text);
        }
    });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (!m_isDisabled && m_onCommit) {
            m_onCommit();
        }
    });
    // Again when the desktop switches between light and dark.
    Platform::Style::followPalette(this, [this] { applyLook(); });
}

QString SearchTextFieldUIView::text() const
{
    return m_edit->text();
}

void SearchTextFieldUIView::setText(const QString& text)
{
    if (m_edit->text() != text) {
        m_edit->setText(text);
    }
}

void SearchTextFieldUIView::setMissingApiKey(bool missing)
{
    if (m_isMissingApiKey != missing) {
        m_isMissingApiKey = missing;
        applyLook();
    }
}

void SearchTextFieldUIView::setDisabled(bool disabled)
{
    if (m_isDisabled != disabled) {
        m_isDisabled = disabled;
        applyLook();
    }
}

QString SearchTextFieldUIView::placeholderText() const
{
    return m_edit->placeholderText();
}

void SearchTextFieldUIView::focusField()
{
    m_edit->setFocus(Qt::OtherFocusReason);
    m_edit->activateWindow();
}

void SearchTextFieldUIView::applyLook()
{
    m_edit->setPlaceholderText(m_isMissingApiKey ? keyMissingString() : typePromptString());
    // The masked entry keeps the same text, placeholder, font and callbacks; it only hides the
    // characters and refuses to copy them.
    m_edit->setEchoMode(m_isMissingApiKey ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setReadOnly(m_isDisabled);
    using Platform::Style::SemanticColor;
    const QColor text = Platform::Style::color(SemanticColor::label, palette());
    // The field is see-through: its text stands on the search bar's face, a shade of the window.
    const QColor face = Platform::Style::composited(
        Platform::Style::withAlpha(
            Platform::Style::color(SemanticColor::underPageBackground, palette()), 0.95),
        palette().color(QPalette::Window));
    QPalette look = m_edit->palette();
    look.setColor(QPalette::Base, Qt::transparent);
    // The prompt that was sent shows softened while read-only, and both it and the placeholder read
    // at 4.5:1 on the face.
    look.setColor(QPalette::Text,
        m_isDisabled ? Platform::Style::readableOn(
            Platform::Style::withAlpha(text, 0.55), face, Platform::Style::textContrast)
                     : text);
    look.setColor(QPalette::PlaceholderText,
        Platform::Style::readableOn(
            palette().color(QPalette::PlaceholderText), face, Platform::Style::textContrast));
    m_edit->setPalette(look);
}

bool SearchTextFieldUIView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::MouseButtonPress && m_isDisabled) {
            setDisabled(false);
            if (m_onEnable) {
                m_onEnable();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
