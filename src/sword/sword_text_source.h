// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "texts/bible_text_source.h"

#include <QStringList>

#include <memory>

// The installed Bible text modules read through the SWORD library. With no
// paths SWORD finds them itself (SWORD_PATH, /etc/sword.conf, ~/.sword);
// otherwise the modules of each library folder given (a folder with mods.d/),
// in that order. Construct and use it on one thread.
std::unique_ptr<BibleTextSource> makeSwordTextSource(const QStringList &paths = {});

// The same for the program, which loads this library as a module on first
// use: the caller owns the object it returns.
extern "C" BibleTextSource *pelmora_make_sword_text_source(const QStringList *paths);
