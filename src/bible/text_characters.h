// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The characters a database's verse text uses: a form of a keyword holding a
// character the text never uses cannot be found in it, and needs no search.
class TextCharacters
{
public:
    // Reads every verse of the database at path; blocking, for a worker. A
    // database that cannot be read gives an unknown set.
    static TextCharacters read(const QString &databasePath);
    // The characters of a text already in memory.
    static TextCharacters of(QStringView text);

    bool isKnown() const { return !m_used.empty(); }
    // Whether text can occur in a verse. ASCII always can (a LIKE pattern
    // folds its letter case and treats % and _ as wildcards); anything else
    // only when the text uses it. An unknown set says yes to everything.
    bool canOccur(const QString &text) const;
    qsizetype memoryBytes() const { return qsizetype(m_used.capacity() / 8); }

private:
    std::vector<bool> m_used; // by code point; empty: unknown
};
