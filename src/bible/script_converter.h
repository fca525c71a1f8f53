// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/script_choice.h"

#include <QFuture>
#include <QString>
#include <QStringList>

// Converts search keywords between the two scripts with OpenCC (s2t, t2s).
// Opening a converter reads OpenCC's dictionaries from disk, so every
// function here blocks: call them on a worker thread. They may run on
// several workers at once.
namespace ScriptConverter {

// text in the target script. Beyond OpenCC, the name joiner and the dash are
// written as that script's text writes them (・ U+30FB and ― U+2015 in the
// simplified text, ‧ U+2027 and ─ U+2500 in the traditional one). When
// OpenCC cannot be opened the text comes back unchanged (and a debug line
// says why, once).
QString toScript(const QString &text, Script target);

// The texts to search for a keyword typed while the text is shown in a
// script: the keyword as typed, then its form in that script when it
// differs. One entry when it converts to itself.
QStringList keywordForms(const QString &keyword, Script shown);

// Opens both converters on a worker, so that the first search does not wait
// for the dictionaries.
QFuture<void> preload();

} // namespace ScriptConverter
