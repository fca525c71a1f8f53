#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The service notice: an alert over the dimmed window whose title is the
// notice text, with "取消" and "查看详情" side by side. It stays until one of
// them is pressed; Escape counts as "取消".
class ServiceNoticeDialog : public QWidget
{
    Q_OBJECT

public:
    // address: what "查看详情" opens (may be empty: then it opens nothing).
    ServiceNoticeDialog(const QString &title, const QString &address, QWidget *window);

    QString title() const;
    QString address() const { return m_address; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *detailsButton() const { return m_details; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void placeCard();

    QString m_address;
    QWidget *m_card;
    QLabel *m_title;
    QPushButton *m_cancel;
    QPushButton *m_details;
};
