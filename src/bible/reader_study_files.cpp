// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's marks to and from files: export as JSON or Markdown, import
// from JSON with a report.
#include "reader_study.h"

#include "bible/bible_home_page.h"
#include "bible/study_texts.h"
#include "shell/toast.h"
#include "study/annotation_json.h"
#include "study/user_store.h"
#include "utils/detached_task.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>

// Moves the reader's annotations out to a file and back in, with the file work on a worker thread.
// Both directions ask for a path first, hand the worker copies of what it needs, and report in a
// callback once it is done. An export copies annotations and labels out of the store before the
// worker starts; an import changes the store only in the callback, where the parsed file is merged
// and applied. Neither does anything before the store is open or after a cancelled dialog.
void ReaderStudy::exportAnnotations(bool markdown)
{
    if (!m_store)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = QFileDialog::getSaveFileName(
        m_page->window(), text(markdown ? StudyText::ExportMarkdown : StudyText::ExportAnnotations),
        folder + (markdown ? u'/' + text(StudyText::MyAnnotations) + QStringLiteral(".md") : QStringLiteral("/pelmora-annotations.json")),
        markdown ? QStringLiteral("Markdown (*.md)") : QStringLiteral("JSON (*.json)"));
    if (file.isEmpty())
        return;
    const QList<Annotation> all = m_store->annotations();
    const QList<Label> labels = m_store->labels();
    const BibleShape shape = shownShape();
    Async::onFinished(QtConcurrent::run([=] {
        const QByteArray bytes = markdown ? AnnotationJson::toMarkdown(all, shape).toUtf8()
                                          : AnnotationJson::toJson(all, labels, shape, QDateTime::currentDateTimeUtc());
        // A full disk lets a write look done (see the stack notes): flush
        // and check before the file takes the old one's place.
        QSaveFile out(file);
        // Each step runs only if the one before it held, so a short write or a failed flush never
        // reaches commit(). Until commit() QSaveFile writes to a temporary file; without it, that
        // file is dropped and an earlier export at the path stays as it was.
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush() && out.commit();
    }), this, [this, count = all.size()](bool ok) {
        Toast::show(ok ? text(StudyText::Exported).arg(count) : text(StudyText::ExportFailed));
    });
}

void ReaderStudy::importAnnotations()
{
    // Parsing needs the Bible's shape, which is read only after the store is opened, so both must
    // be there.
    if (!m_store || m_shape.isEmpty())
        return;
    const QString file = QFileDialog::getOpenFileName(m_page->window(), text(StudyText::ImportAnnotations),
                                                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                      QStringLiteral("JSON (*.json)"));
    if (file.isEmpty())
        return;
    const BibleShape shape = shownShape();
    const QString tooLarge = text(StudyText::FileTooLarge);
    const QString unreadable = text(StudyText::CannotRead);
    Async::onFinished(QtConcurrent::run([file, shape, tooLarge, unreadable] {
        if (QFileInfo(file).size() > AnnotationJson::kMaxFileBytes) {
            AnnotationJson::Parsed refused;
            refused.refused = true;
            refused.reason = tooLarge;
            return refused;
        }
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            AnnotationJson::Parsed refused;
            refused.refused = true;
            refused.reason = unreadable;
            return refused;
        }
        // The read is bounded as well: a file that grows after the size check brings in at most
        // one byte over the limit.
        return AnnotationJson::parse(in.read(AnnotationJson::kMaxFileBytes + 1), shape);
    }), this, [this](const AnnotationJson::Parsed &parsed) {
        // Merges against the store as it is now, not as it was when the file was picked, so marks
        // made while the worker ran are counted.
        const auto merge = AnnotationJson::merge(m_store->annotations(), m_store->labels(), parsed);
        m_store->apply(merge.changes);
        const QString summary = importSummary(parsed, merge);
        // The refusals built above carry no problems, so they end in a toast too; the box is for a
        // list worth reading.
        if (parsed.problems.isEmpty()) {
            Toast::show(summary);
            return;
        }
        QMessageBox box(QMessageBox::Information, text(StudyText::ImportAnnotations), summary, QMessageBox::Ok,
                        m_page->window());
        box.setTextFormat(Qt::PlainText);
        box.setDetailedText(parsed.problems.join(u'\n'));
        box.exec();
    });
}

QString ReaderStudy::importSummary(const AnnotationJson::Parsed &parsed, const AnnotationJson::Merge &merge) const
{
    // As AnnotationJson::summary words it, in the reader's script.
    if (parsed.refused)
        return text(StudyText::NotImported).arg(StudyTexts::messageInScript(parsed.reason, script()));
    QString summary = text(StudyText::ImportSummary).arg(merge.added).arg(merge.merged).arg(merge.unchanged);
    if (!parsed.problems.isEmpty())
        summary += text(StudyText::ImportSkipped).arg(parsed.problems.size());
    return summary;
}
