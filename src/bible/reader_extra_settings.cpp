// SPDX-License-Identifier: GPL-3.0-or-later
#include "bible/reader_extra_settings.h"

#include "bible/ui_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>
#include <cstdlib>

namespace {

// Lays out the reader's extra settings as a grid of labelled boxes, fills them through the setters
// and reads them back through the getters, so the widgets themselves hold the working values. The
// combo boxes carry their value as item data, except the parallel one, whose choices lie in
// m_choices at the same index as their rows. The constructor calls the setters with defaults,
// after the fixed rows exist, so that each box has a selection from the start. The only links
// between rows are two handlers that enable or disable the boxes depending on another row.
constexpr double kRates[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};

QLabel *rowLabel(UiText text, Script script)
{
    auto *label = new QLabel(UiTexts::text(text, script));
    label->setObjectName(QStringLiteral("settingsLabel"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

ReaderExtraSettings::ReaderExtraSettings(Script script, QWidget *parent)
    : QWidget(parent)
    , m_script(script)
    , m_parallel(new QComboBox)
    , m_parallelSize(new QComboBox)
    , m_rate(new QComboBox)
    , m_voice(new QComboBox)
    , m_chapterEnd(new QComboBox)
    , m_minutes(new QSpinBox)
    , m_notes(new QCheckBox(UiTexts::text(UiText::ReadNotes, script)))
    , m_second(new QCheckBox(UiTexts::text(UiText::ReadSecond, script)))
{
    // The boxes are created without a parent; adding them to this widget's layout makes the widget
    // their parent and owner.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    grid->addWidget(rowLabel(UiText::ParallelLabel, script), 0, 0);
    m_parallel->setAccessibleName(UiTexts::text(UiText::ParallelLabel, script));
    grid->addWidget(m_parallel, 0, 1);
    for (int step = ParallelColumn::kMinimumSizeStep; step <= ParallelColumn::kMaximumSizeStep; ++step) {
        // "字号 −1", "字号同正文", "字号 +1"
        const QString label = step == 0 ? UiTexts::text(UiText::ParallelSizeSame, script)
                                        : UiTexts::text(UiText::ParallelSize, script) + QLatin1Char(' ')
                                              + (step < 0 ? QStringLiteral("−") : QStringLiteral("+"))
                                              + QString::number(std::abs(step));
        // The signed step travels as item data, which is what setParallelSizeStep searches; the
        // label writes the sign itself and needs only the absolute number.
        m_parallelSize->addItem(label, step);
    }
    m_parallelSize->setAccessibleName(UiTexts::text(UiText::ParallelSizeName, script));
    grid->addWidget(m_parallelSize, 0, 2);
    // The second text's size and its reading aloud are offered while there
    // is a second text.
    connect(m_parallel, &QComboBox::currentIndexChanged, this, [this] {
        // Disabling keeps the chosen size and the tick, so parallelSizeStep and readingSettings go
        // on reporting them while no second text is chosen.
        m_parallelSize->setEnabled(!parallelChoice().isNone());
        m_second->setEnabled(!parallelChoice().isNone());
    });
    // Comes after the connect above, so that selecting the none row here also disables the two
    // dependent boxes.
    setParallelOptions({}, {});
    setParallelSizeStep(0);

    grid->addWidget(rowLabel(UiText::ReadAloudRate, script), 1, 0);
    // Format 'g' drops trailing zeros, so 1.0 shows as 1× while 1.25 keeps its digits; the exact
    // double is the item's data.
    for (const double rate : kRates)
        m_rate->addItem(QString::number(rate, 'g', 3) + QStringLiteral("×"), rate);
    m_rate->setAccessibleName(UiTexts::text(UiText::ReadAloudRate, script));
    grid->addWidget(m_rate, 1, 1);
    m_voice->setAccessibleName(UiTexts::text(UiText::ReadAloudVoice, script));
    grid->addWidget(m_voice, 1, 2);

    grid->addWidget(rowLabel(UiText::ChapterEndLabel, script), 2, 0);
    m_chapterEnd->addItem(UiTexts::text(UiText::ChapterEndStop, script), int(ReadAloud::ChapterEnd::Stop));
    m_chapterEnd->addItem(UiTexts::text(UiText::ChapterEndGoOn, script), int(ReadAloud::ChapterEnd::GoOn));
    m_chapterEnd->addItem(UiTexts::text(UiText::ChapterEndSleep, script), int(ReadAloud::ChapterEnd::SleepTimer));
    m_chapterEnd->setAccessibleName(UiTexts::text(UiText::ChapterEndLabel, script));
    grid->addWidget(m_chapterEnd, 2, 1);
    m_minutes->setRange(1, 240);
    m_minutes->setSuffix(UiTexts::text(UiText::Minutes, script));
    m_minutes->setAccessibleName(UiTexts::text(UiText::ChapterEndSleep, script));
    grid->addWidget(m_minutes, 2, 2);
    // The rows are already in the box when this is connected, so their adding does not reach the
    // handler; setReadingSettings sets the first state.
    connect(m_chapterEnd, &QComboBox::currentIndexChanged, this, [this] {
        m_minutes->setEnabled(ReadAloud::ChapterEnd(m_chapterEnd->currentData().toInt()) == ReadAloud::ChapterEnd::SleepTimer);
    });

    grid->addWidget(m_notes, 3, 0, 1, 3, Qt::AlignHCenter);
    grid->addWidget(m_second, 4, 0, 1, 3, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Long descriptions ("World English Bible with Deuterocanon") are cut in
    // the closed box, not allowed to widen the card; the list shows them whole.
    for (QComboBox *box : {m_parallel, m_parallelSize, m_rate, m_voice, m_chapterEnd}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(4);
        box->setCursor(Qt::PointingHandCursor);
    }
    // Needs the rate and chapter-end rows above, since it selects among them and adds none; it
    // does fill the voice box.
    setReadingSettings({}, {});
}

void ReaderExtraSettings::setParallelOptions(const QList<ParallelOption> &options, const ParallelChoice &current)
{
    // Clearing moves the index to -1, which parallelChoice answers with a default choice, so the
    // handler never looks up a row of the old list.
    m_parallel->clear();
    m_choices.clear();
    QList<ParallelOption> all = options;
    // Only the first option is tested for none, so a caller that brings its own none row must put
    // it first.
    if (all.isEmpty() || !all.first().choice.isNone())
        all.prepend({UiTexts::text(UiText::ParallelNone, m_script), {}});
    bool found = false;
    for (const ParallelOption &option : all)
        found = found || option.choice == current;
    // A current choice missing from the options gets a row labelled with its module name, so
    // parallelChoice still returns it instead of the none row.
    if (!found)
        all.append({current.module, current});
    for (const ParallelOption &option : all) {
        m_parallel->addItem(option.label);
        // Appended before setCurrentIndex, because the handler that this fires looks the new index
        // up in m_choices. If two options equal the current choice, the later one ends up
        // selected.
        m_choices.append(option.choice);
        if (option.choice == current)
            m_parallel->setCurrentIndex(m_parallel->count() - 1);
    }
}

ParallelChoice ReaderExtraSettings::parallelChoice() const
{
    // The upper bound matters while the list is being filled: the first addItem selects row 0
    // before its choice is in m_choices, and the default choice stands in.
    const int index = m_parallel->currentIndex();
    return index >= 0 && index < m_choices.size() ? m_choices.at(index) : ParallelChoice();
}

void ReaderExtraSettings::setParallelSizeStep(int step)
{
    // An unknown step makes findData return -1 and so selects the first row, which is
    // kMinimumSizeStep and not the same-size row.
    m_parallelSize->setCurrentIndex(qMax(0, m_parallelSize->findData(step)));
}

int ReaderExtraSettings::parallelSizeStep() const
{
    return m_parallelSize->currentData().toInt();
}

void ReaderExtraSettings::setReadingSettings(const ReadAloud::Settings &settings, const QStringList &voices)
{
    // Picks the offered rate closest to the setting: 1.1 becomes 1.0 and 3.0 becomes 2.0. The
    // strict comparison keeps the earlier row on a tie, so 1.125 becomes 1.0.
    int nearest = 0;
    for (int i = 0; i < m_rate->count(); ++i) {
        if (std::abs(m_rate->itemData(i).toDouble() - settings.rate) < std::abs(m_rate->itemData(nearest).toDouble() - settings.rate))
            nearest = i;
    }
    m_rate->setCurrentIndex(nearest);
    m_voice->clear();
    m_voice->addItem(UiTexts::text(UiText::VoiceDefault, m_script), QString());
    for (const QString &voice : voices)
        m_voice->addItem(voice, voice);
    // A saved voice that is not in the list is added, so that applying the card does not silently
    // replace it with the default.
    if (!settings.voice.isEmpty() && m_voice->findData(settings.voice) < 0)
        m_voice->addItem(settings.voice, settings.voice);
    m_voice->setCurrentIndex(qMax(0, m_voice->findData(settings.voice)));
    m_chapterEnd->setCurrentIndex(qMax(0, m_chapterEnd->findData(int(settings.chapterEnd))));
    // The spin box clamps to its range of 1 to 240, so a setting of 0 is read back as 1 and 300 as
    // 240.
    m_minutes->setValue(settings.sleepMinutes);
    // Set directly too, since currentIndexChanged stays silent when the wanted row is already the
    // current one.
    m_minutes->setEnabled(settings.chapterEnd == ReadAloud::ChapterEnd::SleepTimer);
    m_notes->setChecked(settings.readNotes);
    m_second->setChecked(settings.readSecond);
}

// The rate returned is one of kRates, so a setting between two steps does not survive a round trip
// through the box.
ReadAloud::Settings ReaderExtraSettings::readingSettings() const
{
    ReadAloud::Settings settings;
    settings.rate = m_rate->currentData().toDouble();
    settings.voice = m_voice->currentData().toString();
    settings.chapterEnd = ReadAloud::ChapterEnd(m_chapterEnd->currentData().toInt());
    settings.sleepMinutes = m_minutes->value();
    settings.readNotes = m_notes->isChecked();
    settings.readSecond = m_second->isChecked();
    return settings;
}
