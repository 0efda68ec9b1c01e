#pragma once

#include <QObject>

class QGuiApplication;

#include <functional>

// What must be written before the process ends: unsaved data registered by whoever holds it. Quitting,
// from the menu, a key, the toolbar or the session's SIGTERM, runs every registered save first.
// A save registered with an owner is dropped when the owner is destroyed.
class PendingSaves
{
public:
    using Save = std::function<void()>;

    // Returns an id for remove().
    static int add(QObject* owner, Save save);
    static void remove(int id);
    // Runs each live save once, in the order they were added; a save may not add or remove saves.
    static void runAll();
    static int registeredCount();

    // A session manager ending the session asks for unsaved data first and may then end the
    // application directly, past the Quit path: every save runs when the application is asked for it.
    static void runAllWhenTheSessionEnds(QGuiApplication* application);
};
