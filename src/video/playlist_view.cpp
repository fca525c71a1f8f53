// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist_view.h"

#include "shell/theme.h"
#include "video/network_image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// One item of the playlist, 66 high, inset 10 left and right and 8 above
// and below.
class PlaylistEntry : public QWidget
{
public:
    PlaylistEntry(const NewVideoListModel &item, int index, PlaylistView *view, QWidget *parent)
        : QWidget(parent)
        , m_title(item.title.value_or(QString()))
        , m_summary(item.summary.value_or(QString()))
    {
        setObjectName(QStringLiteral("playlistEntry"));
        setAccessibleName(m_title);
        setFixedHeight(PlaylistView::kEntryHeight);
        setCursor(Qt::PointingHandCursor);
        m_cover = new NetworkImageView(this);
        m_cover->setCornerRadius(4);
        m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cover->setGeometry(10, 8, 100, 50);
        m_cover->setUrl(item.img.value_or(QString()));
        m_tap = [view, index] { Q_EMIT view->entryClicked(index); };
    }

    void setCurrent(bool current)
    {
        if (current != m_current) {
            m_current = current;
            setProperty("current", current);
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_current) {
            painter.fillRect(rect(), Theme::colors().currentItemBand);
        }
        const int left = 10 + 100 + 6;
        const int textWidth = width() - left - 10;
        QFont title = font();
        title.setPixelSize(16);
        painter.setPen(Theme::colors().onMedia);
        painter.setFont(title);
        const QFontMetrics titleMetrics(title);
        painter.drawText(QRect(left, 8, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
        painter.setFont(font());
        painter.drawText(QRect(left, 8 + titleMetrics.height() + 2, textWidth, fontMetrics().height()),
                         Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(m_summary, Qt::ElideRight, textWidth));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_tap();
    }

private:
    QString m_title;
    QString m_summary;
    NetworkImageView *m_cover = nullptr;
    std::function<void()> m_tap;
    bool m_current = false;
};

} // namespace

PlaylistView::PlaylistView(QWidget *parent)
    : QScrollArea(parent)
    , m_list(new QWidget)
{
    setObjectName(QStringLiteral("playlistView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(m_list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    setWidget(m_list);
}

void PlaylistView::setItems(const QList<NewVideoListModel> &items, qint64 currentIndex)
{
    if (items != m_items || m_entries.size() != items.size()) {
        m_items = items;
        qDeleteAll(m_entries);
        m_entries.clear();
        auto *layout = static_cast<QVBoxLayout *>(m_list->layout());
        for (int i = 0; i < items.size(); ++i) {
            auto *entry = new PlaylistEntry(items.at(i), i, this, m_list);
            layout->insertWidget(i, entry);
            m_entries.append(entry);
        }
    }
    for (int i = 0; i < m_entries.size(); ++i)
        static_cast<PlaylistEntry *>(m_entries.at(i))->setCurrent(i == currentIndex);
    if (currentIndex != m_current) {
        m_current = currentIndex;
        revealCurrent();
    }
}

void PlaylistView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    revealCurrent();
}

void PlaylistView::revealCurrent()
{
    // Once the entries have their places: new entries are laid out later.
    QTimer::singleShot(0, this, [this] {
        if (QWidget *entry = m_entries.value(m_current))
            ensureWidgetVisible(entry, 0, 0);
    });
}
