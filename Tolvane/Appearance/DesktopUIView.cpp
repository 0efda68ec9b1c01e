/*
 * Shows a miniature of the selected window size standing on the desktop picture, with a caption
 * below. PictureBox paints the picture and is the parent of the PreviewUIView, so the miniature is
 * drawn over it. A new selection goes to the preview first, then the picture is fetched again and
 * the miniature is placed by its new size.
 */
#include "Appearance/DesktopUIView.h"

#include "Appearance/PreviewUIView.h"
#include "Extensions/ImageExtensions.h"

#include "Platform/Style.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace
{

// The picture stretched over the whole box on white, as the screen the miniature stands on.
class PictureBox : public QWidget
{
public:
    explicit PictureBox(QWidget* parent)
        : QWidget(parent)
    {
        // Must come before refresh(), which asks for a picture of the widget's current size.
        setFixedSize(DesktopUIView::desktopViewWidth, DesktopUIView::desktopViewHeight);
        refresh();
    }

    void refresh()
    {
        m_picture = desktopPicture(size());
        update();
    }

protected:
    // The desktop's picture has a light and a dark version: a switch of the scheme shows the other.
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange) {
            refresh();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), Qt::white);
        // Without a picture the box stays plain white.
        if (!m_picture.isNull()) {
            painter.drawImage(QRectF(rect()), m_picture);
        }
    }

private:
    QImage m_picture;
};

} // namespace

DesktopUIView::DesktopUIView(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_box = new PictureBox(this);
    // A child of the box but in no layout, so placeMiniature() has to position it.
    m_preview = new PreviewUIView(selectedWidth, selectedHeight, m_box);
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setText(QStringLiteral("\"Full\" preview sizes may not be accurate"));
    m_caption->setFont(Platform::Style::font(Platform::Style::TextStyle::subheadline, font()));
    m_caption->setAlignment(Qt::AlignCenter);
    column->addWidget(m_caption, 0, Qt::AlignHCenter);
    placeMiniature();
}

void DesktopUIView::setSelection(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight)
{
    m_preview->setSelection(selectedWidth, selectedHeight);
    // The cast holds because the constructor stores a PictureBox in m_box.
    static_cast<PictureBox*>(m_box)->refresh();
    placeMiniature();
}

void DesktopUIView::placeMiniature()
{
    const QSize mini = m_preview->size();
    // Centred across, 2 pixels from the top: in a box 200 wide, a miniature 60 wide would start at
    // x = 70.
    m_preview->move((desktopViewWidth - mini.width()) / 2, 2);
}
