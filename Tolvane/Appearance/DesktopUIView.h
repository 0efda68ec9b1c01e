#pragma once

#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QImage>
#include <QWidget>

class PreviewUIView;
class QLabel;

// The desktop picture at a tenth of the largest presets with the window miniature of the chosen size
// on it, centred at the top, and a caption below. It only shows the selections it is given.
class DesktopUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int desktopViewWidth = 388; // full width preview + 4
    static constexpr int desktopViewHeight = 220; // full height preview + 4

    DesktopUIView(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight, QWidget* parent = nullptr);

    // Follows a new selection: the miniature is resized and centred again and the picture fetched anew.
    void setSelection(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight);

    PreviewUIView* miniature() const { return m_preview; }
    QWidget* pictureBox() const { return m_box; }
    QLabel* caption() const { return m_caption; }

private:
    void placeMiniature();

    QWidget* m_box = nullptr;
    PreviewUIView* m_preview = nullptr;
    QLabel* m_caption = nullptr;
};
