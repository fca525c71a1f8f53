// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_annotations.h"

#include "bible/verse_selection.h"
#include "study/user_store.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Turns what a reader does with a list of verses into annotation records in the user store, and
// reads those records back as one set of marks per verse. Reference strings become sorted verses
// through versesOf(), private lookups find the records that start on a verse, and the toggles and
// setters write or delete them. No annotation is cached except the last one removed, which waits
// for an undo. The short names have to be set before versesOf() is used, and the shown chapter
// before shownMarks().
constexpr int kNoteStartLength = 120;

QString noteStart(const QString &text)
{
    // Line breaks and runs of spaces become single spaces before the length is measured, so
    // padding does not use up the limit. A text of 121 characters then gives its first 120 and an
    // ellipsis; one of 120 stays whole.
    QString start = text.simplified();
    if (start.size() > kNoteStartLength)
        start = start.left(kNoteStartLength) + QStringLiteral("…");
    return start;
}

} // namespace

ReaderAnnotations::ReaderAnnotations(UserStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(m_store, &UserStore::changed, this, &ReaderAnnotations::marksChanged);
}

void ReaderAnnotations::setShownChapter(int book, int chapter)
{
    m_book = book;
    m_chapter = chapter;
}

QList<VerseRef> ReaderAnnotations::versesOf(const QStringList &references) const
{
    QList<VerseRef> verses;
    for (const QString &reference : references) {
        const VerseSelection::Place place = VerseSelection::placeOf(reference, m_shortNames);
        // Places count books from 0 and a VerseRef counts them from 1, so place.book 0 becomes
        // book 1. Chapters and verses start at 1 in both.
        if (place.book >= 0 && place.chapter > 0 && place.verse > 0)
            verses.append({place.book + 1, place.chapter, place.verse});
    }
    // unique() drops only equal neighbours, so the sort has to come first. The order also matters
    // to noteOn() and saveNote(), which take first() and last() as the ends of a range.
    std::sort(verses.begin(), verses.end());
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return verses;
}

QHash<qint64, ReaderAnnotations::Marks> ReaderAnnotations::shownMarks() const
{
    QHash<qint64, Marks> marks;
    QList<Annotation> here = m_store->annotationsIn(m_book, m_chapter);
    // The newest of each kind wins where several lie on a verse.
    std::sort(here.begin(), here.end(), [](const Annotation &a, const Annotation &b) { return a.modified < b.modified; });
    for (const Annotation &a : std::as_const(here)) {
        switch (a.kind) {
        case AnnotationKind::Highlight:
            if (a.start.book == m_book && a.start.chapter == m_chapter)
                marks[a.start.verse].highlight = int(a.color) - 1;
            break;
        case AnnotationKind::Bookmark:
            if (a.start.book == m_book && a.start.chapter == m_chapter)
                marks[a.start.verse].bookmarked = true;
            break;
        case AnnotationKind::Note: {
            // The mark stands after the last verse of the note in this chapter.
            const int verse = a.end.chapter == m_chapter ? a.end.verse : 999;
            if (verse != 999)
                marks[verse].note = noteStart(a.text);
            break;
        }
        }
    }
    return marks;
}

// Only builds the record, with a new id and equal created and modified times; the caller fills in
// the rest and puts it in the store.
Annotation ReaderAnnotations::fresh(AnnotationKind kind, const VerseRef &start, const VerseRef &end) const
{
    Annotation a;
    a.id = AnnotationText::newId();
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.created = a.modified = QDateTime::currentMSecsSinceEpoch();
    return a;
}

// Matches the start verse alone: a note over verses 3 to 5 is found at 3, not at 4. The result
// keeps the store's order.
QList<Annotation> ReaderAnnotations::at(const VerseRef &verse, AnnotationKind kind) const
{
    QList<Annotation> found;
    for (const Annotation &a : m_store->annotationsIn(verse.book, verse.chapter)) {
        if (a.kind == kind && a.start == verse)
            found.append(a);
    }
    return found;
}

bool ReaderAnnotations::allBookmarked(const QList<VerseRef> &verses) const
{
    // all_of() is true for an empty list, hence the check before it; no verses count as not
    // bookmarked.
    return !verses.isEmpty() && std::all_of(verses.cbegin(), verses.cend(), [this](const VerseRef &v) {
        return !at(v, AnnotationKind::Bookmark).isEmpty();
    });
}

HighlightColor ReaderAnnotations::sharedColor(const QList<VerseRef> &verses) const
{
    HighlightColor shared = HighlightColor::None;
    for (const VerseRef &v : verses) {
        const auto here = at(v, AnnotationKind::Highlight);
        const HighlightColor color = here.isEmpty() ? HighlightColor::None : here.last().color;
        // One verse without a colour, or with a second colour, settles the answer: yellow, yellow
        // gives yellow, but yellow, none gives None. An empty list also gives None.
        if (color == HighlightColor::None || (shared != HighlightColor::None && color != shared))
            return HighlightColor::None;
        shared = color;
    }
    return shared;
}

void ReaderAnnotations::toggleBookmark(const QList<VerseRef> &verses)
{
    if (verses.isEmpty())
        return;
    // A mixed selection is filled up first, so verses that already have a bookmark keep it with
    // its labels; a second toggle then clears them all.
    if (allBookmarked(verses)) {
        for (const VerseRef &v : verses) {
            for (const Annotation &a : at(v, AnnotationKind::Bookmark))
                m_store->remove(a.id);
        }
        return;
    }
    for (const VerseRef &v : verses) {
        if (at(v, AnnotationKind::Bookmark).isEmpty())
            m_store->put(fresh(AnnotationKind::Bookmark, v, v));
    }
}

