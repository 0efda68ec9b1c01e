#pragma once

#include <QScrollArea>

#include <optional>

// The long part of a panel's view (the About panel's list of sites, the Shortcuts sheet's commands and
// sites) in a scroll area that keeps the whole view within the height its screen leaves. The area shows all
// of its content whenever the view fits; otherwise it gives up what is too much, never going below a
// floor, so what sits above and below it in the view stays in sight.
//
// Tab to a widget inside the area scrolls that widget into view. While the area has more than it shows
// and nothing inside it takes the keyboard, the area itself is a stop for Tab, with a ring, and the
// arrow keys, Page Up and Page Down, Home and End scroll it.
class FittingScrollArea : public QScrollArea
{
public:
    // `content` is what scrolls. `view` lays this area out in its own layout and becomes its parent.
    FittingScrollArea(QWidget* content, QWidget* view, int minimumHeight);

    // Keeps the view's preferred height within `height` pixels by letting the area scroll, and
    // sizes the view to it. Done again whenever the room or the content changes.
    void fitInto(int height);

    // The height the screen of `widget` leaves for its window: the screen's free area less the
    // window's title bar and borders.
    static int roomOnScreen(const QWidget* widget);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateKeyboardStop();

    QWidget* m_view;
    int m_minimumHeight;
    // The room of the last fitting, kept for when the content grows or shrinks while shown.
    std::optional<int> m_room;
    QWidget* m_ring = nullptr;
    bool m_showsRing = false;
};
