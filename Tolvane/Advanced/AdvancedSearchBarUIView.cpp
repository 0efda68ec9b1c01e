/*
 * Shows the search history size and the model choice as two rows of equal width. A model is
 * handled as its position in allCases(): the same number is the combo box row, the index given to
 * chooseModel() and the value of m_modelSelection. What gets stored is the model's raw string,
 * which is turned back into a position when the view is built or reloaded.
 */
#include "Advanced/AdvancedSearchBarUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/AppearancePicker.h"
#include "UserData/UserDefaultsHelper.h"

#include "Platform/Style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace
{

// The model picker: like every picker of the page, the wheel over it while closed chooses nothing and
// scrolls the page instead. Tab and a click give it the keyboard; the wheel passing over it does not.
class ModelBox : public QComboBox
{
public:
    explicit ModelBox(QWidget* parent)
        : QComboBox(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    // An ignored wheel event is passed on to the parent widget, which is how it reaches the
    // scrolling area around the page.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// Gives the zero-based place of the model in allCases(), so the first one listed is 0. A model not
// in the list would give the list's size, one past the last row.
int positionOf(SearchModelEnum model)
{
    const auto& models = allCases<SearchModelEnum>();
    return static_cast<int>(std::find(models.begin(), models.end(), model) - models.begin());
}

} // namespace

AdvancedSearchBarUIView::AdvancedSearchBarUIView(QWidget* parent)
    : QWidget(parent)
    , m_modelSelection(positionOf(UserDefaultsHelper().searchBarModel()))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("SearchBar"), this), 0, Qt::AlignHCenter);
    m_history = new AppearancePicker(QStringLiteral("History"),
        QStringLiteral(
            "The total number of recent history searches stored in the Spotlight style search pop up."),
        kHistoryMin, kHistoryMax, UserDefault::searchBarHistoryCount, 144, this);
    // Show the size the search bar really keeps while none is stored.
    m_history->setEffectiveDefault(UserDefaultsHelper().searchBarHistoryCount());
    column->addWidget(m_history, 0, Qt::AlignHCenter);

    auto* modelRow = new QWidget(this);
    auto* row = new QHBoxLayout(modelRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Model"), modelRow));
    m_model = new ModelBox(modelRow);
    m_model->setAccessibleName(QStringLiteral("Model"));
    // Rows are added in allCases() order, which chooseModel() relies on when it uses a row number
    // as an index into that list.
    for (SearchModelEnum model : allCases<SearchModelEnum>()) {
        m_model->addItem(rawValue(model), positionOf(model));
    }
    m_model->setCurrentIndex(m_modelSelection);
    row->addWidget(m_model, 1);
    // The same 144 that the History picker gets as its width, so the two centred rows line up.
    modelRow->setFixedWidth(144);
    modelRow->setToolTip(Platform::Style::plainToolTip(gptToolTip()));
    column->addWidget(modelRow, 0, Qt::AlignHCenter);
    // activated is emitted only for a choice by the user, so the setCurrentIndex() calls in this
    // class never come back here and store something.
    connect(m_model, &QComboBox::activated, this, [this](int index) { chooseModel(index); });
}

QString AdvancedSearchBarUIView::gptToolTip()
{
    QString tip = QStringLiteral("The current gpt model used when completing SearchBar queries.\n");
    for (SearchModelEnum model : allCases<SearchModelEnum>()) {
        // Each model brings its own leading newline. Together with the one ending the first line,
        // that makes the empty line before the first model.
        tip += QStringLiteral("\n\u00B7") + rawValue(model) + QStringLiteral(": ") + description(model);
    }
    return tip;
}

void AdvancedSearchBarUIView::chooseModel(int index)
{
    const auto& models = allCases<SearchModelEnum>();
    if (index < 0 || index >= static_cast<int>(models.size())) {
        return;
    }
    // Does nothing when the choice came from the box itself, but keeps the box in step when this
    // method is called from code.
    m_model->setCurrentIndex(index);
    // Choosing the row already selected writes nothing to the settings.
    if (index == m_modelSelection) {
        return;
    }
    m_modelSelection = index;
    // The raw string is stored rather than the row number, so a changed order of the models does
    // not change which one is chosen.
    UserDefaultsHelper().setOptionally(
        std::optional<QString>(rawValue(models[static_cast<size_t>(index)])), UserDefault::searchBarModel);
}

void AdvancedSearchBarUIView::reloadFromSettings()
{
    m_history->reloadFromSettings();
    m_modelSelection = positionOf(UserDefaultsHelper().searchBarModel());
    m_model->setCurrentIndex(m_modelSelection);
}
