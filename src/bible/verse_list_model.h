// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_rows.h"

#include <QAbstractListModel>
#include <QHash>

#include <vector>

// The verses of the shown chapter, with their section titles, underlined
// proper names and selection marks. Items are laid out on demand.
class VerseListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // A proper name inside Item::text: one line under a person, two under a place.
    struct Name
    {
        enum Kind { Person = 1, Place = 2 };
        int start = 0;
        int length = 0;
        int kind = Person;
        friend bool operator==(const Name &, const Name &) = default;
    };

    struct Item
    {
        QString title;     // empty: no section title above the verse
        QString text;      // "VerseSN Lection"
        QString reference; // the verse reference string
        QList<Name> names;
        bool selected = false;
        bool reading = false; // being read aloud
        qint64 verse = 0;
        // The reader's own marks on the verse.
        int highlight = -1;   // a Theme::highlight index; -1: none
        bool bookmarked = false;
        QString note;         // the start of a note on the verse; empty: none
        QString second;       // the parallel column's text of the verse
    };

    // The reader's marks of one verse, by verse number.
    struct Marks
    {
        int highlight = -1;
        bool bookmarked = false;
        QString note;
        friend bool operator==(const Marks &, const Marks &) = default;
    };

    using QAbstractListModel::QAbstractListModel;

    // Rebuilds every item. The last title row whose Verse equals a verse's
    // number is that verse's title; the name rows (Verse, Start, Length,
    // Kind, offsets into Lection) mark that verse's names.
    void setChapter(const QList<Verse> &verses, const QList<SectionTitle> &titles, const QList<NameSpan> &names,
                    const QString &shortName, qint64 chapter, const QStringList &selected);
    void setSelected(const QStringList &selected);
    // Marks the verse being read aloud (0: none); its row, or -1.
    int setReadingVerse(qint64 verse);
    // Marks every verse anew (verses not named have none). Whether a row's
    // text changed (a note mark came or went), which changes its height.
    bool setMarks(const QHash<qint64, Marks> &byVerse);
    // The parallel column: entry i is verse i + 1's text. Shown: every
    // verse row has the column (empty where a verse has no counterpart).
    void setSecondTexts(const QStringList &verses, bool shown);
    bool secondShown() const { return m_secondShown; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Item &item(int row) const { return m_items[size_t(row)]; }

private:
    std::vector<Item> m_items;
    bool m_secondShown = false;
};
