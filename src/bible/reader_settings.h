// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bible/bible_database.h"
#include "bible/script_choice.h"

#include <QFuture>
#include <QObject>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

// The reader's look: the text size and the script the text is shown in,
// with this run's installed copy of each script's database. Both choices
// are read from the preferences at start; the size is stored when set, the
// script by the switch once the text shows in it.
class ReaderSettings : public QObject
{
    Q_OBJECT

public:
    using JobRunner = std::function<QFuture<void>(std::function<void()> job)>;

    explicit ReaderSettings(QObject *parent = nullptr);

    double fontSize() const { return m_fontSize; }
    // Shows the verses and results at a size and stores it.
    void setFontSize(double size);
    Script script() const { return m_script; }

    // Takes the stored size and script (signalled when they differ). A
    // size that is not a floating-point number within the settings' range
    // counts as absent, a script that names no choice as the default.
    void applyStored(const QVariant &fontSize, const QVariant &script);
    // The text now shows in this script; scriptChanged is the switch's to
    // send once everything shows in it.
    void setShownScript(Script script) { m_script = script; }
    // Stores the choice of script.
    static void storeScript(Script script);

    // This run's installed copy of a script's text.
    static QString installedDatabase(Script script);

    // The copy of a script's asset written in this run, or being written.
    struct Install
    {
        QFuture<void> done;
        std::shared_ptr<BibleDatabase::Outcome> outcome;
    };
    // The start's own copy, written by its first load.
    void setInstall(Script script, const Install &install) { m_installs[int(script)] = install; }
    // Begins writing this run's copy of a script's asset unless it is written
    // or being written; true when it begins (the copy is new).
    bool beginInstall(Script script, const JobRunner &jobs);
    // Waits for the copy begun; the error text, empty when the copy is
    // there. A copy that failed is begun again by the next beginInstall.
    QCoro::Task<QString> waitForInstall(Script script);

Q_SIGNALS:
    void fontSizeChanged(double size);
    void scriptChanged();

private:
    double m_fontSize = 16.0;
    Script m_script = ScriptChoice::kDefault;
    std::optional<Install> m_installs[2];
};
