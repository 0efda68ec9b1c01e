#pragma once

#include <QObject>

// Told once after an imported settings file was stored, so the running program follows the new
// values at once: the shell re-reads its menu ticks, toolbar, login item and page zoom, and every
// open settings section shows the stored values again.
class SettingsImportNotice : public QObject
{
    Q_OBJECT

public:
    static SettingsImportNotice& shared();

signals:
    void imported();
};
