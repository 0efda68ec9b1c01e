#pragma once

#include "Values/SidebarGroup.h"

#include <QWidget>

#include <array>

class EditSidebarGroupButtonView;

// The "SideBar" section: the four stored side-bar groups, each a row with its editor, and a note on
// the key commands that recall them. A group is stored when its row's Done is pressed; nothing is
// written before.
class SidebarGroupUIView : public QWidget
{
    Q_OBJECT

public:
    // The group a row shows while none is stored: the chat site alone, not full screen.
    static SidebarGroup startingGroup();

    explicit SidebarGroupUIView(QWidget* parent = nullptr);

    const SidebarGroup& group(int number) const { return m_groups.at(static_cast<size_t>(number - 1)); }
    bool isGroupNil(int number) const { return m_isGroupNil.at(static_cast<size_t>(number - 1)); }
    EditSidebarGroupButtonView* row(int number) const { return m_rows.at(static_cast<size_t>(number - 1)); }

    // Reads all four groups again (after a settings import) and reloads the rows; writes nothing.
    void reloadFromSettings();

private:
    void readGroups();
    void updateGroupNilValues();

    std::array<SidebarGroup, 4> m_groups;
    std::array<bool, 4> m_isGroupNil {};
    std::array<EditSidebarGroupButtonView*, 4> m_rows {};
};
