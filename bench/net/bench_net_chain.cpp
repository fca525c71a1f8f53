// SPDX-License-Identifier: GPL-3.0-or-later
// bench_net_chain: sends 1,000 catalogue requests to the local content
// service through the whole chain of the shared client (DioUtil::request:
// ApiInterceptor, fail-over handler, cookie manager, status and envelope
// checks) and, interleaved with them in the same run, 1,000 bare
// QNetworkAccessManager GETs of the same URL (body read, nothing decoded).
// Prints the chain's requests per second and the median added cost of the
// chain per request.
//
// Usage: bench_net_chain [requests]   (default 1000)

#include "net/api/apis.h"
#include "net/api/hosts.h"
#include "net/http/dio_util.h"
#include "utils/debug_log.h"
#include "utils/preference_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times paired requests over two HTTP paths against a service process started for the run, then
// prints rates and medians. main starts the service and waits for the line that gives its address;
// only then does it point the API at that address and launch the coroutine work. That work does a
// warm-up, a timed one-at-a-time pass and a pass with several requests in flight. A request that
// fails throws, which ends the whole measurement with exit code 1 instead of leaving a gap in the
// samples.
void discardLine(const QString &) {}

// Takes a copy, so sorting leaves the caller's samples in run order. The list must not be empty;
// main's minimum of one request ensures that. For 4, 1, 3, 2 the middle pair is 2 and 3, giving
// 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

OrderedMap pageParameters(int page)
{
    return {{"bid", 11}, {"target", 1}, {"order", 0}, {"startRow", page * 30}, {"rowSize", 30}};
}

// The clock starts before the endpoint and parameters are built, so that work counts as part of
// the chain's cost.
QCoro::Task<qint64> chainRequest(int page)
{
    QElapsedTimer timer;
    timer.start();
    const QString endpoint = QuillonApi::GET_CATEGORY_DATA_BY_ID();
    const OrderedMap parameters = pageParameters(page);
    const BaseResp resp = co_await DioUtil::instance().request(QStringLiteral("GET"), endpoint, parameters);
    if (resp.code != 200 || !resp.data.isArray())
        throw std::runtime_error("unexpected reply");
    co_return timer.nsecsElapsed();
}

QCoro::Task<qint64> bareRequest(QNetworkAccessManager *manager, QUrl url)
{
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager->get(QNetworkRequest(url));
    co_await reply;
    const QByteArray body = reply->readAll();
    // deleteLater only takes effect back in the event loop, and nothing suspends before the error
    // check below, so reply is still valid there.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError || body.isEmpty())
        throw std::runtime_error("bare request failed");
    co_return timer.nsecsElapsed();
}

QCoro::Task<int> run(int count, QString base)
{
    QNetworkAccessManager bare;
    std::vector<double> chainMs, bareMs, addedMs;
    const int warmUp = 20;
    qint64 chainTotal = 0;
    for (int i = -warmUp; i < count; ++i) {
        // i starts at -20, so the offset keeps the remainder within 0 to 2 and the pages cycle
        // evenly.
        const int page = (i + warmUp) % 3;
        RequestOptions same;
        same.path = QuillonApi::GET_CATEGORY_DATA_BY_ID();
        same.queryParameters = pageParameters(page);
        const QUrl url = same.uri();
        // Alternate which goes first so that neither always meets a warmer connection.
        qint64 chain = 0;
        qint64 plain = 0;
        if (i % 2) {
            chain = co_await chainRequest(page);
            plain = co_await bareRequest(&bare, url);
        } else {
            plain = co_await bareRequest(&bare, url);
            chain = co_await chainRequest(page);
        }
        // Warm-up pairs are sent and checked like the others, but their times are dropped.
        if (i < 0)
            continue;
        chainTotal += chain;
        chainMs.push_back(chain / 1e6);
        bareMs.push_back(plain / 1e6);
        // Kept per pair because the median of differences is not the difference of medians: chain
        // 5, 9, 10 against bare 4, 2, 9 gives 1 here, but 9 - 4 = 5 from the medians.
        addedMs.push_back((chain - plain) / 1e6);
    }

    // Throughput with several requests in flight, as a screen loading pages would.
    const int inFlight = 6;
    QElapsedTimer wall;
    wall.start();
    int done = 0;
    int started = 0;
    std::vector<QCoro::Task<qint64>> running;
    while (done < count) {
        while (started < count && started - done < inFlight) {
            // A QCoro task starts running when it is called, so pushing it already sends the
            // request.
            running.push_back(chainRequest(started % 3));
            ++started;
        }
        // Waits for the oldest request; later ones that finish first still hold their place among
        // the six until their turn.
        co_await running.front();
        running.erase(running.begin());
        ++done;
    }
    const double concurrentSeconds = wall.nsecsElapsed() / 1e9;

    // Sum of the timed chain latencies alone: 1,000 requests of 2 ms each make 2 s, or 500
    // requests/s.
    const double chainSeconds = chainTotal / 1e9;
    std::printf("requests through the chain      %d (page of 30 items, %s)\n", count, qPrintable(base));
    std::printf("chain, one at a time            %.0f requests/s\n", count / chainSeconds);
    std::printf("chain, %d in flight              %.0f requests/s\n", inFlight, count / concurrentSeconds);
    std::printf("median latency, chain           %.3f ms\n", median(chainMs));
    std::printf("median latency, bare QNAM       %.3f ms\n", median(bareMs));
    std::printf("median added cost of the chain  %.3f ms per request (median of paired differences)\n", median(addedMs));
    co_return 0;
}

QCoro::Task<int> runReporting(int count, QString base)
{
    try {
        co_return co_await run(count, base);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_net_chain: %s\n", e.what());
        co_return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number becomes 0 and is raised to 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    QStandardPaths::setTestModeEnabled(true);
    DebugLog::setSink(&discardLine); // formatted as always, not written out

    QTemporaryDir dir;
    PreferenceStore::instance().setFilePath(dir.filePath(QStringLiteral("preferences.conf")));
    DioUtil::setDocumentsDir(dir.filePath(QStringLiteral("Documents")));

    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(PELMORA_RUNTIME_DIR "/pelmora-content-service"),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("service"))});
    // Stays 1 unless the measurement finishes and stores its own code; main returns this, not the
    // value of exec().
    int result = 1;
    QObject::connect(&service, &QProcess::readyReadStandardOutput, &app, [&] {
        if (!service.canReadLine())
            return;
        const QByteArray line = service.readLine().trimmed();
        const QByteArray prefix = "listening ";
        if (!line.startsWith(prefix)) {
            std::fprintf(stderr, "content service: %s\n", line.constData());
            app.exit(1);
            return;
        }
        const QString base = QString::fromLatin1(line.mid(prefix.size()));
        Hosts::setPrimary(base);
        QuillonApi::reset();
        QCoro::connect(runReporting(count, base), &app, [&](int code) {
            result = code;
            app.exit(code);
        });
    });
    QObject::connect(&service, &QProcess::finished, &app, [&] { app.exit(1); });
    app.exec();
    // The client is dropped while the application object and the temporary folder still exist.
    DioUtil::resetInstance();
    service.terminate();
    service.waitForFinished(5000);
    return result;
}
