// SPDX-License-Identifier: GPL-3.0-or-later
#include "media.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace media {
namespace {

// Produces the catalogue's media files: WAV tones are synthesised sample by sample, covers are
// painted with QPainter, and videos are encoded by external ffmpeg processes. The functions return
// false and fill in *error on failure, so callers must pass a valid error pointer. Videos take two
// steps: VideoJobs::start() launches the runs and returns at once, and finish() collects their
// results.
void putLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void putLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

QByteArray wavHeader(int sampleRate, quint32 dataBytes)
{
    QByteArray header;
    header.append("RIFF");
    // The RIFF size counts everything after its own field: 4 bytes for "WAVE", 24 for the fmt
    // chunk and 8 for the data chunk's header make 36, plus the samples.
    putLe32(header, 36 + dataBytes);
    header.append("WAVEfmt ");
    putLe32(header, 16);             // size of the fmt chunk
    putLe16(header, 1);              // PCM
    putLe16(header, 1);              // mono
    putLe32(header, quint32(sampleRate));
    // Bytes per second: one channel of two bytes per sample, so 22050 Hz gives 44100.
    putLe32(header, quint32(sampleRate) * 2);
    putLe16(header, 2);              // bytes per frame
    putLe16(header, 16);             // bits per sample
    header.append("data");
    putLe32(header, dataBytes);
    return header;
}

} // namespace

bool writeToneWav(const QString &path, const QList<Tone> &tones, int sampleRate,
                  double declaredSeconds, QString *error)
{
    QByteArray samples;
    // A short fade at both ends of every note keeps the joins free of clicks.
    const int fade = sampleRate / 100;
    for (const Tone &tone : tones) {
        const int count = int(std::lround(tone.seconds * sampleRate));
        for (int i = 0; i < count; ++i) {
            double value = 0;
            if (tone.frequency > 0) {
                // Rises from 0 over the first fade samples and falls again over the last ones. At
                // 22050 Hz fade is 220, so sample 110 of a long note has half the full level.
                const double envelope = std::min({1.0, double(i) / fade, double(count - i) / fade});
                value = 0.3 * envelope
                        * std::sin(2 * std::numbers::pi * tone.frequency * i / sampleRate);
            }
            // The peak is 0.3 * 32767, about 9830, well inside 16 bits. Pauses write zeros, so
            // they take up their full time in the file.
            putLe16(samples, quint16(qint16(std::lround(value * 32767))));
        }
    }
    // The header never announces less than the file holds. One second of tone at 22050 Hz is 44100
    // bytes; with declaredSeconds at 2 the header says 88200, and at 0 it says 44100.
    const quint32 declaredBytes =
            std::max<quint32>(quint32(samples.size()),
                              quint32(std::lround(declaredSeconds * sampleRate)) * 2);

    // QSaveFile writes to a temporary file and renames it in commit(), so a failure leaves no
    // half-written WAV under path. commit() also fails after an earlier write error, which is why
    // the two writes are not checked one by one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    file.write(wavHeader(sampleRate, declaredBytes));
    file.write(samples);
    if (!file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Defined here because the header only forward-declares QProcess, and destroying the unique_ptr
// members needs the complete type.
VideoJobs::VideoJobs() = default;

VideoJobs::~VideoJobs()
{
    for (const auto &run : m_runs) {
        if (run->state() != QProcess::NotRunning) {
            // Waiting after the kill lets the child be reaped before its QProcess is destroyed.
            // This also covers a run that finish() gave up on.
            run->kill();
            run->waitForFinished();
        }
    }
}

bool VideoJobs::start(const QList<VideoSpec> &videos, QString *error)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *error = QStringLiteral("ffmpeg not found");
        return false;
    }
    m_videos = videos;
    for (const VideoSpec &video : videos) {
        auto run = std::make_unique<QProcess>();
        // Puts ffmpeg's error output into the channel that finish() reads for its message.
        run->setProcessChannelMode(QProcess::MergedChannels);
        run->start(ffmpeg, {
            QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-nostdin"), QStringLiteral("-y"),
            QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("%1=size=320x180:rate=15").arg(video.pattern),
            QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("sine=frequency=%1:sample_rate=22050").arg(video.toneHz),
            QStringLiteral("-t"), QString::number(video.seconds),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("64k"),
            QStringLiteral("-shortest"),
            // The index at the front lets a player start before the whole file has arrived.
            QStringLiteral("-movflags"), QStringLiteral("+faststart"),
            video.path,
        });
        // Runs are appended in the order of the videos, since finish() pairs them by index. A
        // process that fails to launch is not noticed here but in finish().
        m_runs.push_back(std::move(run));
    }
    return true;
}

bool VideoJobs::finish(QString *error)
{
    bool ok = true;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        QProcess &run = *m_runs[i];
        // The minute is allowed for each wait, not for all runs together. The loop goes on after a
        // failure so that every run is waited for; *error then describes the last one that failed.
        if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit
            || run.exitCode() != 0) {
            *error = QStringLiteral("ffmpeg failed for %1: %2")
                             .arg(m_videos[qsizetype(i)].path,
                                  QString::fromLocal8Bit(run.readAll()).trimmed());
            ok = false;
        }
    }
    return ok;
}

bool writeCover(const CoverSpec &cover, QString *error)
{
    // Without a GUI application, text drawing aborts the process.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        *error = QStringLiteral("covers need a QGuiApplication");
        return false;
    }
    QImage image(kCoverWidth, kCoverHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient gradient(0, 0, kCoverWidth, kCoverHeight);
    gradient.setColorAt(0, cover.from);
    gradient.setColorAt(1, cover.to);
    painter.fillRect(image.rect(), gradient);

    painter.setPen(QColor(255, 255, 255, 235));
    QFont big;
    // Pixel sizes keep the text the same whatever the platform's screen resolution, so it fits the
    // fixed rectangles: the label in rows 20 to 189, the caption in the 50 rows below.
    big.setPixelSize(110);
    big.setBold(true);
    painter.setFont(big);
    painter.drawText(QRect(0, 20, kCoverWidth, 170), Qt::AlignCenter, cover.label);

    QFont small;
    small.setPixelSize(26);
    painter.setFont(small);
    painter.drawText(QRect(0, 190, kCoverWidth, 50), Qt::AlignCenter, cover.caption);
    painter.end();

    // Light compression: seeding writes over a hundred covers and should stay quick.
    if (!image.save(cover.path, "PNG", 50)) {
        *error = QStringLiteral("cannot write %1").arg(cover.path);
        return false;
    }
    return true;
}

} // namespace media
