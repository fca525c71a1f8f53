// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages.h"

#include <QXmlStreamWriter>

namespace pages {
namespace {

// Builds the update feed and two HTML pages as UTF-8 bytes from the caller's strings and one
// shared platform table. appcast() streams XML through a writer, while noticePage() and
// downloadPage() fill string templates and hand the body to htmlPage() for the surrounding
// document. The feed and the download page form package addresses by the same pattern, so a change
// to one must be made in the other.
const QString kSparkleNs = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// One row gives one feed item and one download link; os and extension also form the package's file
// name, and length is the enclosure's size in bytes.
struct Platform {
    const char *os;
    const char *extension;
    const char *title;
    qint64 length;
};

constexpr Platform kPlatforms[] = {
    {"windows", "exe", "Windows", 48'234'496},
    {"macos", "dmg", "macOS", 61'865'984},
    {"linux", "tar.gz", "Linux", 55'574'528},
};

// title is escaped here but body goes in as markup, so callers escape the text they put in it. One
// arg() call takes both, which leaves a %1 inside either value alone.
QByteArray htmlPage(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                          "<title>%1</title></head>\n<body>%2</body></html>\n")
            .arg(title.toHtmlEscaped(), body)
            .toUtf8();
}

} // namespace

QByteArray appcast(const QString &base, const QString &version)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    // Written ahead of the start element, the declaration lands on rss, and later calls with
    // kSparkleNs reuse its prefix.
    writer.writeNamespace(kSparkleNs, QStringLiteral("sparkle"));
    writer.writeStartElement(QStringLiteral("rss"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    writer.writeStartElement(QStringLiteral("channel"));
    writer.writeTextElement(QStringLiteral("title"), QStringLiteral("Pelmora 更新"));
    writer.writeTextElement(QStringLiteral("link"), base + QStringLiteral("/appcast.xml"));
    writer.writeTextElement(QStringLiteral("description"), QStringLiteral("Pelmora 的最新版本"));
    writer.writeTextElement(QStringLiteral("language"), QStringLiteral("zh-CN"));

    for (const Platform &platform : kPlatforms) {
        const QString os = QLatin1String(platform.os);
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeTextElement(QStringLiteral("title"),
                                QStringLiteral("Pelmora %1 (%2)").arg(version, QLatin1String(platform.title)));
        writer.writeTextElement(QStringLiteral("pubDate"), QStringLiteral("Mon, 15 Jan 2024 10:00:00 +0800"));
        writer.writeTextElement(kSparkleNs, QStringLiteral("version"), version);
        writer.writeTextElement(kSparkleNs, QStringLiteral("shortVersionString"), version);
        writer.writeTextElement(kSparkleNs, QStringLiteral("os"), os);
        writer.writeStartElement(QStringLiteral("description"));
        // The writer escapes text elements but not CDATA, and this content is HTML: a < in version
        // would open a tag unless escaped here.
        writer.writeCDATA(QStringLiteral("<h2>Pelmora %1</h2><ul><li>圣经阅读更加流畅</li>"
                                         "<li>新增视频与音频节目</li><li>修正若干问题</li></ul>")
                                  .arg(version.toHtmlEscaped()));
        writer.writeEndElement();
        writer.writeTextElement(QStringLiteral("link"), base + QStringLiteral("/download.html"));
        // An empty element takes the attributes that follow and needs no end call, so the next
        // writeEndElement() closes item.
        writer.writeEmptyElement(QStringLiteral("enclosure"));
        // Version 1.2.0 on linux gives base/downloads/pelmora-1.2.0-linux.tar.gz.
        writer.writeAttribute(QStringLiteral("url"), QStringLiteral("%1/downloads/pelmora-%2-%3.%4")
                                      .arg(base, version, os, QLatin1String(platform.extension)));
        writer.writeAttribute(QStringLiteral("length"), QString::number(platform.length));
        writer.writeAttribute(QStringLiteral("type"), QStringLiteral("application/octet-stream"));
        writer.writeAttribute(kSparkleNs, QStringLiteral("os"), os);
        writer.writeAttribute(kSparkleNs, QStringLiteral("version"), version);
        writer.writeAttribute(kSparkleNs, QStringLiteral("shortVersionString"), version);
        writer.writeEndElement();   // item
    }
    writer.writeEndElement();   // channel
    writer.writeEndElement();   // rss
    writer.writeEndDocument();
    return xml;
}

QByteArray noticePage(const QString &notice)
{
    return htmlPage(QStringLiteral("服务通知"),
                    QStringLiteral("<h1>服务通知</h1><p>%1</p>").arg(notice.toHtmlEscaped()));
}

QByteArray downloadPage(const QString &base, const QString &version)
{
    QString links;
    for (const Platform &platform : kPlatforms) {
        // All five values go in at once; with chained arg() calls a %2F in base would be taken for
        // placeholder %2.
        links += QStringLiteral("<li><a href=\"%1/downloads/pelmora-%2-%3.%4\">%5</a></li>")
                         .arg(base, version.toHtmlEscaped(), QLatin1String(platform.os),
                              QLatin1String(platform.extension), QLatin1String(platform.title));
    }
    return htmlPage(QStringLiteral("下载 Pelmora"),
                    QStringLiteral("<h1>下载 Pelmora %1</h1><ul>%2</ul>").arg(version.toHtmlEscaped(), links));
}

} // namespace pages
