// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/spoken_text.h"

namespace SpokenText {

QString ofVerse(const QString &text, bool withNotes)
{
    QString spoken;
    spoken.reserve(text.size());
    int noteDepth = 0;
    for (const QChar c : text) {
        if (c == QChar(0xFF08)) { // （
            ++noteDepth;
            if (!withNotes)
                continue;
        } else if (c == QChar(0xFF09) && noteDepth > 0) { // ）
            --noteDepth;
            if (!withNotes)
                continue;
        }
        if (noteDepth > 0 && !withNotes)
            continue;
        if (c == QChar(0x3000) || c == QChar(0x30FB))
            continue;
        spoken.append(c);
    }
    // A note that never closes hides nothing: read the text as it stands.
    if (noteDepth > 0 && !withNotes)
        return ofVerse(QString(text).remove(QChar(0xFF08)), false);
    return spoken.simplified();
}

} // namespace SpokenText
