#include "Extensions/ChoiceGroup.h"

#include <QApplication>
#include <QWidget>

ChoiceGroup::ChoiceGroup(const QList<QWidget*>& members, std::function<QWidget*()> chosen, QObject* parent)
    : QObject(parent)
    , m_chosen(std::move(chosen))
{
    for (QWidget* member : members) {
        m_members << member;
    }
    // Once the keyboard has moved (after the members' own handling: a radio button hands its group's
    // Tab stop to itself as it takes the keyboard).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        for (const QPointer<QWidget>& member : std::as_const(m_members)) {
            if (member != nullptr && (member == old || member == now)) {
                update();
                return;
            }
        }
    });
    update();
}

void ChoiceGroup::update()
{
    QWidget* chosen = m_chosen ? m_chosen() : nullptr;
    // With nothing chosen the group is entered at its first member, never skipped.
    if (chosen == nullptr && !m_members.isEmpty()) {
        chosen = m_members.first();
    }
    for (const QPointer<QWidget>& member : std::as_const(m_members)) {
        if (member == nullptr) {
            continue;
        }
        // The member that has the keyboard keeps its Tab stop until the keyboard leaves it, so that
        // Tab goes on from where it is.
        const bool stop = member == chosen || member->hasFocus();
        member->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}
