// SPDX-License-Identifier: GPL-3.0-or-later
#include "utils.h"

#include "debug_log.h"
#include "preference_store.h"

QVariant Utils::storedForm(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::Bool:
        return value;
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QStringList:
        return value;
    case QMetaType::QVariantList: {
        // A list of texts stays one; any other list becomes the text forms of
        // its elements, in order. An empty list is an empty list of texts.
        QStringList texts;
        for (const QVariant &item : value.toList())
            texts.append(DebugLog::textOf(item));
        return QVariant(texts);
    }
    default:
        return {}; // null, maps and other objects store nothing
    }
}

QCoro::Task<QVariant> Utils::spReadData(QString key)
{
    auto &store = PreferenceStore::instance();
    co_await store.ensureLoaded();
    co_return store.value(key);
}

QCoro::Task<> Utils::spWriteData(QString key, QVariant value)
{
    auto &store = PreferenceStore::instance();
    co_await store.ensureLoaded();
    const QVariant stored = storedForm(value);
    if (stored.isValid())
        store.setValue(key, stored);
}
