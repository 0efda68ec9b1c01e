#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves the current page of each loader under the private page scheme; anything else under the
// scheme is "not found".
class LocalPageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Must precede every profile: the engine fixes its schemes when it starts.
    static void registerScheme();
    // The handler of the local profile, installed there on first use.
    static LocalPageSchemeHandler* shared();
    // The handler if it is still there: the profile owns it, and a loader outliving the profile (at
    // exit) must not touch it.
    static LocalPageSchemeHandler* existing();

    void put(const QString& host, const QString& path, const QByteArray& body);
    void drop(const QString& host);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    struct Entry {
        QString path;
        QByteArray body;
    };
    QHash<QString, Entry> m_pages;
};
