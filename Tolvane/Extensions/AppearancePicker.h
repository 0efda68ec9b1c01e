#pragma once

#include "UserData/UserDefault.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;

// A settings row whose picker offers minValue, minValue + countBy, ... up to maxValue for one stored
// whole-number setting. It reads the stored value when it is made (nothing or 0 shows minValue) and
// stores each newly chosen value at once; a stored value that is not offered stays selected with no
// entry marked, and nothing is written until the user picks one. The wheel over the closed picker
// chooses nothing (it scrolls the page), and a value too long for the picker is cut with "…" and
// said whole in the picker's tooltip.
class AppearancePicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLabelWidth = 44;

    AppearancePicker(const QString& title, const QString& toolTip, qint64 minValue, qint64 maxValue,
        qint64 countBy, UserDefault setting, int width = 256, QWidget* parent = nullptr);
    AppearancePicker(const QString& title, const QString& toolTip, qint64 minValue, qint64 maxValue,
        UserDefault setting, int width = 256, QWidget* parent = nullptr);

    // The options, ascending; empty when minValue is above maxValue or the step is not positive.
    QList<qint64> getPickerOptionsArray() const;
    static QList<qint64> pickerOptions(qint64 minValue, qint64 maxValue, qint64 countBy);

    qint64 selection() const { return m_selection; }
    // The user's choice of an option (what picking it in the list does).
    void choose(qint64 value);

    // The value the program itself uses while nothing (or 0) is stored: the selection then, so the
    // picker never shows a value that is not in use. Like a stored value the steps miss, it is shown
    // in the closed picker only: no entry is added for it and none is marked. Writes nothing.
    void setEffectiveDefault(qint64 value);
    // How the program reads the stored value, where that is more than its whole number (a share kept
    // within 0 to 100 %, an interval a timer can wait): the picker then shows the value in use, nothing
    // stored included. Whichever way, a stored number that reads otherwise than the value shown (1e308,
    // 21.5) is named in the picker's tooltip. Writes nothing.
    void setValueInUse(std::function<qint64()> inUse);
    // Reads the stored value again (after a settings import); writes nothing.
    void reloadFromSettings();

    QComboBox* picker() const { return m_picker; }
    QLabel* titleLabel() const { return m_title; }
    UserDefault setting() const { return m_setting; }

signals:
    void selectionChanged(qint64 value);

private:
    void refreshMarks();
    void addOption(qint64 value);

    qint64 m_minValue;
    qint64 m_maxValue;
    qint64 m_countBy;
    UserDefault m_setting;
    qint64 m_selection;
    qint64 m_effectiveDefault;
    std::function<qint64()> m_inUse;
    QComboBox* m_picker = nullptr;
    QLabel* m_title = nullptr;
};
