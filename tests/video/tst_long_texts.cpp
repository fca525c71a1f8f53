// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from the network that no screen can lay out whole: an intro of one
// word of hundreds of kilobytes, a notice of one long word, a title of a
// megabyte. What is kept is bounded, and a long word breaks where its line
// ends instead of making one line as wide as the word.

#include "app/service_notice_dialog.h"
#include "net/protocol/models.h"
#include "net/protocol/record_fields.h"
#include "video/intro_view.h"

#include <QAbstractTextDocumentLayout>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

class TestLongTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void introsAreBoundedAndWrapped_data()
    {
        QTest::addColumn<QString>("html");
        const QString word(300 * 1024, QLatin1Char('a'));
        QTest::newRow("one word") << word;
        QTest::newRow("one word in a paragraph") << QStringLiteral("<p><b>") + word + QStringLiteral("</b></p>");
        QTest::newRow("one word among others") << QStringLiteral("<p>intro ") + word + QStringLiteral(" end</p>");
        QTest::newRow("many short lines") << QStringLiteral("<p>第一行</p>").repeated(20000);
    }

    void introsAreBoundedAndWrapped()
    {
        QFETCH(QString, html);
        IntroView intro;
        intro.resize(320, 400);
        intro.setBody(html);
        QTextDocument *document = intro.document();
        const qsizetype shown = document->toPlainText().remove(QChar(0x200B)).size(); // without the break chances added
        QVERIFY2(shown <= IntroView::kMaxTextChars, QByteArray::number(shown).constData());
        // Laid out at the view's width, no line is wider than it.
        document->setTextWidth(300);
        static_cast<void>(document->documentLayout()->documentSize());
        QVERIFY2(document->idealWidth() <= 300 + 2 * document->documentMargin(), QByteArray::number(document->idealWidth()).constData());
    }

    void aNoticeOfOneLongWordWrapsInItsCard()
    {
        QWidget window;
        window.resize(600, 500);
        auto *notice = new ServiceNoticeDialog(QString(4000, QLatin1Char('x')), QString(), &window);
        QLabel *title = nullptr;
        for (QLabel *label : notice->findChildren<QLabel *>()) {
            if (label->text().startsWith(QLatin1String("xxxx")))
                title = label;
        }
        QVERIFY(title);
        QVERIFY2(title->minimumSizeHint().width() <= 270, QByteArray::number(title->minimumSizeHint().width()).constData());
        // Cut to what a card can hold in the window: its buttons stay on screen.
        QVERIFY2(title->heightForWidth(270) < 400, QByteArray::number(title->heightForWidth(270)).constData());
    }

    // Titles, names, summaries and addresses are cut where no screen could
    // show more; an HTML body keeps its own larger bound.
    void recordTextsAreBounded()
    {
        const QString huge(1024 * 1024 + 100, QLatin1Char('t'));
        const NewVideoListModel item = NewVideoListModel::fromJson(
                QJsonObject{{QStringLiteral("listId"), 1}, {QStringLiteral("title"), huge}, {QStringLiteral("summary"), huge}});
        QCOMPARE(item.title->size(), kMaxTextChars);
        QCOMPARE(item.summary->size(), kMaxTextChars);
        const SingleVideoDetailModel detail = SingleVideoDetailModel::fromJson(
                QJsonObject{{QStringLiteral("listId"), 1}, {QStringLiteral("body"), huge}});
        QCOMPARE(detail.body->size(), kMaxHtmlChars);
    }
};

QTEST_MAIN(TestLongTexts)
#include "tst_long_texts.moc"
