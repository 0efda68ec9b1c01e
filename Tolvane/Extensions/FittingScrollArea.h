#pragma once

#include <QScrollArea>

// The long part of a panel's view (the About panel's list of sites, the Shortcuts sheet's commands and
// sites) in a scroll area that keeps the whole view within the height its screen leaves. The area shows all
// of its content whenever the view fits; otherwise it gives up what is too much, never going below a
// floor, so what sits above and below it in the view stays in sight.
//
// The area itself takes no keyboard focus; Tab to a widget inside it scrolls that widget into view.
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

private:
    QWidget* m_view;
    int m_minimumHeight;
};