void ReaderAnnotations::highlight(const QList<VerseRef> &verses, HighlightColor color)
{
    if (verses.isEmpty() || color == HighlightColor::None)
        return;
    // Set even when the colour is the same as before, so that a later restoreLastColor() cannot
    // replace a choice made in this run.
    m_colorChosen = true;
    // exchange() stores the new colour before the signal goes out, so a slot that asks lastColor()
    // gets the new one.
    if (color != std::exchange(m_lastColor, color))
        Q_EMIT lastColorChanged(color);
    if (sharedColor(verses) == color) {
        removeHighlights(verses);
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const VerseRef &v : verses) {
        const auto here = at(v, AnnotationKind::Highlight);
        // Recolouring reuses the last record found, which keeps its id and created time; only a
        // verse without a highlight gets a new record.
        Annotation a = here.isEmpty() ? fresh(AnnotationKind::Highlight, v, v) : here.last();
        if (a.color == color)
            continue;
        a.color = color;
        a.modified = now;
        m_store->put(a);
        // One highlight a verse.
        for (qsizetype i = 0; i + 1 < here.size(); ++i)
            m_store->remove(here[i].id);
    }
}

void ReaderAnnotations::restoreLastColor(HighlightColor color)
{
    // Sends no lastColorChanged, since the colour comes from what was kept already.
    if (!m_colorChosen && color != HighlightColor::None)
        m_lastColor = color;
}

void ReaderAnnotations::removeHighlights(const QList<VerseRef> &verses)
{
    for (const VerseRef &v : verses) {
        for (const Annotation &a : at(v, AnnotationKind::Highlight))
            m_store->remove(a.id);
    }
}

std::optional<Annotation> ReaderAnnotations::noteOn(const QList<VerseRef> &verses) const
{
    if (verses.isEmpty())
        return std::nullopt;
    for (const Annotation &a : at(verses.first(), AnnotationKind::Note)) {
        // Both ends have to match: a note over verses 3 to 5 is not found for a selection of 3 to
        // 4.
        if (a.end == verses.last())
            return a;
    }
    return std::nullopt;
}

void ReaderAnnotations::saveNote(const QList<VerseRef> &verses, const QString &text, const QString &id)
{
    // An id that the store does not know is treated like no id, and the text becomes a new note
    // over the verses. For a known id the verses are not looked at.
    std::optional<Annotation> existing = id.isEmpty() ? std::nullopt : m_store->annotation(id);
    if (existing) {
        if (text.trimmed().isEmpty()) {
            // Goes through remove() rather than the store, so that undoRemove() can bring back a
            // note that was emptied.
            remove(existing->id);
            return;
        }
        if (existing->text == text)
            return;
        existing->text = text;
        existing->modified = QDateTime::currentMSecsSinceEpoch();
        m_store->put(*existing);
        return;
    }
    if (verses.isEmpty() || text.trimmed().isEmpty())
        return;
    // A range stays within its book.
    VerseRef end = verses.last();
    if (end.book != verses.first().book)
        end = verses.first();
    Annotation a = fresh(AnnotationKind::Note, verses.first(), end);
    a.text = text;
    m_store->put(a);
}

void ReaderAnnotations::remove(const QString &id)
{
    // The copy has to be taken before the store drops the record. There is one undo step: each
    // call replaces the copy of the one before.
    m_removed = m_store->annotation(id);
    if (m_removed)
        m_store->remove(id);
}

void ReaderAnnotations::undoRemove()
{
    if (!m_removed)
        return;
    m_store->put(*m_removed);
    m_removed.reset();
}

QStringList ReaderAnnotations::labelNames(const QString &typed)
{
    static const QRegularExpression separators(QStringLiteral("[,，、;；]"));
    QStringList names;
    for (const QString &part : typed.split(separators)) {
        const QString name = part.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

void ReaderAnnotations::setLabels(const QString &bookmarkId, const QList<Label> &labels)
{
    QStringList names;
    for (const Label &label : labels)
        names.append(label.name);
    // The names go to the bookmark first; the colours belong to the labels themselves and are
    // compared with the store's list afterwards.
    setLabels(bookmarkId, names);
    const QList<Label> known = m_store->labels();
    for (const Label &label : labels) {
        const QString name = label.name.trimmed();
        if (name.isEmpty())
            continue;
        const auto at = std::find_if(known.cbegin(), known.cend(), [&](const Label &k) { return k.name == name; });
        // A label the store does not know counts as having no colour, so a new name without a
        // colour is not written.
        const QString before = at == known.cend() ? QString() : at->color;
        if (before != label.color)
            m_store->putLabel({name, label.color});
    }
}

void ReaderAnnotations::setLabels(const QString &bookmarkId, const QStringList &labels)
{
    std::optional<Annotation> a = m_store->annotation(bookmarkId);
    if (!a || a->kind != AnnotationKind::Bookmark)
        return;
    QStringList sorted;
    for (const QString &label : labels) {
        const QString name = label.trimmed();
        if (!name.isEmpty() && !sorted.contains(name))
            sorted.append(name);
    }
    // Sorted so that the same labels in another order compare equal to a stored sorted list, and
    // the bookmark is neither rewritten nor given a new modified time.
    sorted.sort();
    if (sorted == a->labels)
        return;
    a->labels = sorted;
    a->modified = QDateTime::currentMSecsSinceEpoch();
    m_store->put(*a);
}
