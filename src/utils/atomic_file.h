// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file as a whole or not at all. The bytes go to a temporary file
// beside it, which is written, flushed and synced to the disk before it is
// renamed over the old one. Every step is checked: QSaveFile alone reports
// success after a flush that failed on a full disk, and the rename then puts
// an empty or cut-off file in place of a good one.
//
// Blocking: for worker threads.
namespace AtomicFile {

// False when anything failed; the old file (if any) is then untouched, the
// temporary file is gone and error (when given) says what went wrong.
// permissions, when not empty, are set on the temporary file before any byte
// is written.
bool write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions = {},
           QString *error = nullptr);

} // namespace AtomicFile
