#include "CheckboxUIView.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QPainter>
#include <QPainterPath>

using Platform::Style::SemanticColor;

CheckboxUIView::CheckboxUIView(const QString& title, const QString& tooltip, bool isChecked, Action action,
    bool isHovering, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_isChecked(isChecked)
    , m_hover(new Platform::Hover(this, isHovering))
    , m_action(std::move(action))
{
    setToolTip(Platform::Style::plainToolTip(tooltip));
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_isChecked = !m_isChecked;
        update();
        if (m_action) {
            m_action();
        }
    });
}

void CheckboxUIView::showChecked(bool isChecked)
{
    if (m_isChecked != isChecked) {
        m_isChecked = isChecked;
        update();
    }
}

QString CheckboxUIView::symbolName() const
{
    return m_isChecked ? QStringLiteral("checkmark.rectangle") : QStringLiteral("rectangle");
}

QColor CheckboxUIView::symbolColor() const
{
    if (!m_isChecked) {
        return Platform::Style::color(SemanticColor::label, palette());
    }
    // The accent shade that carries white text is too dark a mark on a dark window, and more so on
    // the lighter shade the box stands on under the pointer.
    const QColor window = palette().color(QPalette::Window);
    const QColor behind = isHovering() ? Platform::Style::composited(
                              Platform::Style::color(SemanticColor::quaternaryLabel, palette()), window)
                                       : window;
    return Platform::Style::readableOn(Platform::Style::color(SemanticColor::controlAccent, palette()),
        behind, Platform::Style::markContrast);
}

QRect CheckboxUIView::rowRect() const
{
    const QFontMetrics metrics(font());
    // A pixel of slack: the advance is rounded, and eliding must not cut a title that fits.
    const int wanted = metrics.horizontalAdvance(m_title) + 1 + kSpacing + kSymbolFrame;
    const int width = std::min(wanted, rect().width());
    QRect row(0, 0, width, kRowHeight);
    row.moveCenter(rect().center());
    return row;
}

QString CheckboxUIView::shownTitle() const
{
    const int room = std::max(0, rowRect().width() - kSpacing - kSymbolFrame);
    return QFontMetrics(font()).elidedText(m_title, Qt::ElideRight, room);
}

QRect CheckboxUIView::symbolRect() const
{
    const QRect row = rowRect();
    return { row.right() - kSymbolFrame + 1, row.top(), kSymbolFrame, kSymbolFrame };
}

QSize CheckboxUIView::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(m_title) + 1 + kSpacing + kSymbolFrame + 8, kRowHeight + 4 };
}

QSize CheckboxUIView::minimumSizeHint() const
{
    return { kSymbolFrame, kRowHeight };
}

bool CheckboxUIView::hitButton(const QPoint& position) const
{
    // The whole area counts, also empty space far from the text and the box.
    return rect().contains(position);
}

void CheckboxUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(rounded, Platform::Style::color(SemanticColor::quaternaryLabel, palette()));
    }
    const QRect row = rowRect();
    const QRect titleArea(
        row.left(), row.top(), std::max(0, row.width() - kSpacing - kSymbolFrame), row.height());
    painter.setPen(Platform::Style::color(SemanticColor::label, palette()));
    painter.setFont(font());
    painter.drawText(titleArea, Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());

    QRectF symbol(0, 0, Platform::Symbols::kNaturalSize, Platform::Symbols::kNaturalSize);
    symbol.moveCenter(QRectF(symbolRect()).center());
    Platform::Symbols::paint(painter, symbol, symbolName(), symbolColor());
    if (m_ring->shows()) {
        // Over the hover shade while the pointer is there: the ring must stand out from that.
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), kCornerRadius,
            isHovering() ? Platform::Style::color(SemanticColor::quaternaryLabel, palette()) : QColor());
    }
}
