#pragma once

// A tiny HTTP server for tests that need a network service: it listens on 127.0.0.1 only, on a
// port the system picks, answers GET requests from a handler the test gives, and stops with the
// test. Bounded: a request head over 8 KiB or more than maxRequests requests are refused, and
// every answer closes its connection.
//
//   LoopbackHttpServer server([](const QString &path) { return LoopbackHttpServer::Reply { 200, "{}" }; });
//   QVERIFY(server.isListening());
//   const QString url = server.url("/reverse?lat={lat}");

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class LoopbackHttpServer : public QObject
{
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        // Held replies wait until release() sends them, so a test decides their order.
        bool hold = false;
    };
    using Handler = std::function<Reply(const QString &path)>;

    static constexpr int maxHeadBytes = 8 * 1024;
    static constexpr int maxRequests = 2000;

    explicit LoopbackHttpServer(Handler handler, QObject *parent = nullptr)
        : QObject(parent)
        , handler_(std::move(handler))
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                accept(socket);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return server_.isListening(); }
    quint16 port() const { return port_ ? port_ : server_.serverPort(); }
    // The base address with a path (which may hold a URL template's placeholders).
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    // The paths asked for so far, in order.
    QStringList requests() const { return requests_; }
    int heldCount() const { return int(held_.size()); }

    // Sends the held replies with the given indexes (in arrival order), in the order given; the
    // others stay held. Without indexes, sends all of them.
    void release(QList<int> order = {})
    {
        if (order.isEmpty())
            for (int i = 0; i < held_.size(); ++i)
                order << i;
        QList<Held> kept;
        for (int i = 0; i < held_.size(); ++i)
            if (!order.contains(i))
                kept << held_.at(i);
        for (int i : order)
            if (i >= 0 && i < held_.size() && held_.at(i).socket)
                send(held_.at(i).socket, held_.at(i).reply);
        held_ = kept;
    }

    // Stops answering: the port is closed, so later requests fail to connect.
    void stop()
    {
        port_ = server_.serverPort();
        server_.close();
        for (const Held &h : std::as_const(held_))
            if (h.socket)
                h.socket->abort();
        held_.clear();
    }

private:
    struct Held
    {
        QPointer<QTcpSocket> socket;
        Reply reply;
    };

    void accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
    }

    void readHead(QTcpSocket *socket)
    {
        QByteArray &buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > maxHeadBytes)
                socket->abort();
            return;
        }
        const QByteArray head = buffer.left(end);
        buffers_.remove(socket);
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        if (words.size() < 2 || words.at(0) != "GET" || requests_.size() >= maxRequests) {
            send(socket, { 400, "bad request", "text/plain" });
            return;
        }
        const QString path = QString::fromUtf8(words.at(1));
        requests_ << path;
        const Reply reply = handler_(path);
        if (reply.hold)
            held_.append({ socket, reply });
        else
            send(socket, reply);
    }

    static void send(QTcpSocket *socket, const Reply &reply)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        socket->write(out);
        socket->disconnectFromHost();
    }

    Handler handler_;
    QTcpServer server_;
    quint16 port_ = 0;
    QHash<QTcpSocket *, QByteArray> buffers_;
    QStringList requests_;
    QList<Held> held_;
};
