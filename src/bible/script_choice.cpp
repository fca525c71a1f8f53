// SPDX-License-Identifier: GPL-3.0-or-later
#include "script_choice.h"

#include "utils/debug_log.h"

namespace ScriptChoice {

// fromStored compares against these same strings, so a changed spelling would make choices already
// stored unreadable.
QString storedValue(Script script)
{
    return script == Script::Traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
}

std::optional<Script> fromStored(const QVariant &value)
{
    // The type must be text itself: a value that could merely be converted to text is refused. The
    // comparison below is exact, so "zh-hans" names no script.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text == storedValue(Script::Simplified))
        return Script::Simplified;
    if (text == storedValue(Script::Traditional))
        return Script::Traditional;
    return std::nullopt;
}

Script read(const QVariant &stored)
{
    // An invalid variant means nothing was stored, which is normal and leaves no debug line.
    if (!stored.isValid())
        return kDefault;
    if (const auto script = fromStored(stored))
        return *script;
    DebugLog::line(QStringLiteral("stored script not understood, using ") + storedValue(kDefault) + QStringLiteral(": "),
                   stored);
    return kDefault;
}

QString label(Script script)
{
    return script == Script::Traditional ? QStringLiteral("繁體") : QStringLiteral("简体");
}

} // namespace ScriptChoice
