#pragma once

#include <QScrollArea>

// The sections of a settings page in a scroll area: all of them in sight while the page has the room,
// otherwise they scroll under the wheel and the scroll bar. Whenever the keyboard moves to a control
// inside, by Tab or Shift+Tab from within the area or from a control outside it, the area scrolls that
// control into view; a click leaves the view where it is. The area itself is no stop for Tab (its
// controls are) and draws no frame or background of its own.
class SectionScrollArea : public QScrollArea
{
public:
    explicit SectionScrollArea(QWidget* parent = nullptr);

    // Room kept in sight above and below a control the keyboard moved to.
    static constexpr int kFocusMargin = 8;

    // `content` becomes what scrolls; the one before it is deleted.
    void setContent(QWidget* content);
};
