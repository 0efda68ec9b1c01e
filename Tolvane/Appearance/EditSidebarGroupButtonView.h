#pragma once

#include "Values/SidebarGroup.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class CheckboxUIView;
class MarkdownLabeledUIPopOver;
class MarkdownUIMenuButton;
class QComboBox;
class QLabel;

// One side-bar group row: the group's summary (full-screen mark and main view, then the two side
// views) and a pop-over to edit it. Done is offered only for a valid group (a main view and at least
// one side view, no kind twice); it writes the chosen group into the section's value, closes the
// pop-over and hands the choices to the section, which stores them. The row never reads or writes
// settings itself.
class EditSidebarGroupButtonView : public QWidget
{
    Q_OBJECT

public:
    using DoneClicked
        = std::function<void(WebViewSwitchType mainView, std::optional<WebViewSwitchType> sideBar1,
            std::optional<WebViewSwitchType> sideBar2, bool isFullScreen)>;

    // The kinds a group can hold, in picker order; picker index i (1...7) stands for viewTypes[i - 1]
    // and index 0 for none.
    static const std::vector<WebViewSwitchType>& viewTypes();
    static QString getPickerText(int index);
    // The picker index of a kind: raw value + 1 for a kind a group can hold, 0 (none) for any other.
    static int pickerIndex(std::optional<WebViewSwitchType> kind);
    // Whether Done may run: a main view, and the three choices pairwise different (two empty side
    // views count as equal).
    static bool isValidGroup(int mainView, int sidebar1, int sideBar2);

    EditSidebarGroupButtonView(int groupNumber, const QString& imageIconName, SidebarGroup* group,
        bool isGroupNil = true, DoneClicked doneClicked = {}, QWidget* parent = nullptr);

    // Follows the section's empty flag and the bound group's texts.
    void setIsGroupNil(bool isGroupNil);
    // Loads the choices from the bound group, as when the row comes on screen.
    void loadFromGroup();

    int mainView() const { return m_mainView; }
    int sidebar1() const { return m_sidebar1; }
    int sideBar2() const { return m_sideBar2; }
    bool isChecked() const { return m_isChecked; }
    // The pickers' user choices.
    void chooseMainView(int index);
    void chooseSidebar1(int index);
    void chooseSideBar2(int index);
    void toggleFullScreen();
    // What the Done button does; ignored while the group is not valid.
    void done();

    QString title() const;
    QString subTitle() const;
    MarkdownLabeledUIPopOver* row() const { return m_row; }
    MarkdownUIMenuButton* doneButton() const { return m_done; }
    QComboBox* mainPicker() const { return m_mainPicker; }
    QComboBox* sidebar1Picker() const { return m_sidebar1Picker; }
    QComboBox* sideBar2Picker() const { return m_sideBar2Picker; }
    CheckboxUIView* fullScreenCheckbox() const { return m_checkbox; }

private:
    void refresh();

    // Bard's place in the pickers: the first side bar a group not made yet offers.
    static constexpr int kNewGroupSidebar1 = 2;

    int m_groupNumber;
    SidebarGroup* m_group;
    bool m_isGroupNil;
    DoneClicked m_doneClicked;
    bool m_isChecked = false;
    int m_mainView = 1;
    int m_sidebar1 = kNewGroupSidebar1;
    int m_sideBar2 = 0;
    MarkdownLabeledUIPopOver* m_row = nullptr;
    CheckboxUIView* m_checkbox = nullptr;
    QComboBox* m_mainPicker = nullptr;
    QComboBox* m_sidebar1Picker = nullptr;
    QComboBox* m_sideBar2Picker = nullptr;
    MarkdownUIMenuButton* m_done = nullptr;
};
