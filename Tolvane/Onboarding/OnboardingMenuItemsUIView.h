#pragma once

#include <QWidget>

#include <memory>

class MenuHelper;
class QAction;

// A framed, read-only copy of the status menu (the menu of a right click on the tray icon): each item's
// title with its key combination at the right, a line for each separator. The items come from a menu
// builder of its own, so the titles and keys are the real menu's, while the real menu is never touched.
class OnboardingMenuItemsUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int listWidth = 192;

    explicit OnboardingMenuItemsUIView(QWidget* parent = nullptr);
    ~OnboardingMenuItemsUIView() override;

    // The key combination shown at the right of an item's row, as the status menu writes it; empty for
    // an item without a key.
    static QString getCommandString(const QAction* menuItem);

    MenuHelper* menuBarHelper() const { return m_menuBarHelper.get(); }

private:
    std::unique_ptr<MenuHelper> m_menuBarHelper;
};
