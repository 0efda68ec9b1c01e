/*
 * Edits one side-bar group as a draft and copies it into the bound group on Done. The draft is
 * three picker indices and a full-screen flag; the pickers and the check box change just these,
 * and refresh() writes the indices back to the pickers and enables Done if they form a valid
 * group. The row's title and subtitle are made from the bound group, so they keep the old texts
 * while the user is still choosing. done() fills the bound group before it calls the section back;
 * loadFromGroup() goes the other way and replaces the draft.
 */
#include "Appearance/EditSidebarGroupButtonView.h"

#include "Extensions/CheckboxUIView.h"
#include "Extensions/MarkdownLabeledUIPopOver.h"
#include "Extensions/MarkdownUIMenuButton.h"

#include "Platform/Style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using Platform::Style::TextStyle;

namespace
{

const QString kFullScreenMark = QString::fromUtf8("\xF0\x9F\x85\xB5"); // U+1F175

} // namespace

// The order fixes what a picker index means: moving an entry changes the kind behind the indices
// it passes, and kNewGroupSidebar1 = 2 counts on Bard being second. The static local is built on
// the first call.
const std::vector<WebViewSwitchType>& EditSidebarGroupButtonView::viewTypes()
{
    static const std::vector<WebViewSwitchType> types { WebViewSwitchType::chatgpt, WebViewSwitchType::bard,
        WebViewSwitchType::bitbucket, WebViewSwitchType::gitlab, WebViewSwitchType::hemingway,
        WebViewSwitchType::jira, WebViewSwitchType::markdown };
    return types;
}

QString EditSidebarGroupButtonView::getPickerText(int index)
{
    // Indices run one ahead of the list, so with seven kinds 7 is still valid and reads entry 6;
    // 0, negative values and 8 upward give the dashes.
    if (index <= 0 || index > static_cast<int>(viewTypes().size())) {
        return QStringLiteral("- - -");
    }
    return viewName(viewTypes()[static_cast<size_t>(index - 1)]);
}

// GitLab, for example, is found at offset 3 and gives 4. SidebarGroupUIView relies on the 0 for an
// unlisted kind to drop side bars the pickers cannot show.
int EditSidebarGroupButtonView::pickerIndex(std::optional<WebViewSwitchType> kind)
{
    if (!kind) {
        return 0;
    }
    const auto& types = viewTypes();
    const auto found = std::find(types.begin(), types.end(), *kind);
    return found == types.end() ? 0 : static_cast<int>(found - types.begin()) + 1;
}

// The last comparison is what demands a side view: (1, 0, 0) fails because both sides are 0, while
// (1, 2, 0) and (1, 0, 2) pass. The main view needs its own test against 0, since (0, 2, 3) is
// pairwise different too.
bool EditSidebarGroupButtonView::isValidGroup(int mainView, int sidebar1, int sideBar2)
{
    return mainView != 0 && sidebar1 != mainView && sideBar2 != mainView && sidebar1 != sideBar2;
}

