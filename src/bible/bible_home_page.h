// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/page.h"
#include "bible/reader_settings_dialog.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class BibleHomePageState;
class GoToBar;
class NameCard;
class QMenu;
class QVBoxLayout;
struct Passage;
class QShortcut;
class ReaderStudy;
class QStackedWidget;
class QToolButton;
class ReaderBody;
class ParallelColumn;
class ReaderReadAloud;
class SearchDrawer;

// The reader screen: toolbar (video, title, search, settings), the body with
// the book columns, chapter grid and verses, the search drawer and the
// settings dialog. Owns its state object; its parts follow the state's
// signals, and it turns the state's failures into toasts.
class BibleHomePage : public Page
{
    Q_OBJECT

public:
    explicit BibleHomePage(const QString &title, QWidget *parent = nullptr);
    ~BibleHomePage() override;

    // Starts the reader's start sequence (names, preferences, database). Once.
    void start();

    BibleHomePageState *state() const { return m_state; }
    // Bookmarks, highlights, notes and reading plans on this screen.
    ReaderStudy *study() const { return m_study; }
    // Opens the reader's own data (the user store); after the first frame.
    void openUserData(const QString &path = QString());
    QString title() const { return m_title; }
    ReaderBody *readerBody() const { return m_body; }
    // Made on first use (opening the search makes it).
    SearchDrawer *searchDrawer();
    QToolButton *videoButton() const { return m_videoButton; }
    QToolButton *searchButton() const { return m_searchButton; }
    QToolButton *goToButton() const { return m_goToButton; }
    QToolButton *backButton() const { return m_backButton; }
    QToolButton *forwardButton() const { return m_forwardButton; }
    // The places behind, nearest first (a long press or right-click on back).
    QMenu *backList() const { return m_backList; }
    // Made on first use (Ctrl+L, Ctrl+G or the toolbar's button).
    GoToBar *goToBar();
    QToolButton *settingsButton() const { return m_settingsButton; }
    QToolButton *upgradeButton() const { return m_upgradeButton; }
    QToolButton *readAloudButton() const { return m_readAloudButton; }
    ReaderReadAloud *readAloud() const { return m_readAloud; }
    ParallelColumn *parallelColumn() const { return m_parallel; }
    // The upgrade icon shows where the application menu is not in a native
    // menu bar, so that every desktop has the update check.
    void setUpgradeVisible(bool visible);
    ReaderSettingsDialog *settingsDialog() const { return m_settings; }
    bool isLoading() const;

    // The reader's actions, as the controls run them.
    void selectBook(int entry);
    void selectChapter(int chapter);
    void previousChapter();
    void nextChapter();
    // The toolbar title as shown: the title in the reader's script.
    QString shownTitle() const;
    void clickVerse(const QString &reference);
    void openSearch();
    // The go-to field, focused.
    void openGoTo();
    // The card of a proper name, beside the text.
    void openNameCard(const QString &name);
    // Made on first use.
    NameCard *nameCard();
    // A verse's menu: "关于「亚伯拉罕」" for the name under the pointer, or
    // for each name of the verse.
    void addNameActions(QMenu *menu, int row, const QPoint &globalPos);
    // The tooltip over an underlined name.
    QString nameToolTip(const QString &name, int kind);
    // Back (positive) or forward (negative) in the history of places.
    void stepHistory(int by);
    void openSettings();
    void openVideoHome();
    // The reader's key commands, as their keys run them.
    void copySelection();
    void selectWholeChapter();
    void findWithKeyboard();
    void stepFontSize(double size);
    // The 朗读 button and Ctrl+R: reads the shown chapter aloud from the
    // selected verse (or the first on the screen), or pauses and resumes.
    void toggleReadAloud();

Q_SIGNALS:
    void upgradeRequested();
    // The video button: the application opens the catalogue screen.
    void videoHomeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Once the book list is there: the body in place of the loading indicator.
    void showBody();
    QCoro::Task<> applyScript(Script script);
    // The window's texts in the state's script.
    void showScript();
    void writeToClipboard(const QString &copy);
    QCoro::Task<> writeWithParallel(quint64 generation, QString verses);
    // Keeps the shown chapter and the verse at the top of the list for the next start.
    void rememberPosition();
    // After a chapter shows: the start's verse to the top, and a new chapter kept.
    void followShownChapter();
    // After "下一章": the verse list to its top, and the place it ends at kept.
    void scrollNextChapterToTop();
    // The passage gone to, once its chapter shows: its first verse at the
    // top, its verses marked.
    void showPassage(const Passage &passage, bool marked);
    void showHistory();
    void fillBackList();
    // The button's look and the keys while reading, paused or stopped.
    void showReadAloudState();
    // The parallel column of the shown chapter: asked for, or shown.
    void loadParallel();
    void showParallel();
    // The settings card's options for the parallel column, once the
    // installed Bibles are listed.
    void fillParallelOptions(ReaderSettingsDialog *dialog);

    QString m_title;
    // Copies asked for; the last one wins.
    quint64 m_copyGeneration = 0;
    BibleHomePageState *m_state;
    QStackedWidget *m_bodyStack;
    QVBoxLayout *m_bodyColumn;
    GoToBar *m_goToBar = nullptr;
    NameCard *m_nameCard = nullptr;
    QToolButton *m_goToButton;
    QToolButton *m_backButton;
    QToolButton *m_forwardButton;
    QMenu *m_backList;
    ReaderBody *m_body;
    SearchDrawer *m_drawer;
    QPointer<ReaderSettingsDialog> m_settings;
    QToolButton *m_videoButton;
    QToolButton *m_searchButton;
    QToolButton *m_settingsButton;
    QToolButton *m_upgradeButton;
    QToolButton *m_readAloudButton;
    ReaderReadAloud *m_readAloud;
    ParallelColumn *m_parallel;
    // Space and Escape while reading aloud.
    QShortcut *m_pauseKey;
    QShortcut *m_stopKey;
    QPointer<QWidget> m_watchedWindow;
    ReaderStudy *m_study;
    qint64 m_keptVolume = 0;
    qint64 m_keptChapter = 0;
};
