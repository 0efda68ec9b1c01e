/*
 * Builds a titled column with one checkbox and a note below it. The checkbox's callback runs the
 * caller's action and then reads the tick back from the shared state, and a change signalled by
 * that state sets the tick as well, so on both paths the state decides what the box shows.
 */
#include "Appearance/ToolbarCheckboxUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/CheckboxUIView.h"
#include "WebView/SharedState.h"

#include "Platform/Style.h"

#include <QLabel>
#include <QVBoxLayout>

ToolbarCheckboxUIView::ToolbarCheckboxUIView(SharedState* sharedState, Action action, QWidget* parent)
    : QWidget(parent)
    , m_sharedState(sharedState)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("Toolbar"), this), 0, Qt::AlignHCenter);
    // A null state gives an unticked box, and no signal is connected for it below.
    const bool shown = sharedState != nullptr && sharedState->showToolbar();
    m_checkbox = new CheckboxUIView(
        QStringLiteral("Show Toolbar"), QStringLiteral("Check to show toolbar."), shown,
        [this, action = std::move(action)] {
            if (action) {
                action();
            }
            // The owner may have done nothing (no shell): the tick shows what really is.
            if (m_sharedState != nullptr) {
                m_checkbox->showChecked(m_sharedState->showToolbar());
            }
        },
        false, this);
    m_checkbox->setMaximumWidth(240);
    column->addWidget(m_checkbox, 0, Qt::AlignHCenter);
    auto* note = new QLabel(this);
    note->setTextFormat(Qt::PlainText);
    note->setText(QStringLiteral("*Option also in right-click menu"));
    note->setFont(Platform::Style::font(Platform::Style::TextStyle::subheadline, font()));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(note);
    if (sharedState != nullptr) {
        // The checkbox is the connection's context, so Qt drops the connection when it is
        // destroyed and the lambda cannot run on a dead m_checkbox.
        connect(sharedState, &SharedState::showToolbarChanged, m_checkbox,
            [this](bool value) { m_checkbox->showChecked(value); });
    }
}
