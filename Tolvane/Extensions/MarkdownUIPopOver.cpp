#include "MarkdownUIPopOver.h"

#include "MarkdownUIButton.h"
#include "PopOverWindow.h"

#include "Platform/Style.h"

#include <QVBoxLayout>

MarkdownUIPopOver::MarkdownUIPopOver(const QString& imageName, const QString& title, bool useFixedWidth,
    QWidget* buttons, std::optional<qreal> iconSize, Action action, bool showPopOver, QWidget* parent)
    : QAbstractButton(parent)
    , m_imageName(imageName)
    , m_title(title)
    , m_action(std::move(action))
    , m_showPopOver(showPopOver)
{
    setToolTip(Platform::Style::plainToolTip(title));
    setAccessibleName(title);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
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

    m_window = new PopOverWindow(this);
    m_window->isOnFace = [this](const QPoint& global) { return rect().contains(mapFromGlobal(global)); };
    m_window->onFaceClicked = [this] { runClickSequence(); };
    connect(m_window, &PopOverWindow::dismissed, this, [this] { writeShowPopOver(false); });
    setButtons(buttons);

    connect(this, &QAbstractButton::clicked, this, &MarkdownUIPopOver::runClickSequence);
}

MarkdownUIPopOver::MarkdownUIPopOver(const QString& imageName, const QString& title, QWidget* buttons,
    std::optional<qreal> iconSize, Action action, bool showPopOver, QWidget* parent)
    : MarkdownUIPopOver(imageName, title, true, buttons, iconSize, std::move(action), showPopOver, parent)
{
}

MarkdownUIPopOver::~MarkdownUIPopOver()
{
    if (m_window) {
        // Going away is not the pop-over closing by the user's hand: report nothing.
        m_window->disconnect(this);
    }
}

QWidget* MarkdownUIPopOver::buttons() const
{
    return m_window ? m_window->content() : nullptr;
}

void MarkdownUIPopOver::setButtons(QWidget* buttons)
{
    if (m_window) {
        m_window->setContent(buttons);
    }
}

void MarkdownUIPopOver::setShowPopOver(bool show)
{
    m_showPopOver = show;
    apply();
}

void MarkdownUIPopOver::writeShowPopOver(bool show)
{
    if (m_showPopOver == show) {
        return;
    }
    m_showPopOver = show;
    apply();
    emit showPopOverChanged(show);
}

void MarkdownUIPopOver::runClickSequence()
{
    if (m_action) {
        m_action();
    }
    writeShowPopOver(!m_showPopOver);
}

void MarkdownUIPopOver::apply()
{
    if (!m_window) {
        return;
    }
    if (m_showPopOver && isVisible()) {
        if (!m_window->isVisible()) {
            m_window->present();
        }
    } else if (m_window->isVisible()) {
        m_window->hide();
    }
}

QSize MarkdownUIPopOver::sizeHint() const
{
    return { kFixedWidth, 34 };
}

void MarkdownUIPopOver::paintEvent(QPaintEvent*)
{
    if (m_isHovering && isEnabled()) {
        paintHoverHighlight(
            *this, kCornerRadius, Platform::Style::color(Platform::Style::SemanticColor::quaternaryLabel));
    }
}

void MarkdownUIPopOver::enterEvent(QEnterEvent* event)
{
    m_isHovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MarkdownUIPopOver::leaveEvent(QEvent* event)
{
    m_isHovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MarkdownUIPopOver::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    apply();
}

void MarkdownUIPopOver::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    if (m_window && m_window->isVisible()) {
        // The face left the screen with its page; its pop-over goes too, and the caller hears of it.
        m_window->hide();
    }
}
