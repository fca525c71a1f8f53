// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "utils/ordered_map.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The content records. Field names are the JSON keys. fromJson reads a
// decoded object strictly (an integer field takes only an integral JSON
// number, a text field only a JSON string; a missing key or null leaves the
// field absent) and throws JsonFormatError (json_fields.h) on a wrong type.
// toJson writes every field, absent ones as null, in the order of the record's
// table; JsonWriter::write turns the result into JSON text in that order.

// The service-status notice, and the "data" object of the host list.
class CheckServiceModel
{
public:
    std::optional<qint64> type;
    std::optional<QString> intro;
    std::optional<QString> iosurl;
    std::optional<QString> andurl;

    static CheckServiceModel fromJson(const QJsonObject &json);
    OrderedMap toJson() const;
    friend bool operator==(const CheckServiceModel &, const CheckServiceModel &) = default;
};

// One first-level category.
class FirstCategoryModel
{
public:
    std::optional<qint64> aid;
    std::optional<QString> aname;
    std::optional<QString> asummary;
    std::optional<QString> abanner;
    std::optional<qint64> asbanner;
    std::optional<qint64> asorts;
    std::optional<qint64> rmcount;

    static FirstCategoryModel fromJson(const QJsonObject &json);
    OrderedMap toJson() const;
    friend bool operator==(const FirstCategoryModel &, const FirstCategoryModel &) = default;
};

// One second-level category.
class SecondCategoryModel
{
public:
    std::optional<qint64> aid;
    std::optional<qint64> bid;
    std::optional<QString> bname;
    std::optional<QString> bsummary;
    std::optional<qint64> bsorts;

    static SecondCategoryModel fromJson(const QJsonObject &json);
    OrderedMap toJson() const;
    friend bool operator==(const SecondCategoryModel &, const SecondCategoryModel &) = default;
};

// One catalogue item: a grid tile, a search result, a playlist entry.
// select, isFav and state belong to the screens; fromJson never reads them.
class NewVideoListModel
{
public:
    std::optional<qint64> listId;
    std::optional<qint64> aid;
    std::optional<qint64> bid;
    std::optional<qint64> recommend;
    std::optional<QString> title;
    std::optional<QString> summary;
    std::optional<qint64> type; // 3 marks an audio item
    std::optional<QString> img;
    std::optional<QString> tags;
    std::optional<qint64> star;
    std::optional<qint64> count;
    std::optional<QString> len;
    std::optional<qint64> lenss;
    std::optional<QString> cid;
    std::optional<qint64> createTime;
    bool select = false;
    bool isFav = false;
    qint64 state = -1;

    static NewVideoListModel fromJson(const QJsonObject &json);
    OrderedMap toJson() const;
    friend bool operator==(const NewVideoListModel &, const NewVideoListModel &) = default;
};

// One question and answer of an item.
class Qas
{
public:
    std::optional<qint64> id;
    std::optional<QString> vid;
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QString> answered;
    std::optional<qint64> createTime;

    static Qas fromJson(const QJsonObject &json);
    OrderedMap toJson() const;
    friend bool operator==(const Qas &, const Qas &) = default;
};

// The detail of one item. "qas" stays absent when the key is missing or
// null; toJson leaves the key out in that case.
class SingleVideoDetailModel
{
public:
    std::optional<qint64> listId;
    std::optional<QString> title;
    std::optional<QString> summary;
    std::optional<QString> deputy;
    std::optional<QString> aside;
    std::optional<QString> copyright;
    std::optional<qint64> type;
    std::optional<QString> img;
    std::optional<QString> tags;
    std::optional<qint64> star;
    std::optional<qint64> count;
    std::optional<QString> len;
    std::optional<qint64> lenss;
    std::optional<QString> dataId;
    std::optional<QString> links; // the media address played
    std::optional<qint64> readCount;
    std::optional<QString> suspends;
    std::optional<QString> body; // the intro, in HTML
    std::optional<QString> fragments;
    std::optional<QList<Qas>> qas;

    static SingleVideoDetailModel fromJson(const QJsonObject &json);
    OrderedMap toJson() const;
    friend bool operator==(const SingleVideoDetailModel &, const SingleVideoDetailModel &) = default;
};

// The paged wrapper of the first-category reply. Only "body" (required, a
// list of objects) and "version" are kept; the other keys are only checked.
// It is never written back, so it has no toJson.
class ComData
{
public:
    QList<QJsonObject> body;
    std::optional<qint64> version;

    static ComData fromJson(const QJsonObject &json);
};
