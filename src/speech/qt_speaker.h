// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/speaker.h"

#include <memory>

// The desktop's speech engine through Qt TextToSpeech (speech-dispatcher on
// Linux). The engine is opened at the first call that needs it, never
// before: opening connects to (or starts) the speech service. The program
// loads this class as a module (speaker_module.h).
class QtSpeaker : public Speaker
{
    Q_OBJECT

public:
    explicit QtSpeaker(QObject *parent = nullptr);
    ~QtSpeaker() override;

    bool isAvailable() override;
    quint64 speak(const QString &text, const QLocale &language) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void setRate(double factor) override;
    QStringList voices(const QLocale &language) override;
    void setVoice(const QString &name) override;

    // Why the engine is not available (empty while it is, or before it was
    // opened).
    QString unavailableReason() const { return m_reason; }

private:
    struct Engine;
    Engine *engine();
    void applyVoice();

    std::unique_ptr<Engine> m_engine;
    bool m_opened = false;
    QString m_reason;
    QString m_voice;
    double m_rate = 1.0;
};

// The same for the program, which loads the engine as a module on first
// use: a new QtSpeaker owned by parent.
extern "C" Speaker *pelmora_make_qt_speaker(QObject *parent);
