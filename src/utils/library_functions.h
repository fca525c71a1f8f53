// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>
#include <QString>

// A shared library whose functions are looked up by name when first needed,
// instead of being linked: each resolve() points a function pointer of the
// function's own type at its symbol. The library is never unloaded.
class LibraryFunctions
{
public:
    LibraryFunctions(const QString &name, const QString &version)
        : m_file(name, version)
    {
    }
    LibraryFunctions(const QString &name, int version)
        : m_file(name, version)
    {
    }
    explicit LibraryFunctions(const QString &name)
        : m_file(name)
    {
    }

    // Null when the library or the symbol is missing.
    template <typename Function>
    void resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(m_file.resolve(name));
        m_complete = m_complete && function != nullptr;
    }

    // Empty while every function resolved so far is there; else why not.
    QString error() const { return m_complete ? QString() : m_file.errorString(); }

private:
    QLibrary m_file;
    bool m_complete = true;
};
