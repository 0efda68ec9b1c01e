#include "Extensions/GlobalShortcutsEditUIView.h"

#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Recorder.h"
#include "UserData/UserDefaultsHelper.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

GlobalShortcutsEditUIView::GlobalShortcutsEditUIView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 8);
    m_popUp = new GlobalShortcuts::Recorder(
        QStringLiteral("PopUp:"), GlobalShortcuts::Name::popUpShortcut(), {}, this);
    m_searchBar = new GlobalShortcuts::Recorder(
        QStringLiteral("SearchBar:"), GlobalShortcuts::Name::searchBarShortcut(), {}, this);
    // One combination for both would leave one of them dead: each refuses the other's, named as the
    // shortcut sheet names them.
    m_popUp->setOtherShortcuts(
        { { GlobalShortcuts::Name::searchBarShortcut(), QStringLiteral("SearchBar") } });
    m_searchBar->setOtherShortcuts({ { GlobalShortcuts::Name::popUpShortcut(), QStringLiteral("PopUp") } });
    // Hidden, it still holds its place, so "PopUp:" stands where it stands with both shown.
    QSizePolicy policy = m_searchBar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_searchBar->setSizePolicy(policy);
    row->addWidget(m_popUp);
    row->addWidget(m_searchBar);
    layout->addLayout(row);
    updateContent();
}

void GlobalShortcutsEditUIView::updateContent()
{
    // Hidden widgets are neither drawn nor reachable by clicks or keys.
    m_searchBar->setVisible(UserDefaultsHelper().hemingwayEnabled());
}

void GlobalShortcutsEditUIView::showEvent(QShowEvent* event)
{
    updateContent();
    QWidget::showEvent(event);
}
