/*
 * Implements an icon cell whose click toggles a pop-over. The clicked signal, from mouse or
 * keyboard, leads to runClickSequence(), which runs the caller's action and then flips the open
 * state kept in a PopOverState. The symbol is a child widget filling the cell, so the cell itself
 * paints only the highlight and the focus ring.
 */
#include "MarkdownUIPopOver.h"

#include "MarkdownUIButton.h"
#include "PopOverBubble.h"

#include "Platform/Style.h"

#include <QPainter>
#include <QVBoxLayout>

MarkdownUIPopOver::MarkdownUIPopOver(const QString& imageName, const QString& title, bool useFixedWidth,
    QWidget* buttons, std::optional<qreal> iconSize, Action action, bool showPopOver, QWidget* parent)
    : QAbstractButton(parent)
    , m_imageName(imageName)
    , m_title(title)
    , m_action(std::move(action))
{
    setToolTip(Platform::Style::plainToolTip(title));
    setAccessibleName(title);
    // Tab reaches the cell, and Space or Return opens its pop-over as a click does; a click leaves the
    // keyboard where it was (in the field beside it, say).
    setFocusPolicy(Qt::TabFocus);
    if (useFixedWidth) {
        setFixedWidth(kFixedWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_icon = new MarkdownUIButtonIcon(imageName, iconSize, this);
    layout->addWidget(m_icon);

    // Created before setButtons(), which hands the content straight to it.
    m_popOver = std::make_unique<PopOverState>(
        this, showPopOver, [this] { runClickSequence(); },
        [this](bool show) { emit showPopOverChanged(show); });
    setButtons(buttons);

    connect(this, &QAbstractButton::clicked, this, &MarkdownUIPopOver::runClickSequence);
}

MarkdownUIPopOver::MarkdownUIPopOver(const QString& imageName, const QString& title, QWidget* buttons,
    std::optional<qreal> iconSize, Action action, bool showPopOver, QWidget* parent)
    : MarkdownUIPopOver(imageName, title, true, buttons, iconSize, std::move(action), showPopOver, parent)
{
}

MarkdownUIPopOver::~MarkdownUIPopOver() = default;

QWidget* MarkdownUIPopOver::buttons() const
{
    return m_popOver->content();
}

void MarkdownUIPopOver::setButtons(QWidget* buttons)
{
    m_popOver->setContent(buttons);
}

void MarkdownUIPopOver::setShowPopOver(bool show)
{
    m_popOver->set(show);
}

void MarkdownUIPopOver::runClickSequence()
{
    if (m_action) {
        m_action();
    }
    // The open state is read after the action has run, so the flip starts from whatever the action
    // left, not from the state at the moment of the click.
    m_popOver->write(!m_popOver->isOpen());
}

QSize MarkdownUIPopOver::sizeHint() const
{
    return { kFixedWidth, 34 };
}

void MarkdownUIPopOver::paintEvent(QPaintEvent*)
{
    // A parent paints before its children, so the highlight lies beneath the symbol. A disabled
    // cell gets none.
    if (isHovering() && isEnabled()) {
        paintHoverHighlight(
            *this, kCornerRadius, Platform::Style::color(Platform::Style::SemanticColor::quaternaryLabel));
    }
    if (m_ring->shows()) {
        // The last argument repeats the highlight's condition, so the ring's colour is chosen
        // against what was really painted under it.
        paintCellFocusRing(*this, kCornerRadius, isHovering() && isEnabled());
    }
}

void MarkdownUIPopOver::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    m_popOver->faceShown();
}

void MarkdownUIPopOver::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    m_popOver->faceHidden();
}
