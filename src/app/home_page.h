#pragma once

#include <QWidget>

class BibleHomePage;

// The first and bottom page: its whole body is the reader.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(QWidget *parent = nullptr);

    BibleHomePage *reader() const { return m_reader; }

private:
    BibleHomePage *m_reader;
};
