// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt TextToSpeech 6.4's public header includes this QML header for one
// registration macro, which the widgets program does not use. Debian ships
// it in qt6-declarative-dev; where that is not installed, the build takes
// this stand-in (see src/CMakeLists.txt), which declares no QML type.
#ifndef QML_ELEMENT
#define QML_ELEMENT
#endif
