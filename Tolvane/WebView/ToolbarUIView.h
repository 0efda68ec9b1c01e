#pragma once

#include <QWidget>

class MenuHelperDelegate;
class MarkdownUIButton;

// The strip of icon buttons over the page: open in browser, home and reload at the left while the
// hidden features are on (read when the strip is built), appearance and quit always at the right.
// Each click calls one command of the status-menu delegate, once.
class ToolbarUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 42;
    static constexpr int kPadding = 4;
    static constexpr int kIconSize = 12;
    static constexpr int kSpacing = 8;

    explicit ToolbarUIView(MenuHelperDelegate* menuDelegate, QWidget* parent = nullptr);

    // The narrowest the strip can be with every button whole beside the next: five buttons while the
    // hidden features are on, else two. The strip never lets itself be made narrower.
    static int wholeWidth(bool hiddenFeatures);

    // The buttons left to right.
    QList<MarkdownUIButton*> buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MenuHelperDelegate* m_menuDelegate;
    QList<MarkdownUIButton*> m_buttons;
};
