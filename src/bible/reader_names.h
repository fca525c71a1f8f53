// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class ReaderJobs;
class ReaderSettings;

// What the reader knows of a proper name: for the tooltips of the
// underlined names, its kind and in how many verses it stands (every name's
// read once per script, on a worker, when first asked for); for the name
// card, every verse that names it in Bible order, how many books those are
// and the Strong's numbers behind it. Read from the name spans of the shown
// script's text through the index on the name.
class ReaderNames : public QObject
{
    Q_OBJECT

public:
    struct Summary
    {
        int kind = NameSpan::Person;
        int verses = 0;
    };

    struct Card
    {
        QString name;
        int kind = NameSpan::Person;
        int verseCount = 0;
        int bookCount = 0;
        QStringList strongs;
        QList<SearchHit> verses; // in Bible order
    };

    ReaderNames(ReaderJobs *jobs, const ReaderSettings *settings, QObject *parent = nullptr);

    // Reads every name's summary unless read for the shown script.
    void prepare();
    std::optional<Summary> summary(const QString &name) const;

    // Loads the card of a name; the last one asked for is the one shown.
    QCoro::Task<> openCard(QString name);
    const std::optional<Card> &card() const { return m_card; }
    void closeCard();

    // The statements, for the benchmark and the tests.
    static QString cardVersesSql();
    static QString cardStrongsSql();

    // "人名" or "地名" in a script.
    static QString kindText(int kind, bool traditional);

Q_SIGNALS:
    void summariesChanged();
    void cardChanged();

private:
    ReaderJobs *m_jobs;
    const ReaderSettings *m_settings;
    QHash<QString, Summary> m_summaries;
    int m_summaryScript = -1;
    bool m_summariesLoading = false;
    std::optional<Card> m_card;
    quint64 m_cardGeneration = 0;
};
