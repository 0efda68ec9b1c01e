#include "MarkdownUIButton.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using Platform::Style::SemanticColor;

void paintHoverHighlight(QWidget& widget, qreal cornerRadius, const QColor& color)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, color);
}

void paintCellFocusRing(QWidget& widget, qreal cornerRadius, bool lit)
{
    // A cell sits on the window, a bar or the search panel's ground, a shade further from the window's
    // colour: a ring that stands out from that shade stands out from each, and from the highlight
    // over it while the pointer is there.
    QColor under = Platform::Style::color(SemanticColor::underPageBackground, widget.palette());
    if (lit) {
        under = Platform::Style::composited(Platform::Style::color(SemanticColor::quaternaryLabel), under);
    }
    QPainter painter(&widget);
    Platform::Style::paintFocusRing(painter, QRectF(widget.rect()), widget.palette(), cornerRadius, under);
}

MarkdownUIButtonIcon::MarkdownUIButtonIcon(
    const QString& imageName, std::optional<qreal> iconSize, QWidget* parent)
    : QWidget(parent)
    , m_imageName(imageName)
    , m_iconSize(iconSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRectF MarkdownUIButtonIcon::symbolRect(const QRectF& bounds, std::optional<qreal> iconSize)
{
    const qreal side = iconSize ? *iconSize : Platform::Symbols::kNaturalSize;
    QRectF square(0, 0, side, side);
    square.moveCenter(bounds.center());
    // On whole pixels: a symbol drawn from half a pixel blurs every stroke over two.
    square.moveTopLeft(QPointF(std::round(square.x()), std::round(square.y())));
    return square;
}

QColor MarkdownUIButtonIcon::symbolColor(bool enabled)
{
    if (!enabled) {
        return Platform::Style::color(SemanticColor::disabledControlText);
    }
    // From the application palette on purpose: a colour set around the cell must not reach it. The
    // label's colour softened, but never below what a mark needs against the window.
    const QPalette palette = QGuiApplication::palette();
    return Platform::Style::readableOn(
        Platform::Style::withAlpha(Platform::Style::color(SemanticColor::label), 0.7),
        palette.color(QPalette::Window), Platform::Style::markContrast);
}

void MarkdownUIButtonIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Platform::Symbols::paint(
        painter, symbolRect(QRectF(rect()), m_iconSize), m_imageName, symbolColor(isEnabled()));
}

MarkdownUIButton::MarkdownUIButton(const QString& imageName, const QString& title, bool useFixedWidth,
    bool isSelectable, std::optional<qreal> iconSize, Action action, QWidget* parent)
    : QAbstractButton(parent)
    , m_imageName(imageName)
    , m_title(title)
    , m_useFixedWidth(useFixedWidth)
    , m_isSelectable(isSelectable)
    , m_iconSize(iconSize)
    , m_action(std::move(action))
{
    setToolTip(Platform::Style::plainToolTip(title));
    setAccessibleName(title);
    // Tab reaches the cell and Space or Return presses it; a click leaves the keyboard where it was
    // (in the notes being edited, say).
    setFocusPolicy(Qt::TabFocus);
    if (useFixedWidth) {
        setFixedWidth(kFixedWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    if (!isSelectable) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_icon = new MarkdownUIButtonIcon(imageName, iconSize, this);
        layout->addWidget(m_icon);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
}

MarkdownUIButton::MarkdownUIButton(const QString& imageName, const QString& title, bool isSelectable,
    std::optional<qreal> iconSize, Action action, QWidget* parent)
    : MarkdownUIButton(imageName, title, true, isSelectable, iconSize, std::move(action), parent)
{
}

void MarkdownUIButton::setForegroundColor(const QColor& color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
    update();
}

QSize MarkdownUIButton::sizeHint() const
{
    return { m_useFixedWidth ? kFixedWidth : kFixedWidth, 34 };
}

QSize MarkdownUIButton::minimumSizeHint() const
{
    return { m_useFixedWidth ? kFixedWidth : Platform::Symbols::kNaturalSize,
        Platform::Symbols::kNaturalSize };
}

void MarkdownUIButton::paintEvent(QPaintEvent*)
{
    if (isHovering() && isEnabled()) {
        paintHoverHighlight(*this, kCornerRadius, Platform::Style::color(SemanticColor::quaternaryLabel));
    }
    if (m_isSelectable) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = isEnabled()
            ? palette().color(QPalette::WindowText)
            : Platform::Style::color(SemanticColor::disabledControlText, palette());
        Platform::Symbols::paint(
            painter, MarkdownUIButtonIcon::symbolRect(QRectF(rect()), std::nullopt), m_imageName, color);
    }
    if (m_ring->shows()) {
        paintCellFocusRing(*this, kCornerRadius, isHovering() && isEnabled());
    }
}

void MarkdownUIButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && m_icon) {
        m_icon->update();
    }
    QAbstractButton::changeEvent(event);
}