// Keeps the group pointer, not a copy, so the group must stay at its address for as long as the
// row is used.
EditSidebarGroupButtonView::EditSidebarGroupButtonView(int groupNumber, const QString& imageIconName,
    SidebarGroup* group, bool isGroupNil, DoneClicked doneClicked, QWidget* parent)
    : QWidget(parent)
    , m_groupNumber(groupNumber)
    , m_group(group)
    , m_isGroupNil(isGroupNil)
    , m_doneClicked(std::move(doneClicked))
{
    // The full-screen mark of the row and the editor comes from the program's own font. Adding it
    // loads the desktop's whole font list, so it waits for the first screen that draws the mark.
    Platform::Style::addBundledFonts();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    auto* heading = new QLabel(QStringLiteral("SideBar Group #%1").arg(groupNumber), content);
    heading->setFont(Platform::Style::font(TextStyle::title, heading->font()));
    column->addWidget(heading, 0, Qt::AlignHCenter);
    // The callback flips the draft flag instead of reading the box, so both must start from the
    // same state; loadFromGroup() sets them together.
    m_checkbox = new CheckboxUIView(
        QStringLiteral("%1 FullScreen: ").arg(kFullScreenMark),
        QStringLiteral("Check to open group as FullScreen."), false, [this] { m_isChecked = !m_isChecked; },
        false, content);
    column->addWidget(m_checkbox, 0, Qt::AlignHCenter);
    const auto addPicker
        = [&](const QString& label, QComboBox*& picker, void (EditSidebarGroupButtonView::*choose)(int)) {
              auto* line = new QWidget(content);
              auto* row = new QHBoxLayout(line);
              row->setContentsMargins(0, 0, 0, 0);
              row->addWidget(new QLabel(label, line));
              picker = new QComboBox(line);
              picker->setAccessibleName(label.trimmed());
              // The upper bound is included: entry 0 is the dashes and entries 1 to 7 are the
              // kinds.
              for (int index = 0; index <= static_cast<int>(viewTypes().size()); ++index) {
                  picker->addItem(getPickerText(index), index);
              }
              row->addWidget(picker, 1);
              line->setFixedWidth(168);
              // activated follows a user's choice and not setCurrentIndex(), so refresh() can set
              // the pickers without ending up here again. The capture copies the pointer behind
              // the reference parameter, so it stays good after addPicker returns.
              connect(picker, &QComboBox::activated, this,
                  [this, picker, choose](int index) { (this->*choose)(picker->itemData(index).toInt()); });
              column->addWidget(line, 0, Qt::AlignHCenter);
          };
    addPicker(QStringLiteral("Main View"), m_mainPicker, &EditSidebarGroupButtonView::chooseMainView);
    addPicker(QStringLiteral("Sidebar 1 "), m_sidebar1Picker, &EditSidebarGroupButtonView::chooseSidebar1);
    addPicker(QStringLiteral("Sidebar 2 "), m_sideBar2Picker, &EditSidebarGroupButtonView::chooseSideBar2);
    m_done = new MarkdownUIMenuButton(
        QStringLiteral("Done"), QStringLiteral("Create group."), true, [this] { done(); }, false, content);
    column->addSpacing(8);
    column->addWidget(m_done);
    column->addSpacing(8);
    auto* hint
        = new QLabel(QStringLiteral("Select main view and at least 1 other to create a group."), content);
    hint->setFont(Platform::Style::font(TextStyle::caption2, hint->font()));
    // Half the text colour, read to 4.5:1 on the pop-over's face (the shade behind page content);
    // again when the desktop switches scheme.
    Platform::Style::followPalette(hint, [hint, content] {
        const QColor face
            = Platform::Style::color(Platform::Style::SemanticColor::underPageBackground, content->palette());
        QPalette look = hint->palette();
        look.setColor(QPalette::WindowText,
            Platform::Style::readableOn(
                Platform::Style::withAlpha(
                    Platform::Style::color(Platform::Style::SemanticColor::text, look), 0.5),
                face, Platform::Style::textContrast));
        hint->setPalette(look);
    });
    hint->setAlignment(Qt::AlignCenter);
    hint->setFixedHeight(12);
    column->addWidget(hint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_row = new MarkdownLabeledUIPopOver(
        imageIconName, title(), subTitle(), QString(), content, {}, false, this);
    layout->addWidget(m_row);
    // Has to come last: it ends in refresh(), which uses the pickers, the Done button and the row
    // without null checks.
    loadFromGroup();
}

void EditSidebarGroupButtonView::loadFromGroup()
{
    // A main view of a kind outside the list becomes 0, which keeps Done disabled until the user
    // picks one.
    m_mainView = pickerIndex(m_group->mainView);
    if (!m_group->sideBar1 && !m_group->sideBar2) {
        // A group not made yet offers a group that can be made at once: the chat page with Bard.
        m_sidebar1 = kNewGroupSidebar1;
        m_sideBar2 = 0;
    } else {
        // A stored group without one of its side bars shows none there, as does a kind a group cannot
        // hold.
        m_sidebar1 = pickerIndex(m_group->sideBar1);
        m_sideBar2 = pickerIndex(m_group->sideBar2);
    }
    m_isChecked = m_group->isFullScreen;
    m_checkbox->showChecked(m_isChecked);
    refresh();
}

// Affects the title alone; the draft choices stay as they are, so a row being edited loses nothing
// when another row is stored.
void EditSidebarGroupButtonView::setIsGroupNil(bool isGroupNil)
{
    m_isGroupNil = isGroupNil;
    refresh();
}

// Expects an index from 0 to 7. A choice equal to one of the side views is kept and merely turns
// Done off, so the user can change the views in any order.
void EditSidebarGroupButtonView::chooseMainView(int index)
{
    m_mainView = index;
    refresh();
}

void EditSidebarGroupButtonView::chooseSidebar1(int index)
{
    m_sidebar1 = index;
    refresh();
}

void EditSidebarGroupButtonView::chooseSideBar2(int index)
{
    m_sideBar2 = index;
    refresh();
}

// Goes through the box instead of setting m_isChecked, so that it takes the same path as a user's
// click.
void EditSidebarGroupButtonView::toggleFullScreen()
{
    m_checkbox->click();
}

void EditSidebarGroupButtonView::done()
{
    if (!isValidGroup(m_mainView, m_sidebar1, m_sideBar2)) {
        return;
    }
    const auto kindAt = [](int index) -> std::optional<WebViewSwitchType> {
        if (index <= 0) {
            return std::nullopt;
        }
        return viewTypes()[static_cast<size_t>(index - 1)];
    };
    // The dereference relies on the check above: a valid group has a main index other than 0, so
    // there is a kind to read. Choices (1, 2, 0) give ChatGPT, Bard and no second side view.
    const WebViewSwitchType main = *kindAt(m_mainView);
    const auto side1 = kindAt(m_sidebar1);
    const auto side2 = kindAt(m_sideBar2);
    m_group->mainView = main;
    m_group->sideBar1 = side1;
    m_group->sideBar2 = side2;
    m_group->isFullScreen = m_isChecked;
    m_row->setShowPopOver(false);
    // Runs after the group is filled, so the row picks up the new names. On a group's first Done
    // the title is still dashes here; the section's callback then passes the new empty flag
    // through setIsGroupNil().
    refresh();
    if (m_doneClicked) {
        m_doneClicked(main, side1, side2, m_isChecked);
    }
}

QString EditSidebarGroupButtonView::title() const
{
    // The flag has to be asked first, because an empty slot's group still holds a main view whose
    // name would otherwise appear.
    if (m_isGroupNil) {
        return QStringLiteral("---");
    }
    return (m_group->isFullScreen ? kFullScreenMark : QString()) + viewName(m_group->mainView);
}

QString EditSidebarGroupButtonView::subTitle() const
{
    const auto name = [](const std::optional<WebViewSwitchType>& kind) {
        return kind ? viewName(*kind) : QStringLiteral("---");
    };
    return name(m_group->sideBar1) + QLatin1Char(' ') + name(m_group->sideBar2);
}

void EditSidebarGroupButtonView::refresh()
{
    m_mainPicker->setCurrentIndex(m_mainView);
    m_sidebar1Picker->setCurrentIndex(m_sidebar1);
    m_sideBar2Picker->setCurrentIndex(m_sideBar2);
    m_done->setIsDisabled(!isValidGroup(m_mainView, m_sidebar1, m_sideBar2));
    m_row->titleLabel()->setText(title());
    m_row->subTitleLabel()->setText(subTitle());
}
