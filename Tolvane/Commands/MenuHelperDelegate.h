#pragma once

// The status-menu commands, carried out by the application's controller. The status menu, the
// toolbar and the in-app key commands all reach the controller through it.
class MenuHelperDelegate
{
public:
    virtual ~MenuHelperDelegate() = default;

    virtual void aboutClicked() = 0;
    virtual void homeClicked() = 0;
    virtual void shortcutsClicked() = 0;
    virtual void appearanceClicked() = 0;
    // Pops the status menu up, or closes it while it is up.
    virtual void preferencesClicked() = 0;
    virtual void previewClicked() = 0;
    virtual void toolbarClicked() = 0;
    virtual void stickyClicked() = 0;
    virtual void experimentalClicked() = 0;
    virtual void startAtLoginClicked() = 0;
    virtual void reloadClicked() = 0;
    virtual void openClicked() = 0;
    // Ends the process with status 0.
    virtual void quitClicked() = 0;
};
