#include "OnboardingButton.h"

#include "Platform/Style.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>

OnboardingButton::OnboardingButton(const QString& title, bool /*useFixedWidth*/, const QFont& font,
    Action action, const QString& toolTip, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_action(std::move(action))
{
    setFont(font);
    setToolTip(Platform::Style::plainToolTip(toolTip));
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
}

OnboardingButton::OnboardingButton(
    const QString& title, Action action, const QString& toolTip, QWidget* parent)
    : OnboardingButton(title, true, Platform::Style::font(Platform::Style::TextStyle::title3),
        std::move(action), toolTip, parent)
{
}

void OnboardingButton::setTitle(const QString& title)
{
    if (title == m_title) {
        return;
    }
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize OnboardingButton::sizeHint() const
{
    return QFontMetrics(font()).size(Qt::TextSingleLine, m_title);
}

QSize OnboardingButton::minimumSizeHint() const
{
    return sizeHint();
}

QColor OnboardingButton::titleColor() const
{
    QColor text = palette().color(QPalette::WindowText);
    if (!isEnabled()) {
        text = Platform::Style::color(Platform::Style::SemanticColor::disabledControlText, palette());
    } else if (isDown()) {
        text = Platform::Style::withAlpha(text, 0.6);
    }
    return text;
}

void OnboardingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(titleColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m_title);
    if (hasFocus() && m_showsFocus) {
        // A borderless button shows that it has the keyboard (Space presses it) with a ring.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(Platform::Style::withAlpha(
                     Platform::Style::color(Platform::Style::SemanticColor::controlAccent, palette()), 0.7),
                1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void OnboardingButton::focusInEvent(QFocusEvent* event)
{
    m_showsFocus = event->reason() != Qt::MouseFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    QAbstractButton::focusInEvent(event);
}

OnboardingDoneButton::OnboardingDoneButton(OnboardingButton::Action action, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_button = new OnboardingButton(QStringLiteral("Done"), std::move(action), QString(), this);
    row->addWidget(m_button, 1, Qt::AlignVCenter);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OnboardingDoneButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}
