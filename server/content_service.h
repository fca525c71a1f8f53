#pragma once

#include <QAbstractHttpServer>
#include <QString>

#include <memory>

class Catalogue;

struct ServiceOptions
{
    QString notice;                                  // set: checkService answers with this notice
    QString appcastVersion = QStringLiteral("1.1.0");
    int categoryVersion = 1;
    QString hostListUrl;                             // set: the base URL that /host.json names
};

// The HTTP face of the local content service: the catalogue endpoints, the
// service checks, the host list, the update feed, covers and media (with
// byte ranges), the session cookies and a log of recent requests for tests.
// Every answer is built from the address the client used (its Host header),
// so one server can stand in for several host names.
class ContentService : public QAbstractHttpServer
{
    Q_OBJECT

public:
    ContentService(const Catalogue &catalogue, const QString &dataDir, const ServiceOptions &options,
                   QObject *parent = nullptr);
    ~ContentService() override;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
