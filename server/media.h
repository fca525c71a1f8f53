// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QProcess;

// Media that the content service makes for its own catalogue: tone WAV files,
// short test-pattern videos (through ffmpeg) and cover images.
namespace media {

// One note of a tone sequence; a frequency of 0 is a pause.
struct Tone {
    double frequency = 0;
    double seconds = 0;
};

// Writes a mono 16-bit PCM WAV holding the tones one after another.
// A declaredSeconds longer than the tones makes the header announce more
// samples than the file holds: a download that "stops early".
bool writeToneWav(const QString &path, const QList<Tone> &tones, int sampleRate,
                  double declaredSeconds, QString *error);

// A short H.264/AAC test video: one lavfi picture pattern with a tone.
struct VideoSpec {
    QString path;
    QString pattern;   // lavfi source, e.g. "testsrc" or "testsrc2"
    int toneHz = 440;
    int seconds = 20;
};

// One ffmpeg run per video, all started together and awaited together, so
// that other seeding work goes on while they encode.
class VideoJobs
{
public:
    VideoJobs();
    ~VideoJobs();   // kills runs that are still going

    // False when no ffmpeg is on the PATH.
    bool start(const QList<VideoSpec> &videos, QString *error);
    // Waits for every run; false when any of them failed.
    bool finish(QString *error);

private:
    QList<VideoSpec> m_videos;
    std::vector<std::unique_ptr<QProcess>> m_runs;
};

// A cover: a diagonal gradient with a large label and a small caption.
// Text rendering needs a QGuiApplication in the process.
struct CoverSpec {
    QString path;
    QString label;
    QString caption;
    QColor from;
    QColor to;
};

inline constexpr int kCoverWidth = 400;
inline constexpr int kCoverHeight = 260;

bool writeCover(const CoverSpec &cover, QString *error);

} // namespace media
