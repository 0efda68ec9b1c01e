#include "FindBar/FindTextFieldUIView.h"

#include "Platform/Style.h"

#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

FocusableTextField::FocusableTextField(const QString& placeholder, const QString& titleText, bool shouldFocus,
    std::function<void()> onCommit, std::function<void(const QString&)> onChange, QWidget* parent)
    : QLineEdit(titleText, parent)
    , m_shouldFocus(shouldFocus)
    , m_onCommit(std::move(onCommit))
    , m_onChange(std::move(onChange))
{
    setPlaceholderText(placeholder);
    // textChanged fires only when the value really changes, by typing or by setText.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& value) {
        if (m_onChange) {
            m_onChange(value);
        }
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_onCommit) {
            m_onCommit();
        }
    });
}

void FocusableTextField::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    // Once per field: a bar that stays open while its surroundings are laid out anew leaves the focus
    // where the user put it; a bar opened anew is a new field and asks again.
    if (m_shouldFocus && !m_focusRequested) {
        m_focusRequested = true;
        // After the window has settled, so the request is not lost to the window's own activation.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) {
                setFocus(Qt::OtherFocusReason);
            }
        });
    }
}

void FocusableTextField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (hasFocus()) {
        // The field's own tint of its outline barely shows: a ring over its edge that stands out from
        // the field's face and from the grey strip around it, as an entry with the keyboard shows one.
        QPainter painter(this);
        const QColor face = palette().color(QPalette::Base);
        const QColor strip = Platform::Style::composited(
            Platform::Style::withAlpha(
                Platform::Style::color(Platform::Style::SemanticColor::secondaryLabel, palette()), 0.6),
            palette().color(QPalette::Window));
        QColor ring = Platform::Style::focusRingColor(palette(), face);
        ring = Platform::Style::readableOn(ring, strip, Platform::Style::markContrast);
        ring = Platform::Style::readableOn(ring, face, Platform::Style::markContrast);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ring, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
}

FindTextFieldUIView::FindTextFieldUIView(const QString& text, bool shouldBeFocusOnAppear,
    std::function<void(const QString&)> onChange, std::function<void()> onCommit, QWidget* parent)
    : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_field = new FocusableTextField(QStringLiteral("Search"), text, shouldBeFocusOnAppear,
        std::move(onCommit), std::move(onChange), this);
    QFont font = Platform::Style::font(Platform::Style::TextStyle::headline);
    font.setWeight(QFont::Normal);
    m_field->setFont(font);
    stack->addWidget(m_field);
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString FindTextFieldUIView::text() const
{
    return m_field->text();
}

void FindTextFieldUIView::setText(const QString& text)
{
    m_field->setText(text);
}

void FindTextFieldUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(),
        Platform::Style::withAlpha(
            Platform::Style::color(Platform::Style::SemanticColor::secondaryLabel, palette()), 0.6));
}
