#pragma once

#include "Values/SearchModelEnum.h"

#include <QWidget>

class AppearancePicker;
class QComboBox;

// "SearchBar": how many recent searches the search bar keeps and which model it asks. Both show the
// value the search bar really uses and store a new choice at once.
class AdvancedSearchBarUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHistoryMin = 3;
    static constexpr int kHistoryMax = 36;

    explicit AdvancedSearchBarUIView(QWidget* parent = nullptr);

    // The Model picker's tooltip: a fixed line, an empty line, then one line per model.
    static QString gptToolTip();

    int modelSelection() const { return m_modelSelection; }
    // The user's choice of a model row.
    void chooseModel(int index);

    AppearancePicker* historyPicker() const { return m_history; }
    QComboBox* modelPicker() const { return m_model; }

    // Reads both settings again (after a settings import); writes nothing.
    void reloadFromSettings();

private:
    int m_modelSelection = 0;
    AppearancePicker* m_history = nullptr;
    QComboBox* m_model = nullptr;
};
