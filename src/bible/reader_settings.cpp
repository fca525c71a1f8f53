// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_settings.h"

#include "bible/reader_preferences.h"
#include "utils/detached_task.h"
#include "utils/utils.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <cmath>

// Holds the text size and script in memory and starts the preference writes without waiting for
// them. It also tracks one install per script: beginInstall hands the copying to a job runner and
// keeps its future with a shared outcome, and waitForInstall awaits that future and then reads the
// error from the outcome.
ReaderSettings::ReaderSettings(QObject *parent)
    : QObject(parent)
{
}

void ReaderSettings::applyStored(const QVariant &stored, const QVariant &storedScript)
{
    // Only floating-point values within the settings' range are ever stored
    // under this key; anything else (another kind, out of range, not a
    // number, infinite) counts as absent.
    const double size = stored.typeId() == QMetaType::Double ? stored.toDouble() : 16.0;
    const double fontSize = std::isfinite(size) && size >= 12.0 && size <= 20.0 ? size : 16.0;
    if (fontSize != m_fontSize) {
        m_fontSize = fontSize;
        Q_EMIT fontSizeChanged(m_fontSize);
    }
    const Script script = ScriptChoice::read(storedScript);
    if (script != m_script) {
        m_script = script;
        Q_EMIT scriptChanged();
    }
}

void ReaderSettings::setFontSize(double size)
{
    if (size != m_fontSize) {
        m_fontSize = size;
        Q_EMIT fontSizeChanged(size);
    }
    Async::detach(Utils::spWriteData(ReaderPreferences::kFontSize, size));
}

void ReaderSettings::storeScript(Script script)
{
    Async::detach(Utils::spWriteData(ReaderPreferences::kScript, ScriptChoice::storedValue(script)));
}

QString ReaderSettings::installedDatabase(Script script)
{
    return BibleDatabase::installedPath(BibleDatabase::databasesPath(), script);
}

bool ReaderSettings::beginInstall(Script script, const JobRunner &jobs)
{
    const int i = int(script);
    // The slot stays filled after a copy ends, so this is false for a finished copy as well as a
    // running one.
    if (m_installs[i])
        return false;
    const QString asset = BibleDatabase::assetPath(script);
    const QString path = installedDatabase(script);
    Install install{{}, std::make_shared<BibleDatabase::Outcome>()};
    // The job holds its own reference to the outcome, which therefore outlives a reset of the
    // slot.
    install.done = jobs([outcome = install.outcome, asset, path] { *outcome = BibleDatabase::installNow(asset, path, {}); });
    m_installs[i] = install;
    return true;
}

QCoro::Task<QString> ReaderSettings::waitForInstall(Script script)
{
    const int i = int(script);
    if (!m_installs[i])
        co_return QString();
    // A copy, because the slot may change or this object may go while the coroutine is suspended.
    const Install waiting = *m_installs[i];
    QPointer<ReaderSettings> self(this);
    QFuture<void> done = waiting.done;
    co_await done;
    // The outcome pointer tells this install from a later one in the same slot, which must not be
    // reset.
    const QString error = waiting.outcome->openError;
    // A copy that failed is tried again at the next switch.
    if (self && !error.isEmpty() && m_installs[i] && m_installs[i]->outcome == waiting.outcome)
        m_installs[i].reset();
    co_return error;
}
