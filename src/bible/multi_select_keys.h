// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Multi-select mode follows the Control keys: a press of either Control key
// starts it; it ends with the next key event of any other kind (the release,
// or a press or release of another key). The auto-repeat of a held Control
// key does not end it, so holding Control while clicking several verses keeps
// collecting them.
namespace MultiSelectKeys {

enum class KeyEventKind { Down, Repeat, Up };

// The mode after a key event; isControl tells whether the key is a Control key.
inline bool next(bool current, KeyEventKind kind, bool isControl)
{
    if (kind == KeyEventKind::Down)
        return isControl;
    if (kind == KeyEventKind::Repeat && isControl)
        return current;
    return false;
}

} // namespace MultiSelectKeys
