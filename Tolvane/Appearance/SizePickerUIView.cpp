/*
 * Lets the user pick a width and a height preset and keeps the desktop preview in step. A click
 * goes through chooseWidth() or chooseHeight(), which update the selection and the buttons, store
 * the value and emit selectionChanged; the preview is connected to that signal. Reloading enters
 * by showSelection() instead, which takes the same way to the preview but skips the store.
 */
#include "Appearance/SizePickerUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/ChoiceGroup.h"
#include "Appearance/DesktopUIView.h"
#include "UserData/UserDefaultsHelper.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Each button's id is its preset's position in allCases, which indexOf() computes for the way
// back. The ids are given explicitly because QButtonGroup would otherwise assign negative ones.
template <typename E> QWidget* radioGroup(const QString& label, QButtonGroup* group, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(label, box);
    row->addWidget(title, 0, Qt::AlignTop);
    auto* options = new QVBoxLayout;
    options->setSpacing(2);
    const std::vector<E>& cases = allCases<E>();
    for (int index = 0; index < static_cast<int>(cases.size()); ++index) {
        auto* button = new QRadioButton(stringValue(cases[index]), box);
        group->addButton(button, index);
        options->addWidget(button);
    }
    row->addLayout(options);
    return box;
}

// The value must be among the cases; for any other the result is the number of cases, an id that
// no button has.
template <typename E> int indexOf(E value)
{
    const std::vector<E>& cases = allCases<E>();
    return static_cast<int>(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

} // namespace

SizeRadioUIView::SizeRadioUIView(
    AppearanceWidth selectedWidth, AppearanceHeight selectedHeight, QWidget* parent)
    : QWidget(parent)
    , m_width(selectedWidth)
    , m_height(selectedHeight)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("Window Size"), this), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    m_widths = new QButtonGroup(this);
    m_heights = new QButtonGroup(this);
    QWidget* widths = radioGroup<AppearanceWidth>(QStringLiteral("Width:"), m_widths, this);
    widths->setContentsMargins(0, 0, 12, 0);
    QWidget* heights = radioGroup<AppearanceHeight>(QStringLiteral("Height:"), m_heights, this);
    heights->setContentsMargins(12, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widths);
    row->addWidget(heights);
    row->addStretch(1);
    column->addLayout(row);
    checkButtons();
    for (QButtonGroup* group : { m_widths, m_heights }) {
        QList<QWidget*> buttons;
        for (QAbstractButton* button : group->buttons()) {
            buttons << button;
        }
        auto* choice = new ChoiceGroup(
            buttons, [group] { return group->checkedButton(); }, group);
        // buttonToggled also fires when checkButtons() changes the selection from code, so the
        // choice group is updated after a reload as well as after a click.
        connect(group, &QButtonGroup::buttonToggled, choice, &ChoiceGroup::update);
    }
    // idClicked comes from clicks and not from setChecked(), so showing a selection through
    // checkButtons() cannot lead to a write. The id indexes allCases directly.
    connect(m_widths, &QButtonGroup::idClicked, this,
        [this](int id) { chooseWidth(allCases<AppearanceWidth>().at(static_cast<size_t>(id))); });
    connect(m_heights, &QButtonGroup::idClicked, this,
        [this](int id) { chooseHeight(allCases<AppearanceHeight>().at(static_cast<size_t>(id))); });
}

QRadioButton* SizeRadioUIView::widthButton(AppearanceWidth width) const
{
    // The cast holds because radioGroup() is what fills the group, and it adds nothing but radio
    // buttons.
    return static_cast<QRadioButton*>(m_widths->button(indexOf(width)));
}

QRadioButton* SizeRadioUIView::heightButton(AppearanceHeight height) const
{
    return static_cast<QRadioButton*>(m_heights->button(indexOf(height)));
}

void SizeRadioUIView::chooseWidth(AppearanceWidth width)
{
    // Returning here keeps a stored size that is no preset: clicking the preset it is shown as
    // does not overwrite it.
    if (width == m_width) {
        checkButtons();
        return;
    }
    // The new value is set before the signal goes out, so a receiver that asks selectedWidth()
    // gets the same width as the signal carries.
    m_width = width;
    checkButtons();
    UserDefaultsHelper().set(rawValue(width), UserDefault::webViewWidth);
    emit selectionChanged(m_width, m_height);
}

void SizeRadioUIView::chooseHeight(AppearanceHeight height)
{
    if (height == m_height) {
        checkButtons();
        return;
    }
    m_height = height;
    checkButtons();
    UserDefaultsHelper().set(rawValue(height), UserDefault::webViewHeight);
    emit selectionChanged(m_width, m_height);
}

// Emits even if both values are unchanged, so the preview is handed the selection on every reload.
void SizeRadioUIView::showSelection(AppearanceWidth width, AppearanceHeight height)
{
    m_width = width;
    m_height = height;
    checkButtons();
    emit selectionChanged(m_width, m_height);
}

// The button groups are exclusive, so checking one button unchecks the one before it.
void SizeRadioUIView::checkButtons()
{
    widthButton(m_width)->setChecked(true);
    heightButton(m_height)->setChecked(true);
}

SizePickerUIView::SizePickerUIView(QWidget* parent)
    : QWidget(parent)
{
    const UserDefaultsHelper defaults;
    const AppearanceWidth width = fromRawValue<AppearanceWidth>(defaults.webViewWidth());
    const AppearanceHeight height = fromRawValue<AppearanceHeight>(defaults.webViewHeight());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Both children get the same starting pair directly, because the connection between them is
    // made afterwards and nothing is emitted for the first selection.
    m_radios = new SizeRadioUIView(width, height, this);
    m_desktop = new DesktopUIView(width, height, this);
    column->addWidget(m_radios);
    column->addWidget(m_desktop, 0, Qt::AlignHCenter);
    connect(m_radios, &SizeRadioUIView::selectionChanged, m_desktop, &DesktopUIView::setSelection);
}

// Speaks to the radio groups alone; their signal carries the sizes on to the preview.
void SizePickerUIView::reloadFromSettings()
{
    const UserDefaultsHelper defaults;
    m_radios->showSelection(fromRawValue<AppearanceWidth>(defaults.webViewWidth()),
        fromRawValue<AppearanceHeight>(defaults.webViewHeight()));
}
