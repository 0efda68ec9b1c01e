/*
 * Holds the four side-bar groups in memory and joins their rows to the settings. readGroups()
 * fills m_groups and the empty flags, and each row edits its own array element through a pointer.
 * On Done the row has already changed that element; the callback then stores the same choices and
 * reads the empty flags anew.
 */
#include "Appearance/SidebarGroupUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Appearance/EditSidebarGroupButtonView.h"
#include "UserData/UserDefaultsHelper.h"

#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The position is the group's index in m_groups, m_isGroupNil and m_rows as well, so group 1 is
// entry 0 in all of them.
constexpr std::array<UserDefault, 4> kSettings { UserDefault::sideBarGroup1, UserDefault::sideBarGroup2,
    UserDefault::sideBarGroup3, UserDefault::sideBarGroup4 };

} // namespace

// With both side views empty, a row's loadFromGroup() preselects Bard as the first one.
SidebarGroup SidebarGroupUIView::startingGroup()
{
    return SidebarGroup { false, WebViewSwitchType::chatgpt, std::nullopt, std::nullopt };
}

SidebarGroupUIView::SidebarGroupUIView(QWidget* parent)
    : QWidget(parent)
{
    // Must run before the rows are made: their constructors load from m_groups and take the empty
    // flag by value.
    readGroups();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 8, 0);
    column->setSpacing(2);
    column->addWidget(new AppearanceTitle(QStringLiteral("SideBar"), this), 0, Qt::AlignHCenter);
    for (int line = 0; line < 2; ++line) {
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        for (int side = 0; side < 2; ++side) {
            const int number = line * 2 + side + 1;
            const size_t index = static_cast<size_t>(number - 1);
            m_rows[index] = new EditSidebarGroupButtonView(
                number, QStringLiteral("%1.square").arg(number), &m_groups[index], m_isGroupNil[index],
                [this, index](WebViewSwitchType mainView, std::optional<WebViewSwitchType> sideBar1,
                    std::optional<WebViewSwitchType> sideBar2, bool isFullScreen) {
                    UserDefaultsHelper().setSidebarGroup(
                        SidebarGroup { isFullScreen, mainView, sideBar1, sideBar2 }, kSettings[index]);
                    // Comes after the write, since it asks the settings which groups now exist.
                    updateGroupNilValues();
                },
                this);
            row->addWidget(m_rows[index]);
        }
        column->addLayout(row);
    }
    auto* note = new QLabel(this);
    note->setTextFormat(Qt::PlainText);
    // The key commands are named as this desktop writes them (Ctrl+1 ... Ctrl+4).
    const QString groupOne = QKeySequence(Qt::CTRL | Qt::Key_1).toString(QKeySequence::NativeText);
    QString anyGroup = groupOne;
    // Cuts the digit off, so 'Ctrl+1' becomes 'Ctrl+' and the note begins 'Ctrl+# changes groups.'
    anyGroup.chop(1);
    note->setText(QStringLiteral("%1# changes groups. (e.g. '%2')").arg(anyGroup, groupOne));
    note->setFont(Platform::Style::font(Platform::Style::TextStyle::subheadline, font()));
    note->setWordWrap(true);
    column->addWidget(note);
}

void SidebarGroupUIView::readGroups()
{
    const UserDefaultsHelper defaults;
    for (size_t index = 0; index < kSettings.size(); ++index) {
        const std::optional<SidebarGroup> stored = defaults.getSidebarGroup(kSettings[index]);
        m_groups[index] = stored.value_or(startingGroup());
        // A side bar of a kind no group can hold (only a hand-made file has one) is shown as none.
        for (std::optional<WebViewSwitchType>* side :
            { &m_groups[index].sideBar1, &m_groups[index].sideBar2 }) {
            if (EditSidebarGroupButtonView::pickerIndex(*side) == 0) {
                side->reset();
            }
        }
        // Depends on what is stored, not on what is left after the clean-up: a stored group whose
        // side bars were both dropped still counts as present.
        m_isGroupNil[index] = !stored.has_value();
    }
}

// Leaves m_groups and the rows' unsaved choices alone; just the flags and texts follow.
void SidebarGroupUIView::updateGroupNilValues()
{
    const UserDefaultsHelper defaults;
    for (size_t index = 0; index < kSettings.size(); ++index) {
        m_isGroupNil[index] = !defaults.getSidebarGroup(kSettings[index]).has_value();
        m_rows[index]->setIsGroupNil(m_isGroupNil[index]);
    }
}

// readGroups() assigns into the existing array elements, so the rows' pointers stay valid.
// loadFromGroup() then replaces choices not yet confirmed with Done.
void SidebarGroupUIView::reloadFromSettings()
{
    readGroups();
    for (size_t index = 0; index < m_rows.size(); ++index) {
        m_rows[index]->setIsGroupNil(m_isGroupNil[index]);
        m_rows[index]->loadFromGroup();
    }
}
