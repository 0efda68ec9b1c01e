#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

// The floating search panel: no title bar, above other windows, takes the keyboard, and can be
// moved by dragging its background. Its rounded face is painted in the window colour of the palette
// in use, so a switch of the desktop's colour scheme reaches an open panel.
class SearchPanelWindow : public QWidget
{
public:
    static constexpr int cornerRadius = 12;

    explicit SearchPanelWindow(QWidget* content);

    // The frame the panel takes for a size: where it opens.
    using Placement = std::function<QRect(const QSize&)>;
    // Sizes the panel to its content, at the content's width, and puts it where `placement` says;
    // from then on it stays on `screen`.
    void placeBy(Placement placement, const QRect& screen);
    // The same again for the content's height now, unless the user has moved the panel since. For
    // a content that learns what it shows only after the panel opened; nothing else places it again.
    void placeAgain();

protected:
    // Once shown, the panel takes the height its content asks for (an answer is taller than the
    // prompt row alone); its top edge stays where it is, so that it does not jump under the pointer,
    // unless the taller panel would reach past the screen's bottom: then it moves up just enough.
    // Each size is a fixed one, so a window manager neither stretches nor maximises the panel.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The height the content asks for at its width.
    int contentHeight() const;
    // Moves a panel that reaches past the bottom of its screen up onto it.
    void keepOnScreen();

    QPointer<QWidget> m_content;
    Placement m_placement;
    QRect m_screen;
    QPoint m_dragFrom;
    bool m_dragging = false;
    bool m_movedByUser = false;
};
