// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/qt_speaker.h"

#include "utils/debug_log.h"

#include <QTextToSpeech>
#include <QVoice>

#include <cmath>

// Qt's states say nothing of which utterance they belong to. An utterance
// asked for is "requested" until the engine reports Speaking, then
// "sounding"; only Ready while sounding is its end. A Ready that comes while
// requested is the end of the one it replaced (stopped), and is not passed on.
struct QtSpeaker::Engine
{
    enum class Phase { Idle, Requested, Sounding };
    QTextToSpeech tts;
    Phase phase = Phase::Idle;
    quint64 id = 0;
    QLocale language;

    explicit Engine(const QString &name)
        : tts(name)
    {
    }
};

QtSpeaker::QtSpeaker(QObject *parent)
    : Speaker(parent)
{
}

QtSpeaker::~QtSpeaker()
{
    if (m_engine)
        m_engine->tts.stop();
}

QtSpeaker::Engine *QtSpeaker::engine()
{
    if (m_opened)
        return m_engine.get();
    m_opened = true;
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty()) {
        m_reason = QStringLiteral("no speech engine plugin");
    } else {
        const QString name = engines.contains(QStringLiteral("speechd")) ? QStringLiteral("speechd") : engines.first();
        m_engine = std::make_unique<Engine>(name);
        // speech-dispatcher answers without a voice for the default locale
        // when the system's language has none; that is not a failure as long
        // as it offers some language.
        if (m_engine->tts.state() == QTextToSpeech::Error && m_engine->tts.availableLocales().isEmpty()) {
            m_reason = m_engine->tts.errorString();
            m_engine.reset();
        }
    }
    if (!m_engine) {
        DebugLog::line(QStringLiteral("reading aloud: no engine: ") + m_reason);
        return nullptr;
    }
    Engine *e = m_engine.get();
    connect(&e->tts, &QTextToSpeech::stateChanged, this, [this, e](QTextToSpeech::State state) {
        switch (state) {
        case QTextToSpeech::Speaking:
            if (e->phase == Engine::Phase::Requested) {
                e->phase = Engine::Phase::Sounding;
                Q_EMIT started(e->id);
            }
            break;
        case QTextToSpeech::Ready:
            if (e->phase == Engine::Phase::Sounding) {
                e->phase = Engine::Phase::Idle;
                Q_EMIT finished(e->id);
            }
            break;
        case QTextToSpeech::Paused:
            break;
        case QTextToSpeech::Error:
            e->phase = Engine::Phase::Idle;
            Q_EMIT failed(e->tts.errorString());
            break;
        }
    });
    e->tts.setRate(std::log2(m_rate));
    return e;
}

bool QtSpeaker::isAvailable()
{
    return engine() != nullptr;
}

quint64 QtSpeaker::speak(const QString &text, const QLocale &language)
{
    Engine *e = engine();
    if (!e)
        return 0;
    if (e->tts.state() == QTextToSpeech::Speaking || e->tts.state() == QTextToSpeech::Paused)
        e->tts.stop();
    if (e->language != language) {
        e->language = language;
        e->tts.setLocale(language);
        applyVoice();
    }
    e->phase = Engine::Phase::Requested;
    ++e->id;
    e->tts.say(text);
    return e->id;
}

void QtSpeaker::pause()
{
    if (Engine *e = engine())
        e->tts.pause();
}

void QtSpeaker::resume()
{
    if (Engine *e = engine())
        e->tts.resume();
}

void QtSpeaker::stop()
{
    if (!m_engine)
        return;
    m_engine->phase = Engine::Phase::Idle;
    m_engine->tts.stop();
}

void QtSpeaker::setRate(double factor)
{
    m_rate = std::clamp(factor, 0.5, 2.0);
    // Qt's rate runs from -1 (half speed) through 0 to 1 (double speed).
    if (m_engine)
        m_engine->tts.setRate(std::log2(m_rate));
}

QStringList QtSpeaker::voices(const QLocale &language)
{
    Engine *e = engine();
    if (!e)
        return {};
    const QLocale before = e->tts.locale();
    if (before != language)
        e->tts.setLocale(language);
    QStringList names;
    for (const QVoice &voice : e->tts.availableVoices())
        names.append(voice.name());
    if (before != language) {
        e->tts.setLocale(e->language == QLocale() ? before : e->language);
        applyVoice();
    }
    return names;
}

void QtSpeaker::setVoice(const QString &name)
{
    m_voice = name;
    if (m_engine)
        applyVoice();
}

void QtSpeaker::applyVoice()
{
    if (m_voice.isEmpty())
        return;
    for (const QVoice &voice : m_engine->tts.availableVoices()) {
        if (voice.name() == m_voice) {
            m_engine->tts.setVoice(voice);
            return;
        }
    }
}

Speaker *pelmora_make_qt_speaker(QObject *parent)
{
    return new QtSpeaker(parent);
}
