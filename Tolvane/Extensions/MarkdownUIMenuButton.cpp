/*
 * Paints text entries: a rounded background, the title, and the focus ring when it shows. The base
 * class's paintEvent() does all the drawing and asks the virtual backgroundColor() and
 * shownTitle() for what differs, so the list variant changes its look without a paint handler of
 * its own. Size hints are measured from the title in the widget's font plus kInset on both sides,
 * the same inset that titleRect() takes off again.
 */
#include "MarkdownUIMenuButton.h"

#include "Platform/Style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

using Platform::Style::SemanticColor;
using Platform::Style::TextStyle;

MarkdownUIMenuButton::MarkdownUIMenuButton(const QString& title, const QString& toolTip,
    bool shouldCenterTitle, Action action, bool isDisabled, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_shouldCenterTitle(shouldCenterTitle)
    , m_action(std::move(action))
{
    // The size hints, the list variant's fixed height and the drawn text all use font(), so the
    // font is set here, before the derived constructor measures it.
    setFont(Platform::Style::font(TextStyle::body));
    setToolTip(Platform::Style::plainToolTip(toolTip.isEmpty() ? title : toolTip));
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setEnabled(!isDisabled);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
}

MarkdownUIMenuButton::MarkdownUIMenuButton(const QString& title, Action action, QWidget* parent)
    : MarkdownUIMenuButton(title, QString(), false, std::move(action), false, parent)
{
}

QColor MarkdownUIMenuButton::backgroundColor() const
{
    if (isHighlighted()) {
        return Platform::Style::color(SemanticColor::controlAccent, palette());
    }
    return Qt::transparent;
}

QRect MarkdownUIMenuButton::titleRect() const
{
    // In an entry 100 pixels wide the title gets 100 - 2 * 6 = 88, starting at x = 6.
    return rect().adjusted(kInset, 0, -kInset, 0);
}

QString MarkdownUIMenuButton::shownTitle() const
{
    return m_title;
}

QSize MarkdownUIMenuButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_title) + 2 * kInset, metrics.height() + 6 };
}

QSize MarkdownUIMenuButton::minimumSizeHint() const
{
    // The whole title, however little room the parent has.
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_title) + 2 * kInset, metrics.height() };
}

void MarkdownUIMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    // At rest the base class's colour is transparent, so this fill leaves the parent's background
    // visible.
    painter.fillPath(rounded, backgroundColor());

    QColor text = palette().color(QPalette::WindowText);
    if (!isEnabled()) {
        text = Platform::Style::color(SemanticColor::disabledControlText, palette());
    } else if (isHighlighted()) {
        text = palette().color(QPalette::HighlightedText);
    }
    painter.setPen(text);
    painter.setFont(font());
    const Qt::Alignment horizontal = m_shouldCenterTitle ? Qt::AlignHCenter : Qt::AlignLeading;
    // Keeps a title that is too big for the entry inside the rounded shape.
    painter.setClipPath(rounded);
    painter.drawText(titleRect(), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine), shownTitle());
    if (m_ring->shows()) {
        painter.setClipping(false);
        // On the accent fill the ring takes a colour that stands out from the fill, and lies inside it
        // with a band of the fill around it, so that it reads as a ring and not as a paler edge.
        QRectF ring(rect());
        qreal radius = kCornerRadius;
        if (isHighlighted()) {
            // With a corner radius of 7 and an inset of 2 the ring gets radius 5, so its corners
            // share their centres with those of the fill.
            ring.adjust(kRingInset, kRingInset, -kRingInset, -kRingInset);
            radius -= kRingInset;
        }
        Platform::Style::paintFocusRing(painter, ring, palette(), radius, backgroundColor());
    }
}

void MarkdownUIMenuButton::changeEvent(QEvent* event)
{
    // Both the text colour and the highlight depend on isEnabled(). This event also arrives when a
    // parent is enabled or disabled.
    if (event->type() == QEvent::EnabledChange) {
        update();
    }
    QAbstractButton::changeEvent(event);
}

MarkdownUIMenuLabelButton::MarkdownUIMenuLabelButton(const QString& title, const QString& toolTip,
    bool shouldCenterTitle, Action action, bool isDisabled, QWidget* parent)
    : MarkdownUIMenuButton(title, toolTip, shouldCenterTitle, std::move(action), isDisabled, parent)
{
    // An ignored width lets the layout make the entry narrower than its title, which shownTitle()
    // then cuts. The height is the one the base's sizeHint() gives.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(font()).height() + 6);
}

MarkdownUIMenuLabelButton::MarkdownUIMenuLabelButton(const QString& title, Action action, QWidget* parent)
    : MarkdownUIMenuLabelButton(title, QString(), false, std::move(action), false, parent)
{
}

QColor MarkdownUIMenuLabelButton::backgroundColor() const
{
    if (isHighlighted()) {
        return Platform::Style::withAlpha(
            Platform::Style::color(SemanticColor::controlAccent, palette()), 0.8);
    }
    // Opaque at rest, unlike the base class, whose resting background is transparent.
    return Platform::Style::color(SemanticColor::windowBackground, palette());
}

QString MarkdownUIMenuLabelButton::shownTitle() const
{
    // Worked out from the current width at each call, so the cut follows a resize; title() still
    // returns the whole text.
    return QFontMetrics(font()).elidedText(title(), Qt::ElideRight, titleRect().width());
}

QSize MarkdownUIMenuLabelButton::minimumSizeHint() const
{
    // Leaves room for the two insets only, 12 pixels, since the title may be cut.
    return { 2 * kInset, QFontMetrics(font()).height() };
}
