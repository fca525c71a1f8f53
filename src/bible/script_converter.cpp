// SPDX-License-Identifier: GPL-3.0-or-later
#include "script_converter.h"

#include "utils/debug_log.h"
#include "utils/library_functions.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtConcurrent>

#include <opencc.h>

namespace {

const opencc_t kNotOpened = reinterpret_cast<opencc_t>(-1);

// OpenCC's C interface, loaded with the first converter that opens: the
// library and the dictionary code it brings stay out of the program's start
// (the reader needs them only to search or to switch scripts).
struct OpenCcLibrary
{
    decltype(&opencc_open) open = nullptr;
    decltype(&opencc_close) close = nullptr;
    decltype(&opencc_convert_utf8) convertUtf8 = nullptr;
    decltype(&opencc_convert_utf8_free) convertUtf8Free = nullptr;
    decltype(&opencc_error) error = nullptr;
    QString loadError; // empty once every function is there

    static const OpenCcLibrary &instance()
    {
        static const OpenCcLibrary library = [] {
            OpenCcLibrary loaded;
            LibraryFunctions file(QStringLiteral("opencc"), QStringLiteral(PELMORA_OPENCC_VERSION));
            file.resolve(loaded.open, "opencc_open");
            file.resolve(loaded.close, "opencc_close");
            file.resolve(loaded.convertUtf8, "opencc_convert_utf8");
            file.resolve(loaded.convertUtf8Free, "opencc_convert_utf8_free");
            file.resolve(loaded.error, "opencc_error");
            loaded.loadError = file.error();
            return loaded;
        }();
        return library;
    }
};

// One OpenCC converter, opened at first use. OpenCC's conversion only reads
// its dictionaries, but its C interface makes no promise about threads: one
// call at a time per converter.
class Converter
{
public:
    explicit Converter(const char *config)
        : m_config(config)
    {
    }
    ~Converter()
    {
        if (m_handle != nullptr && m_handle != kNotOpened)
            OpenCcLibrary::instance().close(m_handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    QString convert(const QString &text)
    {
        QMutexLocker lock(&m_mutex);
        if (!open())
            return text;
        const OpenCcLibrary &openCc = OpenCcLibrary::instance();
        const QByteArray utf8 = text.toUtf8();
        char *converted = openCc.convertUtf8(m_handle, utf8.constData(), size_t(utf8.size()));
        if (!converted) {
            DebugLog::line(QStringLiteral("OpenCC ") + QLatin1String(m_config) + QStringLiteral(": ")
                           + QString::fromUtf8(openCc.error()));
            return text;
        }
        const QString result = QString::fromUtf8(converted);
        openCc.convertUtf8Free(converted);
        return result;
    }

    void load()
    {
        QMutexLocker lock(&m_mutex);
        open();
    }

private:
    // Under m_mutex.
    bool open()
    {
        if (m_handle == nullptr) {
            const OpenCcLibrary &openCc = OpenCcLibrary::instance();
            if (!openCc.loadError.isEmpty()) {
                m_handle = kNotOpened;
                DebugLog::line(QStringLiteral("OpenCC ") + QLatin1String(m_config) + QStringLiteral(" cannot be opened: ")
                               + openCc.loadError);
                return false;
            }
            m_handle = openCc.open(m_config);
            if (m_handle == kNotOpened)
                DebugLog::line(QStringLiteral("OpenCC ") + QLatin1String(m_config) + QStringLiteral(" cannot be opened: ")
                               + QString::fromUtf8(openCc.error()));
        }
        return m_handle != kNotOpened;
    }

    const char *m_config;
    QMutex m_mutex;
    opencc_t m_handle = nullptr;
};

Converter &converterTo(Script target)
{
    static Converter toTraditional("s2t.json");
    static Converter toSimplified("t2s.json");
    return target == Script::Traditional ? toTraditional : toSimplified;
}

// The code points the two texts write differently where OpenCC keeps them.
void writePunctuationOf(QString &text, Script target)
{
    static const std::pair<QChar, QChar> kPairs[] = {
        {QChar(0x30FB), QChar(0x2027)}, // name joiner: ・ (simplified), ‧ (traditional)
        {QChar(0x2015), QChar(0x2500)}, // dash: ― (simplified), ─ (traditional)
    };
    for (const auto &[simplified, traditional] : kPairs) {
        if (target == Script::Traditional)
            text.replace(simplified, traditional);
        else
            text.replace(traditional, simplified);
    }
}

} // namespace

namespace ScriptConverter {

QString toScript(const QString &text, Script target)
{
    if (text.isEmpty())
        return text;
    QString converted = converterTo(target).convert(text);
    writePunctuationOf(converted, target);
    return converted;
}

QStringList keywordForms(const QString &keyword, Script shown)
{
    QStringList forms{keyword};
    const QString converted = toScript(keyword, shown);
    if (!converted.isEmpty() && converted != keyword)
        forms.append(converted);
    return forms;
}

QFuture<void> preload()
{
    return QtConcurrent::run([] {
        converterTo(Script::Traditional).load();
        converterTo(Script::Simplified).load();
    });
}

} // namespace ScriptConverter
