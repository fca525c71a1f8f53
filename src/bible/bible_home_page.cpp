#include "bible_home_page.h"

#include "app/app_bar.h"
#include "app/progress_indicators.h"
#include "bible/bible_home_page_state.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QStackedWidget>

BibleHomePage::BibleHomePage(const QString &title, QWidget *parent)
    : Page(parent)
    , m_title(title)
    , m_state(new BibleHomePageState(this))
    , m_bodyStack(new QStackedWidget)
    , m_text(new QPlainTextEdit)
{
    appBar()->setTitle(title);

    auto *loading = new QWidget;
    auto *loadingLayout = new QGridLayout(loading);
    loadingLayout->addWidget(new ActivityIndicator(loading, 10), 0, 0, Qt::AlignCenter);
    m_bodyStack->addWidget(loading);
    m_text->setReadOnly(true);
    m_bodyStack->addWidget(m_text);
    setBody(m_bodyStack);

    connect(m_state, &BibleHomePageState::changed, this, &BibleHomePage::rebuild);
    m_state->start();
}

BibleHomePage::~BibleHomePage() = default;

void BibleHomePage::rebuild()
{
    if (m_state->bookList.isEmpty()) {
        m_bodyStack->setCurrentIndex(0);
        return;
    }
    QStringList lines;
    for (const auto &book : m_state->bookList)
        lines.append(book.value(QStringLiteral("ShortName")).toString() + QLatin1Char(' ')
                     + book.value(QStringLiteral("FullName")).toString());
    for (const auto &verse : m_state->verseList)
        lines.append(verse.value(QStringLiteral("VerseSN")).toString() + QLatin1Char(' ')
                     + verse.value(QStringLiteral("Lection")).toString());
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
    m_bodyStack->setCurrentIndex(1);
}
