#pragma once

#include "Commands/MenuHelperDelegate.h"

#include <QStringList>

// Records each status-menu command by a short name, in the order they ran.
class RecordingMenuDelegate : public MenuHelperDelegate
{
public:
    QStringList calls;
    void aboutClicked() override { calls << "about"; }
    void homeClicked() override { calls << "home"; }
    void shortcutsClicked() override { calls << "shortcuts"; }
    void appearanceClicked() override { calls << "appearance"; }
    void preferencesClicked() override { calls << "preferences"; }
    void previewClicked() override { calls << "preview"; }
    void toolbarClicked() override { calls << "toolbar"; }
    void stickyClicked() override { calls << "sticky"; }
    void experimentalClicked() override { calls << "experimental"; }
    void startAtLoginClicked() override { calls << "startAtLogin"; }
    void reloadClicked() override { calls << "reload"; }
    void openClicked() override { calls << "open"; }
    void quitClicked() override { calls << "quit"; }
};
