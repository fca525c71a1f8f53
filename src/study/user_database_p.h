// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the files of UserDatabase share: the open connection with its
// prepared statements, and small helpers over SQLite's C API.

#include "user_database.h"

#include <QString>

#include <sqlite3.h>

#include <map>
#include <string>

namespace UserDatabaseDetail {
inline const QString kBackupPrefix = QStringLiteral("pelmora-user-");

inline QString failureText(int code, const char *message)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("标注文件夹不可写");
    case SQLITE_IOERR:
        return QStringLiteral("写入磁盘出错（%1）").arg(QString::fromUtf8(message));
    default:
        return QString::fromUtf8(message);
    }
}

// fsync of a folder, so that a rename in it survives a crash.
void syncFolder(const QString &folder);

inline void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

inline QString columnText(sqlite3_stmt *stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// Runs a bound statement to its end; false on any error.
inline bool runToEnd(sqlite3_stmt *stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

} // namespace UserDatabaseDetail

struct UserDatabase::Connection
{
    sqlite3 *db = nullptr;
    std::map<std::string, sqlite3_stmt *> statements;

    ~Connection()
    {
        for (auto &entry : statements)
            sqlite3_finalize(entry.second);
        sqlite3_close(db);
    }

    sqlite3_stmt *statement(const char *sql)
    {
        auto it = statements.find(sql);
        if (it != statements.end()) {
            sqlite3_reset(it->second);
            sqlite3_clear_bindings(it->second);
            return it->second;
        }
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            return nullptr;
        statements.emplace(sql, stmt);
        return stmt;
    }

    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Opening is lazy: this reads the schema.
    bool readable() { return exec("SELECT count(*) FROM sqlite_master"); }

    QString error() const { return UserDatabaseDetail::failureText(sqlite3_extended_errcode(db), sqlite3_errmsg(db)); }
};
