#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Controls of which one is the chosen (a row of tiles, a set of radio buttons): Tab, forwards or back,
// enters the group at the chosen one and leaves it from there; the arrow keys move within it. A click
// still reaches and focuses every member.
class ChoiceGroup : public QObject
{
public:
    ChoiceGroup(const QList<QWidget*>& members, std::function<QWidget*()> chosen, QObject* parent);

    // To be called whenever the choice changes.
    void update();

private:
    QList<QPointer<QWidget>> m_members;
    std::function<QWidget*()> m_chosen;
};
