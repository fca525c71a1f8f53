// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/speaker.h"

// A speaker that speaks nothing: it writes down what it was asked and ends
// an utterance only when the test says so.
class FakeSpeaker : public Speaker
{
    Q_OBJECT

public:
    bool available = true;
    QStringList calls;
    QStringList spoken;
    QList<QLocale> languages;
    quint64 lastId = 0;
    double rate = 1.0;

    bool isAvailable() override { return available; }
    quint64 speak(const QString &text, const QLocale &language) override
    {
        spoken.append(text);
        languages.append(language);
        calls.append(QStringLiteral("speak"));
        return ++lastId;
    }
    void pause() override { calls.append(QStringLiteral("pause")); }
    void resume() override { calls.append(QStringLiteral("resume")); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    void setRate(double factor) override { rate = factor; }
    QStringList voices(const QLocale &) override { return {QStringLiteral("one"), QStringLiteral("two")}; }
    void setVoice(const QString &) override {}

    // The utterance spoken last reaches its end.
    void finishLast() { Q_EMIT finished(lastId); }
};
