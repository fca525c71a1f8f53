// SPDX-License-Identifier: GPL-3.0-or-later
#include "theme_choice.h"

#include "shell/color_scheme_portal.h"
#include "utils/detached_task.h"
#include "utils/preference_store.h"

#include <QPointer>

// Created on the first call and not deleted here, so the choice lasts as long as the program.
ThemeChoice *ThemeChoice::instance()
{
    static ThemeChoice *choice = new ThemeChoice;
    return choice;
}

ThemeChoice::ThemeChoice(QObject *parent)
    : QObject(parent)
{
}

void ThemeChoice::start()
{
    // Sets the flag and tests its old value in one step, so a second call adds no second watch.
    if (std::exchange(m_started, true))
        return;
    // The coroutine takes the object as a parameter, which its frame keeps; a lambda capture would
    // be gone after the first suspension.
    Async::detach([](QPointer<ThemeChoice> self) -> QCoro::Task<> {
        co_await PreferenceStore::instance().ensureLoaded();
        if (!self)
            co_return;
        // choose() may have run during the wait; its scheme then wins over the stored one.
        if (!self->m_chosen) {
            const QVariant stored = PreferenceStore::instance().value(Theme::kPreferenceKey);
            self->m_chosen = Theme::schemeFromStored(stored.toString());
        }
        if (self->m_chosen) {
            Theme::setScheme(*self->m_chosen);
            co_return;
        }
        ColorSchemePortal::watch(self, [self](bool dark) {
            if (self)
                self->desktopPrefers(dark);
        });
    }(this));
}

void ThemeChoice::choose(Theme::Scheme scheme)
{
    m_chosen = scheme;
    Theme::setScheme(scheme);
    PreferenceStore::instance().setValue(Theme::kPreferenceKey, Theme::storedValue(scheme));
}

void ThemeChoice::desktopPrefers(bool dark)
{
    // A running watch still reports after choose(); this test ignores it.
    if (m_chosen)
        return;
    Theme::setScheme(dark ? Theme::Scheme::Dark : Theme::Scheme::Standard);
}
