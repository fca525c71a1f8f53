#include "home_page.h"

#include "bible/bible_home_page.h"

#include <QVBoxLayout>

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
    , m_reader(new BibleHomePage(QStringLiteral("圣经和合本"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_reader);
}
