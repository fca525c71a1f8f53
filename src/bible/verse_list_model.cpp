// SPDX-License-Identifier: GPL-3.0-or-later
#include "verse_list_model.h"

#include "bible/reader_accessibility.h"
#include "bible/verse_selection.h"

// Turns a chapter's verses, titles and name spans into one item per verse, and answers the view's
// queries from those items. setChapter replaces them all inside a model reset; the other setters
// then change fields in place and emit dataChanged. They have to run again after each setChapter,
// because new items start with no reading flag, marks or second text. Selection is matched by the
// whole reference string, marks by the stored verse number, and reading and second texts by the
// number VerseSelection gets from the reference.
void VerseListModel::setChapter(const QList<Verse> &verses, const QList<SectionTitle> &titles,
                                const QList<NameSpan> &names, const QString &shortName, qint64 chapter,
                                const QStringList &selected)
{
    QHash<qint64, QList<Name>> namesOfVerse;
    // Grouped by verse once, so the loop below looks names up instead of scanning every span
    // again. A kind other than Place counts as Person.
    for (const NameSpan &span : names)
        namesOfVerse[span.verse].append({span.start, span.length, span.kind == NameSpan::Place ? Name::Place : Name::Person});
    beginResetModel();
    m_items.clear();
    m_items.reserve(size_t(verses.size()));
    const QString chapterText = QString::number(chapter);
    for (const Verse &verse : verses) {
        Item item;
        const QString verseSN = QString::number(verse.verseSN);
        const QString &lection = verse.lection;
        for (const SectionTitle &title : titles) {
            if (title.verse == verse.verseSN)
                item.title = title.scripture;
        }
        item.text = verseSN + QLatin1Char(' ') + lection;
        item.reference = QStringLiteral("【") + shortName + chapterText + QLatin1Char(':') + verseSN
            + QStringLiteral("】") + lection;
        // The names count from the start of Lection; the text starts with the
        // verse number and a space. A span that does not fit is dropped.
        const int offset = int(item.text.size() - lection.size());
        // For verse 16 the text starts with "16 ", so offset is 3 and a name at 0 of length 2 in
        // the lection covers characters 3 and 4 of the text.
        for (const Name &name : namesOfVerse.value(verse.verseSN)) {
            if (name.start >= 0 && name.length > 0 && name.start + name.length <= lection.size())
                item.names.append({offset + name.start, name.length, name.kind});
        }
        // Needs the finished reference: the string includes the book name, chapter and lection, so
        // a selection matches only if all of them are equal.
        item.selected = selected.contains(item.reference);
        item.verse = verse.verseSN;
        m_items.push_back(std::move(item));
    }
    endResetModel();
}

void VerseListModel::setSelected(const QStringList &selected)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const bool now = selected.contains(m_items[i].reference);
        // Only rows that differ are announced, as VerseListView rebuilds its whole selection on
        // each dataChanged.
        if (now != m_items[i].selected) {
            m_items[i].selected = now;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

// One pass sets the new row and clears the old one. The row is returned even if it was already
// marked, so the view scrolls to it again.
int VerseListModel::setReadingVerse(qint64 verse)
{
    int row = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const bool now = verse > 0 && VerseSelection::verseNumberOf(m_items[i].reference) == verse;
        if (now)
            row = int(i);
        if (now != m_items[i].reading) {
            m_items[i].reading = now;
            const QModelIndex changed = index(int(i));
            Q_EMIT dataChanged(changed, changed);
        }
    }
    return row;
}

bool VerseListModel::setMarks(const QHash<qint64, Marks> &byVerse)
{
    bool textChanged = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        const Marks now = byVerse.value(item.verse);
        if (now == Marks{item.highlight, item.bookmarked, item.note})
            continue;
        // Compared before item.note is overwritten. Going from no note to "abc" counts as a text
        // change, from "abc" to "abd" does not.
        textChanged = textChanged || now.note.isEmpty() != item.note.isEmpty();
        item.highlight = now.highlight;
        item.bookmarked = now.bookmarked;
        item.note = now.note;
        const QModelIndex changed = index(int(i));
        Q_EMIT dataChanged(changed, changed);
    }
    return textChanged;
}

void VerseListModel::setSecondTexts(const QStringList &verses, bool shown)
{
    m_secondShown = shown;
    for (Item &item : m_items) {
        const qint64 verse = VerseSelection::verseNumberOf(item.reference);
        item.second = shown && verse >= 1 && verse <= verses.size() ? verses.at(verse - 1) : QString();
    }
    // Every row was rewritten, so one signal spans them all; an empty model has no last row to
    // name.
    if (!m_items.empty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
}

int VerseListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a verse, which has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant VerseListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item &it = m_items[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return it.text;
    case Qt::ToolTipRole:
        return {};
    case Qt::AccessibleTextRole: {
        // "第 16 节，「…」", after the section title and before the names in it.
        const QString lection = it.text.mid(it.text.indexOf(QLatin1Char(' ')) + 1);
        const qsizetype offset = it.text.size() - lection.size();
        QStringList persons;
        QStringList places;
        // Name starts count from the beginning of the text, number included, so they are cut from
        // it.text and not from lection. A name that occurs twice in the verse is listed once.
        for (const Name &name : it.names) {
            QStringList &list = name.kind == Name::Place ? places : persons;
            const QString text = it.text.mid(name.start, name.length);
            if (name.start >= offset && !list.contains(text))
                list.append(text);
        }
        return ReaderAccessibility::verseName(it.title, it.text, persons, places);
    }
    case Qt::UserRole:
        return it.reference;
    default:
        return {};
    }
}
