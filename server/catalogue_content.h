// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

// The catalogue a fresh data folder is seeded with: categories and items in
// Chinese, including a category of deliberately awkward items. Addresses of
// covers and media are relative to the data folder ("covers/1101.png");
// the service turns them into absolute URLs on the address it was asked on.
namespace seed {

// A media file of the data folder and its playing time.
struct MediaFile {
    QString path;
    int seconds = 0;
};

struct SeedMedia {
    MediaFile hymn;        // audio, a tune of a few tones
    MediaFile sermon;      // audio, slower tones
    MediaFile truncated;   // audio whose header promises more than the file holds
    MediaFile videoA;      // video with sound (or audio when ffmpeg was missing)
    MediaFile videoB;
};

inline constexpr int kLargeCategoryBid = 11;
inline constexpr int kAwkwardCategoryBid = 42;

// {"firstCategories": [...], "secondCategories": [...], "items": [...]};
// every item holds its list fields and its detail fields together.
QJsonObject buildCatalogue(const SeedMedia &media);

} // namespace seed
