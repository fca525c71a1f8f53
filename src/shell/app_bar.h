// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A title bar: leading control, title (text or a widget of the page's own)
// and actions on the right. The back button is shown by the page stack for
// pushed pages.
class AppBar : public QWidget
{
    Q_OBJECT

public:
    explicit AppBar(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setTitleWidget(QWidget *widget);

    void setLeading(QWidget *widget);
    void addAction(QWidget *widget);
    // An icon button in the bar's foreground colour.
    QToolButton *addIconAction(char16_t glyph, const QString &toolTip);
    QToolButton *makeIconButton(char16_t glyph, const QString &toolTip);
    void addSpacing(int width);

    // Colours of the page's own, in place of the theme's bar colours.
    void setColors(const QColor &background, const QColor &foreground);
    QColor foreground() const { return m_foreground; }

    // Shows a back arrow in the leading place that emits backClicked().
    void setBackVisible(bool visible);
    QToolButton *backButton() const { return m_back; }

Q_SIGNALS:
    void backClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors(const QColor &background, const QColor &foreground);
    QHBoxLayout *m_layout = nullptr;
    QWidget *m_leadingSlot = nullptr;
    QHBoxLayout *m_leadingLayout = nullptr;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_titleWidget = nullptr;
    QHBoxLayout *m_actions = nullptr;
    QColor m_background;
    QColor m_foreground;
    bool m_themed = true;
};
