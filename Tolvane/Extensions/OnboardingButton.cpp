/*
 * Draws a borderless text button that runs a stored callback when clicked, and a bar that holds
 * such a button on a dark band. The title drives the accessible name, the size hint and the
 * painted text, while its colour is worked out afresh at each paint from the enabled and pressed
 * state. The bar paints its band itself and gives the button the same colour as backdrop, so the
 * focus ring is drawn for what really lies behind it.
 */
#include "OnboardingButton.h"

#include "Platform/Style.h"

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
        // Calling an empty std::function throws, so a button made without an action ignores the
        // click.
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
    // The size hint follows the title, so layouts have to ask for it again; a repaint alone would
    // leave the old size.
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
    // Disabled is tested first, so it wins over pressed.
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
    if (m_ring->shows()) {
        // A borderless button shows that it has the keyboard (Space or Return presses it) with a ring.
        Platform::Style::paintFocusRing(
            painter, QRectF(rect()), palette(), 4, m_backdrop ? m_backdrop() : QColor());
    }
}

void OnboardingButton::setBackdrop(std::function<QColor()> backdrop)
{
    // The function is kept, not its result: it runs at each paint that shows the ring, and an
    // unset one yields an invalid QColor there.
    m_backdrop = std::move(backdrop);
    update();
}

namespace
{
// Half-transparent black over the page.
const QColor kBand(0, 0, 0, 128);
} // namespace

OnboardingDoneButton::OnboardingDoneButton(OnboardingButton::Action action, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_button = new OnboardingButton(QStringLiteral("Done"), std::move(action), QString(), this);
    m_button->setBackdrop([] { return kBand; });
    // Aligning only vertically lets the button take the full width but holds its height to its
    // size hint.
    row->addWidget(m_button, 1, Qt::AlignVCenter);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void OnboardingDoneButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBand);
}
