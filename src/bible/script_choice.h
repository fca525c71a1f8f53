// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The two scripts the reader shows the text in. Each has its own database
// asset with the same tables and the same verse slots.
enum class Script { Simplified, Traditional };

namespace ScriptChoice {

inline constexpr Script kDefault = Script::Simplified;

inline Script other(Script script)
{
    return script == Script::Simplified ? Script::Traditional : Script::Simplified;
}

// How a choice is stored: the BCP 47 script subtags "zh-Hans" and "zh-Hant".
QString storedValue(Script script);

// The choice a stored value names, or nothing when it names none: another
// kind than text, an unknown text, or a value a later version may write.
std::optional<Script> fromStored(const QVariant &value);

// The choice to use for a stored value: absent gives the default; a value
// that names no choice gives the default too and writes a debug line.
Script read(const QVariant &stored);

// The option's own label, the same in both scripts: "简体" or "繁體".
QString label(Script script);

} // namespace ScriptChoice
