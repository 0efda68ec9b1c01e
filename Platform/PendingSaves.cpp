/*
 * Keeps one process-wide list of save callbacks and runs them on request or when the session
 * manager asks for data. Nothing locks the list or the id counter, so calls belong on one thread.
 */
#include "Platform/PendingSaves.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>

#include <vector>

namespace
{

struct Entry {
    int id;
    QPointer<QObject> owner;
    // Tells an entry added without an owner from one whose owner has died, as `owner` is null in
    // both.
    bool hasOwner;
    PendingSaves::Save save;
};

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

int g_nextId = 1;

void dropDeadOwners()
{
    auto& list = entries();
    std::erase_if(list, [](const Entry& e) { return e.hasOwner && e.owner.isNull(); });
}

} // namespace

int PendingSaves::add(QObject* owner, Save save)
{
    const int id = g_nextId++;
    entries().push_back(Entry { id, owner, owner != nullptr, std::move(save) });
    return id;
}

void PendingSaves::remove(int id)
{
    std::erase_if(entries(), [id](const Entry& e) { return e.id == id; });
}

void PendingSaves::runAll()
{
    dropDeadOwners();
    const std::vector<Entry> toRun = entries();
    for (const Entry& entry : toRun) {
        // The owner is tested again just before each save, since an earlier save may have
        // destroyed it after the sweep above.
        if (entry.save && (!entry.hasOwner || !entry.owner.isNull())) {
            entry.save();
        }
    }
}

int PendingSaves::registeredCount()
{
    dropDeadOwners();
    return static_cast<int>(entries().size());
}

void PendingSaves::runAllWhenTheSessionEnds(QGuiApplication* application)
{
    QObject::connect(
        application, &QGuiApplication::commitDataRequest, application, [](QSessionManager&) { runAll(); });
}
