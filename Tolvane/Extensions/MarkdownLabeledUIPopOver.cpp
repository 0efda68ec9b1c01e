/*
 * Builds a clickable row out of a symbol, a title and an optional subtitle, and ties it to a
 * pop-over held by a PopOverState. A left click that ends inside the row, or Space, Return or
 * Enter, leads to runClickSequence(), which runs the caller's action and then writes true to the
 * state. The row passes its own show and hide events on to that state, and the state's change
 * callback becomes showPopOverChanged().
 */
#include "MarkdownLabeledUIPopOver.h"

#include "MarkdownUIButton.h"
#include "PopOverBubble.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using Platform::Style::SemanticColor;
using Platform::Style::TextStyle;

namespace
{
// Plain text format makes a title with markup in it show as typed. Mouse events pass through the
// label, so a press or release over the text reaches the row's own handlers.
QLabel* oneLineLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Held at its full width: a long title is neither wrapped nor shortened.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

MarkdownLabeledUIPopOver::MarkdownLabeledUIPopOver(const QString& imageName, const QString& title,
    const QString& subTitle, const QString& toolTip, bool /*useFixedWidth*/, QWidget* buttons, Action action,
    bool showPopOver, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
{
    // Tab reaches the row; Space or Return opens its pop-over as a click does.
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(Platform::Style::plainToolTip(toolTip));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 2, 4, 2);
    column->setSpacing(0);

    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(0);
    if (!imageName.isEmpty()) {
        m_icon = new QLabel(this);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int side = Platform::Symbols::kNaturalSize;
        // The callback captures this local pointer and so depends on the label alone, not on the
        // row's member.
        QLabel* icon = m_icon;
        // Drawn again in the other scheme's colour when the desktop switches.
        Platform::Style::followPalette(icon, [icon, imageName, side] {
            icon->setPixmap(Platform::Symbols::pixmap(imageName, QSize(side, side),
                Platform::Style::withAlpha(
                    Platform::Style::color(SemanticColor::label, icon->palette()), 0.7),
                icon->devicePixelRatioF()));
        });
        m_icon->setFixedSize(side, side);
        firstLine->addWidget(m_icon, 0, Qt::AlignVCenter);
    }
    m_title = oneLineLabel(title, Platform::Style::font(TextStyle::callout), this);
    // One point towards the symbol (or the edge).
    m_title->setContentsMargins(-1, 0, 0, 0);
    firstLine->addWidget(m_title, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the symbol and title together at the leading
    // edge.
    firstLine->addStretch(1);
    column->addLayout(firstLine);

    if (!subTitle.isEmpty()) {
        auto* secondLine = new QHBoxLayout;
        secondLine->setSpacing(0);
        m_subTitle = oneLineLabel(subTitle, Platform::Style::font(TextStyle::caption), this);
        secondLine->addWidget(m_subTitle);
        secondLine->addStretch(1);
        column->addLayout(secondLine);
    }

    // The state must exist before setButtons(), which goes straight through it, as buttons(),
    // showPopOver() and the show and hide handlers do.
    m_popOver = std::make_unique<PopOverState>(
        this, showPopOver, [this] { runClickSequence(); },
        [this](bool show) { emit showPopOverChanged(show); });
    setButtons(buttons);
}

MarkdownLabeledUIPopOver::MarkdownLabeledUIPopOver(const QString& imageName, const QString& title,
    const QString& subTitle, const QString& toolTip, QWidget* buttons, Action action, bool showPopOver,
    QWidget* parent)
    : MarkdownLabeledUIPopOver(
        imageName, title, subTitle, toolTip, true, buttons, std::move(action), showPopOver, parent)
{
}

// The state is a member, so it is destroyed before the QWidget base deletes the row's remaining
// child widgets.
MarkdownLabeledUIPopOver::~MarkdownLabeledUIPopOver() = default;

QWidget* MarkdownLabeledUIPopOver::buttons() const
{
    return m_popOver->content();
}

void MarkdownLabeledUIPopOver::setButtons(QWidget* buttons)
{
    m_popOver->setContent(buttons);
}

void MarkdownLabeledUIPopOver::setShowPopOver(bool show)
{
    m_popOver->set(show);
}

void MarkdownLabeledUIPopOver::runClickSequence()
{
    // The action may be left empty; calling an empty std::function would throw.
    if (m_action) {
        m_action();
    }
    // Writes true whatever the current state is, so a second click on the row does not toggle the
    // pop-over shut.
    m_popOver->write(true);
}

void MarkdownLabeledUIPopOver::paintEvent(QPaintEvent*)
{
    const QColor shade = Platform::Style::color(SemanticColor::quaternaryLabel);
    // The highlight is painted by a helper with a painter of its own, which has ended by the time
    // the ring's painter starts: a widget takes one active painter at a time.
    if (isHovering()) {
        paintHoverHighlight(*this, kCornerRadius, shade);
    }
    if (m_ring->shows()) {
        // Over the hover shade while the pointer is there: the ring must stand out from that.
        QPainter painter(this);
        Platform::Style::paintFocusRing(
            painter, QRectF(rect()), palette(), kCornerRadius, isHovering() ? shade : QColor());
    }
}

void MarkdownLabeledUIPopOver::keyPressEvent(QKeyEvent* event)
{
    // Space or Return on the row does what a click does.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the key keeps it from going on to the parent, where Return could press a
        // dialog's default button.
        event->accept();
        runClickSequence();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MarkdownLabeledUIPopOver::focusInEvent(QFocusEvent* event)
{
    // The ring depends on the keyboard focus, so the row is repainted when focus comes and, below,
    // when it goes.
    update();
    QWidget::focusInEvent(event);
}

void MarkdownLabeledUIPopOver::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void MarkdownLabeledUIPopOver::mousePressEvent(QMouseEvent* event)
{
    // Set afresh by each press: with the left button held, a press of the right one makes this
    // false, and the left release that follows is no longer a tap.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void MarkdownLabeledUIPopOver::mouseReleaseEvent(QMouseEvent* event)
{
    // One tap: pressed and released inside the padded row.
    const bool tap
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on a release of whichever button, after the tap has been worked out from it. The
    // caller's action runs last, when the handler is done with both the flag and the event.
    m_pressed = false;
    event->accept();
    if (tap) {
        runClickSequence();
    }
}

void MarkdownLabeledUIPopOver::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_popOver->faceShown();
}

void MarkdownLabeledUIPopOver::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_popOver->faceHidden();
}
