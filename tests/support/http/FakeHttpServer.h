#pragma once

// A local web server for the tests that reach sites over the network: it answers on 127.0.0.1 only,
// with what each test sets for each path, and remembers what it was asked.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace httptest
{

// A minimal HTTP/1.1 server: answers each path with the status (and body) set for it, never answers
// paths marked silent, and records the request lines and User-Agent headers it saw.
class FakeHttpServer : public QObject
{
public:
    struct Answer {
        int status = 200;
        QByteArray body = "ok";
        QByteArray contentType = "text/html";
        bool silent = false;
        // The status a HEAD request gets instead of `status`, when not 0.
        int headStatus = 0;
    };

    FakeHttpServer();

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& path) const;
    void setAnswer(const QString& path, Answer answer) { m_answers.insert(path, std::move(answer)); }

    QList<QByteArray> methods;
    QList<QByteArray> paths;
    QList<QByteArray> userAgents; // one per request, empty when it sent none

    // The User-Agent of every request for `path`.
    QList<QByteArray> userAgentsFor(const QByteArray& path) const;

private:
    void onRead(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago), for a refused connection.
quint16 closedPort();

} // namespace httptest
