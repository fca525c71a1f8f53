// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QObject;
class Speaker;

// The desktop's speech engine (QtSpeaker) lives in a module of its own, so
// that Qt TextToSpeech is loaded when reading aloud is first asked for, not
// at start. The module takes Speaker and the debug log from the program.
namespace SpeakerModule {

// The module file, beside the program's other modules.
QString path();

// A new engine owned by parent, the module loaded at the first call (and
// never unloaded); null, with a debug line, when the module cannot be loaded.
Speaker *make(QObject *parent);

} // namespace SpeakerModule
