// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's settings card: opened from the toolbar, its choices applied
// to the state, the theme, reading aloud and the parallel column.

#include "bible_home_page.h"

#include "shell/theme_choice.h"
#include "bible/bible_home_page_state.h"
#include "bible/parallel_column.h"
#include "bible/reader_body.h"
#include "bible/reader_extra_settings.h"
#include "bible/reader_read_aloud.h"
#include "bible/ui_texts.h"
#include "utils/detached_task.h"

#include <QApplication>

void BibleHomePage::openSettings()
{
    if (m_settings)
        return;
    m_settings = new ReaderSettingsDialog(m_state->fontSize(), window(), m_state->script());
    m_settings->setResumeReading(m_state->resumeReading());
    connect(m_settings, &ReaderSettingsDialog::resumeReadingApplied, m_state, &BibleHomePageState::setResumeReading);
    connect(m_settings, &ReaderSettingsDialog::applied, m_state, &BibleHomePageState::setFontSize);
    connect(m_settings, &ReaderSettingsDialog::themeApplied, ThemeChoice::instance(), &ThemeChoice::choose);
    connect(m_settings, &ReaderSettingsDialog::scriptApplied, this,
            [this](Script script) { Async::detach(applyScript(script)); });
    ReaderExtraSettings *extras = m_settings->extras();
    extras->setParallelOptions({{UiTexts::text(UiText::ParallelNone, m_state->script()), {}},
                                {ScriptChoice::label(ScriptChoice::other(m_state->script())),
                                 {ParallelChoice::Kind::OtherScript, {}}}},
                               m_parallel->choice());
    extras->setParallelSizeStep(m_parallel->sizeStep());
    extras->setReadingSettings(m_readAloud->settings(), m_readAloud->voicesIfOpen());
    connect(m_settings, &ReaderSettingsDialog::extrasApplied, this, [this, extras] {
        m_readAloud->setSettings(extras->readingSettings());
        m_parallel->setSizeStep(extras->parallelSizeStep());
        m_parallel->setChoice(extras->parallelChoice());
    });
    fillParallelOptions(m_settings);
    // The card gives the focus back to what had it; the verses take it
    // where nothing else does.
    connect(m_settings, &QObject::destroyed, this, [this] {
        if (m_body && !QApplication::focusWidget())
            m_body->takeFocus();
    });
}

void BibleHomePage::fillParallelOptions(ReaderSettingsDialog *dialog)
{
    // The installed Bibles are listed on SWORD's worker; a card closed by
    // then takes the answer with it.
    Async::onFinished(m_parallel->modules(), dialog, [this, dialog](const QList<BibleTextModule> &modules) {
        QList<ReaderExtraSettings::ParallelOption> options{
            {UiTexts::text(UiText::ParallelNone, m_state->script()), {}},
            {ScriptChoice::label(ScriptChoice::other(m_state->script())), {ParallelChoice::Kind::OtherScript, {}}}};
        for (const BibleTextModule &module : modules) {
            if (module.available)
                options.append({module.description, {ParallelChoice::Kind::Module, module.name}});
        }
        // What was picked meanwhile stays picked.
        dialog->extras()->setParallelOptions(options, dialog->extras()->parallelChoice());
    });
}

QCoro::Task<> BibleHomePage::applyScript(Script script)
{
    co_await m_state->setScript(script);
}
