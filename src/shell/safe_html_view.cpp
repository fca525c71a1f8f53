// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe_html_view.h"

#include "shell/navigator_util.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

namespace {

// Pictures embedded in the HTML itself; anything bigger than this once
// decoded is not drawn.
constexpr int kImageAllocationLimitMb = 16;

QImage blankImage()
{
    // An empty picture rather than the "missing image" icon.
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

} // namespace

SafeHtmlView::SafeHtmlView(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &SafeHtmlView::onAnchorClicked);
}

// Every request gets a picture from here, whatever its kind: an invalid
// answer would make QTextDocument read the named file itself, and the
// document caches answers by address alone, so an answer that is no picture
// (an empty style sheet, say) would later make the image code load the file
// of the same address. Style sheet loading ignores an answer that is not
// text. Only data: pictures are decoded, by us and within a memory bound;
// the base class is never asked, since it reads local files too.
QVariant SafeHtmlView::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::ImageResource) {
        const QImage embedded = decodeDataImage(name);
        if (!embedded.isNull())
            return embedded;
    }
    return blankImage();
}

QImage SafeHtmlView::decodeDataImage(const QUrl &name)
{
    if (name.scheme() != QLatin1String("data"))
        return {};
    // data:[<type>][;base64],<payload>
    const QByteArray path = name.path(QUrl::FullyEncoded).toLatin1();
    const qsizetype comma = path.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = path.left(comma);
    QByteArray payload = QByteArray::fromPercentEncoding(path.mid(comma + 1));
    if (header.endsWith(";base64"))
        payload = QByteArray::fromBase64(payload);
    QBuffer buffer(&payload);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kImageAllocationLimitMb);
    return reader.read();
}

bool SafeHtmlView::opensInBrowser(const QUrl &url)
{
    return NavigatorUtil::isLaunchable(url.toString());
}

void SafeHtmlView::onAnchorClicked(const QUrl &url)
{
    if (!opensInBrowser(url))
        return;
    Q_EMIT linkOpened(url);
    NavigatorUtil::launchInBrowserUnawaited(url.toString());
}
