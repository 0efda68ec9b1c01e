#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

// Tells the user on screen when the settings cannot be saved (a read-only settings file, a full disk,
// a value too large to keep): once for each run of failed writes, with the reason and the file, and
// where the notes are kept meanwhile. The alert blocks nothing: the tray, the pages and the hot keys
// go on working behind it.
class SettingsWriteAlert : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWriteAlert(QObject* parent = nullptr);
    ~SettingsWriteAlert() override;

    // The alert while it is shown.
    QMessageBox* box() const { return m_box; }
    // How many alerts were put up in this run.
    int shownCount() const { return m_shown; }

private:
    void settingsNotSaved(const QString& filePath, const QString& problem);
    void notesKept(const QString& path);
    void notesNotKept(const QString& reasons);
    void show(const QString& title, const QString& text);
    void updateDetail();

    QPointer<QMessageBox> m_box;
    QString m_notes;
    int m_shown = 0;
};
