#include "SearchPanelWindow.h"

#include "Extensions/RoundedBackground.h"
#include "Platform/WindowShape.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

SearchPanelWindow::SearchPanelWindow(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("SearchPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The panel's height is the content's, set below whenever the content asks for another. A
    // minimum height from the layout lagged behind: taken from the taller state just left (the key
    // entry), it held the panel at that height after the content had shrunk.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    auto* face = new RoundedBackground(
        [](const QPalette& palette) { return palette.color(QPalette::Window); }, cornerRadius, this);
    face->setObjectName(QStringLiteral("SearchPanelFrame"));
    auto* inner = new QVBoxLayout(face);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(content);
    outer->addWidget(face);
    m_content = content;
    content->installEventFilter(this);
}

bool SearchPanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        QTimer::singleShot(0, this, [this] {
            if (m_content == nullptr) {
                return;
            }
            const int height = contentHeight();
            if (height > 0 && height != this->height()) {
                setFixedSize(width(), height);
                keepOnScreen();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

int SearchPanelWindow::contentHeight() const
{
    if (m_content == nullptr) {
        return height();
    }
    // At the content's own width: a wrapped message is as high as its lines there, where the plain
    // size hint guessed a narrower, taller one and the prompt row took the rest.
    return m_content->hasHeightForWidth() ? m_content->heightForWidth(m_content->width())
                                          : m_content->sizeHint().height();
}

void SearchPanelWindow::placeBy(Placement placement, const QRect& screen)
{
    m_placement = std::move(placement);
    m_screen = screen;
    m_movedByUser = false;
    placeAgain();
}

void SearchPanelWindow::placeAgain()
{
    if (!m_placement || m_movedByUser || m_content == nullptr) {
        return;
    }
    const int height = contentHeight();
    const QSize size(m_content->width(), height > 0 ? height : this->height());
    setFixedSize(size);
    setGeometry(m_placement(size));
}

void SearchPanelWindow::keepOnScreen()
{
    if (!m_screen.isValid()) {
        return;
    }
    const QRect frame = geometry();
    if (frame.bottom() <= m_screen.bottom()) {
        return;
    }
    // Up by what reaches past the bottom, never past the top: a panel taller than the screen keeps
    // its prompt row in sight.
    move(frame.x(), std::max(m_screen.top(), m_screen.bottom() + 1 - frame.height()));
}

void SearchPanelWindow::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->globalPosition().toPoint() - frameGeometry().topLeft();
    m_dragging = event->button() == Qt::LeftButton;
}

void SearchPanelWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        m_movedByUser = true;
        move(event->globalPosition().toPoint() - m_dragFrom);
    }
}

void SearchPanelWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void SearchPanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    Platform::WindowShape::fit(*this, outline);
}
