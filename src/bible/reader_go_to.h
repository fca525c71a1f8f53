// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/reference_parser.h"
#include "bible/script_choice.h"

#include <QObject>

class ReaderJobs;
class ReaderPlace;
class ReaderSettings;

// The typed reference: what the text in the go-to field (or the search box)
// names, as the parser reads it against the shown book list, the other
// script's book names and the verses of every chapter; and, once a list has
// been gone to, its passages for the chips that step through it.
//
// The other script's names and the verse counts are read on a worker when
// first asked for (the field opens); until they are there a reference in
// the other script's full names does not read, and verses are not checked
// (the chapter shows from its start instead).
class ReaderGoTo : public QObject
{
    Q_OBJECT

public:
    ReaderGoTo(ReaderJobs *jobs, const ReaderPlace *place, const ReaderSettings *settings, QObject *parent = nullptr);

    // Reads the other script's names and the verse counts unless read.
    void prepare();
    const BookIndex &books() const { return m_books; }

    ParsedReference read(const QString &text) const { return ReferenceParser::parse(text, m_books); }
    // The one line under the field: where the text goes ("约翰福音 3:16"), or
    // why it goes nowhere; empty for an empty text.
    QString preview(const QString &text) const;
    QString describe(const Passage &passage) const { return ReferenceParser::describe(passage, m_books); }

    // The list last gone to, and which of it shows.
    const QList<Passage> &passages() const { return m_passages; }
    int current() const { return m_current; }
    void setPassages(const QList<Passage> &passages, int current);

Q_SIGNALS:
    // The book names or verse counts changed: a preview may read otherwise.
    void booksChanged();
    void passagesChanged();

private:
    void rebuild();

    ReaderJobs *m_jobs;
    const ReaderPlace *m_place;
    const ReaderSettings *m_settings;
    BookIndex m_books;
    QList<Book> m_otherNames;
    Script m_otherScript = ScriptChoice::other(ScriptChoice::kDefault);
    QList<QList<int>> m_verseCounts;
    bool m_prepared = false;
    QList<Passage> m_passages;
    int m_current = -1;
};
