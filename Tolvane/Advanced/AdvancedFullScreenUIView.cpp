/*
 * Builds a titled column of two checkboxes and keeps a bool member beside each one as the state
 * its click flips. A click changes the member first and then stores it. The stored values come in
 * when the view is built and again through reloadFromSettings(), which has to run after the
 * settings are changed elsewhere, because a click works from the member and not from the store.
 */
#include "Advanced/AdvancedFullScreenUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/CheckboxUIView.h"
#include "UserData/UserDefaultsHelper.h"

#include <QKeySequence>
#include <QVBoxLayout>

AdvancedFullScreenUIView::AdvancedFullScreenUIView(QWidget* parent)
    : QWidget(parent)
    , m_isEscapeAllowedToExitFS(UserDefaultsHelper().allowEscToExitFS())
    , m_isCommandEscapeAllowedToEnterFS(UserDefaultsHelper().allowCmdEscToEnterFS())
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("Full Screen"), this), 0, Qt::AlignHCenter);
    m_hotEsc = new CheckboxUIView(
        QStringLiteral("Hot Esc"),
        QStringLiteral("Allow escape to exit FS mode and return to regular view mode.\n"
                       "(NOTE: Extra key press needed to dismiss Tolvane completely.)"),
        m_isEscapeAllowedToExitFS,
        [this] {
            // The callback is given no new state, so it is worked out from the member: true
            // becomes false here, and false is what gets stored.
            m_isEscapeAllowedToExitFS = !m_isEscapeAllowedToExitFS;
            UserDefaultsHelper().setOptionally(
                std::optional<bool>(m_isEscapeAllowedToExitFS), UserDefault::allowEscapeToExitFS);
        },
        false, this);
    // The key is named as this desktop writes it.
    const QString commandEscape = QKeySequence(Qt::CTRL | Qt::Key_Escape).toString(QKeySequence::NativeText);
    m_commandEsc = new CheckboxUIView(
        commandEscape, QStringLiteral("Allow %1 to enter FS mode.").arg(commandEscape),
        m_isCommandEscapeAllowedToEnterFS,
        [this] {
            m_isCommandEscapeAllowedToEnterFS = !m_isCommandEscapeAllowedToEnterFS;
            UserDefaultsHelper().setOptionally(
                std::optional<bool>(m_isCommandEscapeAllowedToEnterFS), UserDefault::allowCmdEscToEnterFS);
        },
        false, this);
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(0);
    boxes->addWidget(m_hotEsc, 0, Qt::AlignHCenter);
    boxes->addWidget(m_commandEsc, 0, Qt::AlignHCenter);
    column->addLayout(boxes);
}

void AdvancedFullScreenUIView::reloadFromSettings()
{
    const UserDefaultsHelper defaults;
    // The members are refreshed along with the boxes: with a stale true behind a box showing an
    // imported false, the next click would store false again instead of true.
    m_isEscapeAllowedToExitFS = defaults.allowEscToExitFS();
    m_isCommandEscapeAllowedToEnterFS = defaults.allowCmdEscToEnterFS();
    m_hotEsc->showChecked(m_isEscapeAllowedToExitFS);
    m_commandEsc->showChecked(m_isCommandEscapeAllowedToEnterFS);
}
