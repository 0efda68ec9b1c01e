/*
 * Builds four percent pickers from a table and sets them out as two rows of two, widths above
 * heights. Each picker is tied to its own setting and also gets a function that works out the
 * percentage the layout uses for what is stored. The table, the list of getters and m_pickers
 * share one index, so their order has to stay the same. Reloading is left to the pickers
 * themselves.
 */
#include "Advanced/AdvancedSideBarUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/AppearancePicker.h"
#include "UserData/UserDefaultsHelper.h"

#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

AdvancedSideBarUIView::AdvancedSideBarUIView(QWidget* parent)
    : QWidget(parent)
{
    struct Row {
        const char* label;
        UserDefault setting;
        const char* toolTip;
    };
    // The order decides the place on the page, two to a line, and must match the getters in inUse
    // below. Swapping two rows here alone would make a picker store one setting and show the value
    // in use of another.
    const std::array<Row, 4> rows { {
        { "Min Width ", UserDefault::sideBarMinWidth,
            "The width (percent) SideBar items take up when displayed for NON Full Screen (FS) windows." },
        { "FS Width ", UserDefault::sideBarMaxWidthPercent,
            "The width (percent) used for SideBar items when displayed in Full Screen (FS) mode." },
        { "Min Height", UserDefault::sideBarMinHeight,
            "The height (percent) SideBar items take up when displayed for NON Full Screen (FS) windows." },
        { "FS Height", UserDefault::sideBarMaxHeightPercent,
            "The height (percent) used for SideBar items when displayed in Full Screen (FS) mode." },
    } };
    // What the layout reads, the default while nothing is stored included.
    const std::array<double (UserDefaultsHelper::*)() const, 4> inUse { &UserDefaultsHelper::sideBarMinWidth,
        &UserDefaultsHelper::sideBarMaxWidthPercent, &UserDefaultsHelper::sideBarMinHeight,
        &UserDefaultsHelper::sideBarMaxHeightPercent };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("SideBar"), this), 0, Qt::AlignHCenter);
    for (size_t index = 0; index < rows.size(); ++index) {
        m_pickers[index] = new AppearancePicker(QString::fromUtf8(rows[index].label),
            QString::fromUtf8(rows[index].toolTip), min, max, increment, rows[index].setting, pickerWidth,
            this);
        // The share the layout gives a side bar for what is stored (a hand-edited 1e308 is the whole
        // window), its whole part as the picker's values are.
        m_pickers[index]->setValueInUse([read = inUse[index]] {
            // The stored value is brought into range before the cast, since converting a double
            // too large for qint64 is undefined. A share of 45.9 comes out as 45. The helper is
            // created inside the function, so each call reads the setting afresh.
            return static_cast<qint64>(
                std::trunc(UserDefaultsHelper::sideBarPercentInUse((UserDefaultsHelper().*read)())));
        });
        // The label is read whole; the picker beside it takes what is left of the row.
        QLabel* label = m_pickers[index]->titleLabel();
        label->setMinimumWidth(label->sizeHint().width());
    }
    for (size_t line = 0; line < 2; ++line) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addStretch(1);
        row->addWidget(m_pickers[line * 2]);
        row->addWidget(m_pickers[line * 2 + 1]);
        row->addStretch(1);
        column->addLayout(row);
    }
    auto* note
        = new QLabel(QStringLiteral("Set of width/height (%) options used when SideBar is visible."), this);
    note->setFont(Platform::Style::font(Platform::Style::TextStyle::subheadline, note->font()));
    column->addWidget(note, 0, Qt::AlignHCenter);
}

void AdvancedSideBarUIView::reloadFromSettings()
{
    // The constructor fills all four places, so no entry is null here.
    for (AppearancePicker* picker : m_pickers) {
        picker->reloadFromSettings();
    }
}
