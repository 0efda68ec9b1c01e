#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A chat-completions server on 127.0.0.1 for tests: it records every request it gets and answers
// each with the reply the test set up.
class FakeChatServer : public QObject
{
public:
    enum class Mode {
        reply, // the status, headers and body below
        silent, // reads the request and never answers
        reset, // reads the request and resets the connection
        truncated, // announces more body than it sends, then closes
        trickling, // sends the status and headers, then the body one byte every trickleInterval
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers = { { "Content-Type", "application/json" } };
        Mode mode = Mode::reply;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        // Header names in lower case, in the order sent.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const
        {
            for (const auto& [key, value] : headers) {
                if (key == name) {
                    return value;
                }
            }
            return {};
        }
    };

    explicit FakeChatServer(const QHostAddress& address = QHostAddress::LocalHost)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(address);
    }

    QUrl base() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(m_server.serverAddress().toString());
        url.setPort(m_server.serverPort());
        return url;
    }
    bool isListening() const { return m_server.isListening(); }

    // A JSON body whose first choice holds `content`.
    static QByteArray answer(const QString& content);

    // Answers every request the silent mode left waiting with a 200 and `body`.
    void answerPending(const QByteArray& body);

    Reply next;
    int trickleIntervalMs = 100;
    QList<Request> requests;
    int connections = 0;

private:
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket);

    QTcpServer m_server;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QList<QPointer<QTcpSocket>> m_pending;
};
