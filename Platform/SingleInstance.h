#pragma once

#include <QDBusConnection>
#include <QObject>

namespace Platform
{

// Keeps Tolvane to one process per session: the running program owns "com.Merrowin.Tolvane" on
// the session bus; a second start asks it to show its popover and then exits.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.Merrowin.Tolvane")
public:
    explicit SingleInstance(QObject* parent = nullptr);
    SingleInstance(const QDBusConnection& bus, QObject* parent = nullptr);

    // True: this process is the one instance and goes on (also when there is no session bus,
    // so Tolvane still runs without one). False: another instance runs and was asked to show its
    // popover; this process should exit.
    bool claim();

    // This process owns the program's bus name.
    bool ownsName() const { return m_ownsName; }

public slots:
    // Called over D-Bus by a second start.
    Q_SCRIPTABLE void showPopover();

signals:
    void showRequested();

private:
    bool tryRegister();

    QDBusConnection m_bus;
    bool m_ownsName = false;
};

} // namespace Platform
