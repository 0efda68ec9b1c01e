#pragma once

// The status-menu commands. The status menu's items, the toolbar's buttons and the key commands all
// reach the controller through these, so each command runs the same code from everywhere.
class MenuHelperDelegate {
public:
    virtual ~MenuHelperDelegate() = default;

    virtual void aboutClicked() = 0;
    virtual void homeClicked() = 0;
    virtual void shortcutsClicked() = 0;
    virtual void appearanceClicked() = 0;
    virtual void preferencesClicked() = 0;
    virtual void previewClicked() = 0;
    virtual void toolbarClicked() = 0;
    virtual void stickyClicked() = 0;
    virtual void experimentalClicked() = 0;
    virtual void startAtLoginClicked() = 0;
    virtual void reloadClicked() = 0;
    virtual void openClicked() = 0;
    virtual void quitClicked() = 0;
};
