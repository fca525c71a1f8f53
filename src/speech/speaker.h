// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QObject>
#include <QStringList>

// A speech engine as reading aloud uses it: one utterance at a time, each
// replacing the one before. Every utterance has an id; started and finished
// name it, so a late signal of an utterance that was replaced or stopped is
// told apart from the current one. finished comes only for an utterance that
// was spoken to its end, never for one stopped or replaced.
class Speaker : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False when there is no engine to speak with (then speak does nothing).
    virtual bool isAvailable() = 0;
    virtual quint64 speak(const QString &text, const QLocale &language) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // 1.0 is the engine's normal speed; 0.5 to 2.0.
    virtual void setRate(double factor) = 0;
    // The voices for a language, by name; an empty name is the engine's own
    // choice.
    virtual QStringList voices(const QLocale &language) = 0;
    virtual void setVoice(const QString &name) = 0;

Q_SIGNALS:
    void started(quint64 utterance);
    void finished(quint64 utterance);
    // The engine failed (it went away, could not speak); the text is for the
    // debug log.
    void failed(const QString &reason);
};
