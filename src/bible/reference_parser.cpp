// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_parser.h"

#include "bible/reference_names.h"

#include <algorithm>

namespace {

// Names and typed text are compared in one form: compatibility-normalised
// (full-width digits, letters and colons become ASCII), lower case, without
// blanks of any kind.
QString normalised(const QString &text)
{
    // Compatibility folding comes before lower-casing, so a full-width Ａ ends as a. Every position
    // and length used later counts in this folded text, not in the text as typed.
    const QString folded = text.normalized(QString::NormalizationForm_KC).toLower();
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

bool isAsciiLetter(QChar c)
{
    // Lower case is enough because the text has been through normalised first.
    return c >= u'a' && c <= u'z';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of a Chinese digit, -1 for another character.
int chineseDigit(QChar c)
{
    // The place of a character in this string is its value, so the order must stay; indexOf
    // supplies the -1 for anything else.
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    if (c == u'零')
        return 0;
    if (c == u'两' || c == u'兩')
        return 2;
    return int(digits.indexOf(c));
}

// The factor a unit character stands for, or 0 for another character, so that the result also
// serves as a yes or no.
int chineseUnit(QChar c)
{
    switch (c.unicode()) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    default:
        return 0;
    }
}

bool isChineseNumeral(QChar c)
{
    return chineseDigit(c) >= 0 || chineseUnit(c) > 0;
}

// Numbers past this read as this: no chapter or verse comes near it.
constexpr int kHuge = 1000000;

// 二十三, 一百一十九, 十五, 一百零五, and digit by digit (一一九).
int chineseValue(const QString &run)
{
    // A run with a unit in it is summed by units, one without is read by decimal places: 一一九 goes
    // 1, 11, 119.
    bool hasUnit = false;
    for (const QChar c : run)
        hasUnit = hasUnit || chineseUnit(c) > 0;
    if (!hasUnit) {
        qint64 value = 0;
        for (const QChar c : run)
            value = std::min<qint64>(value * 10 + chineseDigit(c), kHuge);
        return int(value);
    }
    qint64 total = 0;
    int digit = -1;
    for (const QChar c : run) {
        if (const int unit = chineseUnit(c)) {
            // A unit with no digit before it counts once, so 十五 is 10 + 5. In 一百一十九 the total goes
            // 100, 110, and the 9 is added after the loop.
            total += qint64(digit < 0 ? 1 : digit) * unit;
            digit = -1;
        } else {
            digit = chineseDigit(c);
        }
        total = std::min<qint64>(total, kHuge);
    }
    // What is left is the ones digit. A run that ends in a unit leaves -1 here, which must not be
    // added. In 一百零五 the 零 is simply replaced by the 五, giving 105.
    if (digit > 0)
        total += digit;
    return int(std::min<qint64>(total, kHuge));
}

// One piece of the normalised text. The place and length are kept so that a problem found later
// can quote the text it came from.
struct Token
{
    enum Kind { BookName, Number, Colon, ChapterMark, VerseMark, Range, ListSeparator, Problem };
    Kind kind;
    int value = 0; // the book or the number
    int at = 0;
    int length = 0;
};

bool isRange(QChar c)
{
    return c == u'-' || c == u'–' || c == u'—' || c == u'~' || c == u'〜' || c == u'至' || c == u'到';
}

bool isListSeparator(QChar c)
{
    // Full-width commas and semicolons are already ASCII after normalising, so only 、 needs its
    // own entry.
    return c == u';' || c == u',' || c == u'、' || c == u'/';
}

struct Tokens
{
    QList<Token> list;
    ReferenceProblem problem;
};

// Cuts normalised text into tokens from left to right. The order of the rules decides what a
// character means, and each rule must move i forward or return. At the first unreadable part it
// stops with a problem, and the list then holds just the tokens before it.
Tokens tokenize(const QString &s, const BookIndex &books)
{
    Tokens out;
    const int n = int(s.size());
    int i = 0;
    auto fail = [&](ReferenceProblem::Kind kind, int at, int length) {
        out.problem.kind = kind;
        out.problem.text = s.mid(at, std::min(length, 16));
    };
    while (i < n) {
        const QChar c = s[i];
        // 第 carries no meaning of its own: 第三章 reads the same as 三章.
        if (c == u'第') {
            ++i;
            continue;
        }
        // A Latin name: letters, after a book number for 1 John and the
        // like.
        if (isAsciiLetter(c) || (isAsciiDigit(c) && i + 1 < n && isAsciiLetter(s[i + 1]))) {
            // Blanks are gone by now, so "1 John" arrives as 1john and is taken whole, digit
            // included. In john3 the name ends before the 3, which becomes a number of its own.
            int end = i + 1;
            while (end < n && isAsciiLetter(s[end]))
                ++end;
            const QString name = s.mid(i, end - i);
            QList<int> candidates;
            const int book = books.latinName(name, &candidates);
            if (book == 0) {
                // latinName fills the candidates just when several books fit, so an empty list
                // means the name is unknown.
                fail(candidates.isEmpty() ? ReferenceProblem::UnknownBook : ReferenceProblem::AmbiguousBook, i, end - i);
                out.problem.books = candidates;
                return out;
            }
            out.list.append({Token::BookName, book, i, end - i});
            i = end;
            continue;
        }
        if (isAsciiDigit(c)) {
            int end = i;
            qint64 value = 0;
            // The value is capped at each digit, so a very long run of digits cannot overflow and
            // still counts as one token.
            while (end < n && isAsciiDigit(s[end]))
                value = std::min<qint64>(value * 10 + (s[end++].unicode() - u'0'), kHuge);
            out.list.append({Token::Number, int(value), i, end - i});
            i = end;
            continue;
        }
        // Names are tried before numerals and marks, so a numeral inside a name, as in 约一, belongs
        // to the name. The index holds no empty names, so the length moves i on.
        if (const auto [book, length] = books.chineseNameAt(s, i); book > 0) {
            out.list.append({Token::BookName, book, i, length});
            i += length;
            continue;
        }
        if (isChineseNumeral(c)) {
            int end = i;
            while (end < n && isChineseNumeral(s[end]))
                ++end;
            out.list.append({Token::Number, chineseValue(s.mid(i, end - i)), i, end - i});
            i = end;
            continue;
        }
        Token::Kind kind = Token::Problem;
        // The dot counts as a colon, which lets John.3.16 and 3.16 read like 3:16.
        if (c == u':' || c == u'.')
            kind = Token::Colon;
        else if (c == u'章' || c == u'篇')
            kind = Token::ChapterMark;
        else if (c == u'节' || c == u'節')
            kind = Token::VerseMark;
        else if (isRange(c))
            kind = Token::Range;
        else if (isListSeparator(c))
            kind = Token::ListSeparator;
        if (kind == Token::Problem) {
            // A run of what no rule reads, as far as the next separator.
            int end = i + 1;
            while (end < n && !isListSeparator(s[end]) && !isAsciiDigit(s[end]))
                ++end;
            fail(ReferenceProblem::NotUnderstood, i, end - i);
            return out;
        }
        out.list.append({kind, 0, i, 1});
        ++i;
    }
    return out;
}

// Reads the tokens into passages, checking none; the first problem ends it.
class Reader
{
public:
    // Text and tokens are held by reference and must outlive the reader. The three numbers m_book,
    // m_lastChapter and m_lastVerse carry over from item to item, which is how "约3:16; 4:1" stays
    // in one book.
    Reader(const QString &text, const QList<Token> &tokens)
        : m_text(text)
        , m_tokens(tokens)
    {
    }

    ParsedReference read()
    {
        while (m_at < int(m_tokens.size()) && m_result.problem.kind == ReferenceProblem::None) {
            // Separators are skipped wherever an item could start, so doubled, leading and
            // trailing ones do no harm.
            if (is(Token::ListSeparator)) {
                ++m_at;
                continue;
            }
            readItem();
            // An item adds at most one passage, so reading stops as soon as the list is one over
            // the limit.
            if (m_result.passages.size() > ReferenceParser::kMaxPassages) {
                m_result.problem = {ReferenceProblem::TooMany, {}, 0, 0, ReferenceParser::kMaxPassages, {}};
                break;
            }
        }
        return m_result;
    }

private:
    bool is(Token::Kind kind, int ahead = 0) const
    {
        // Looking past the last token answers false, so callers can look ahead without checking
        // the end.
        const int i = m_at + ahead;
        return i < int(m_tokens.size()) && m_tokens[i].kind == kind;
    }

    bool take(Token::Kind kind)
    {
        if (!is(kind))
            return false;
        ++m_at;
        return true;
    }

    void notUnderstood(int from)
    {
        // Quotes the text from token "from" through the current token, or to the end of the text
        // when no token is left, cut to 16 characters.
        const int at = from < int(m_tokens.size()) ? m_tokens[from].at : int(m_text.size());
        int end = m_at < int(m_tokens.size()) ? m_tokens[m_at].at + m_tokens[m_at].length : int(m_text.size());
        end = std::max(end, at + 1);
        m_result.problem.kind = ReferenceProblem::NotUnderstood;
        m_result.problem.text = m_text.mid(at, std::min(end - at, 16));
    }

    // "c:v", "c章v节", or "c" (a chapter, or with a chapter mark); hadVerse
    // says whether a verse came.
    bool readPlace(int *chapter, int *verse)
    {
        *chapter = m_tokens[m_at++].value;
        // The caller must have seen a number at the current token, since it is read unchecked. The
        // mark is remembered because after 章 a verse may follow without a colon, as in 3章16节.
        const bool marked = take(Token::ChapterMark);
        *verse = 0;
        // A colon counts only with a number behind it. Otherwise it stays unread, and readItem
        // reports it as a leftover.
        if ((is(Token::Colon) && is(Token::Number, 1)) || (marked && is(Token::Number))) {
            take(Token::Colon);
            *verse = m_tokens[m_at++].value;
            take(Token::VerseMark);
            // The count of 0 is what makes problemText say that verses start at 1. The function
            // still returns true; readItem sees the problem before it stores the passage.
            if (*verse == 0) // verses count from 1
                m_result.problem = {ReferenceProblem::NoSuchVerse, {}, m_book, *chapter, 0, {}};
            return true;
        }
        return false;
    }

    void readItem()
    {
        const int start = m_at;
        bool bookGiven = false;
        if (is(Token::BookName)) {
            m_book = m_tokens[m_at++].value;
            bookGiven = true;
            // John.3.16
            if (is(Token::Colon) && is(Token::Number, 1))
                ++m_at;
        }
        // No item so far has named a book. A leading number gets its own answer, since "3:16" is
        // readable but for the missing book.
        if (m_book == 0) {
            if (is(Token::Number))
                m_result.problem.kind = ReferenceProblem::NoBookFirst;
            else
                notUnderstood(start);
            return;
        }
        // A book name alone stands for the whole of its chapter 1.
        Passage passage{m_book, 1, 0, 1, 0};
        if (is(Token::Number)) {
            int chapter = 0;
            int verse = 0;
            // This has to be looked up before readPlace, which consumes the mark.
            const bool markedChapter = is(Token::ChapterMark, 1);
            const bool hasVerse = readPlace(&chapter, &verse);
            // A lone number is a verse only if the item before ended in a verse. In "罗8:28, 30"
            // readPlace gives chapter 30, which is moved to 8:30; in "罗8, 9" the last verse is 0
            // and 9 stays a chapter. A book name or a chapter mark also keeps it a chapter.
            if (!hasVerse && !bookGiven && !markedChapter && m_lastVerse > 0) {
                // "罗8:28, 30": a verse of the chapter before.
                verse = chapter;
                chapter = m_lastChapter;
                take(Token::VerseMark);
                if (verse == 0)
                    m_result.problem = {ReferenceProblem::NoSuchVerse, {}, m_book, chapter, 0, {}};
            }
            // Without a range the passage ends where it starts; a verse of 0 at both ends means
            // the whole chapter.
            passage = {m_book, chapter, verse, chapter, verse};
            if (take(Token::Range)) {
                if (!is(Token::Number)) {
                    notUnderstood(start);
                    return;
                }
                int end = 0;
                int endVerse = 0;
                // An end with its own verse names its chapter too, as in 5:3-6:2. A lone end
                // number takes the level of the start: in 8:28-39 it is a verse, in 5-7 a chapter.
                if (readPlace(&end, &endVerse)) {
                    passage.endChapter = end;
                    passage.endVerse = endVerse;
                    // "太5-7:29" runs from 5:1.
                    if (passage.verse == 0)
                        passage.verse = 1;
                } else if (verse > 0) {
                    passage.endVerse = end;
                    if (end == 0)
                        m_result.problem = {ReferenceProblem::NoSuchVerse, {}, m_book, chapter, 0, {}};
                } else {
                    passage.endChapter = end;
                }
            }
        } else if (!bookGiven) {
            notUnderstood(start);
            return;
        }
        // An item may be followed by a separator, by another book name or by nothing, so two
        // references can stand side by side without a comma. Anything else makes the item
        // unreadable. In 约3:16:5 the second colon is left over, and stepping past it brings the 5
        // into the quote.
        if (m_at < int(m_tokens.size()) && !is(Token::ListSeparator) && !is(Token::BookName)) {
            ++m_at;
            notUnderstood(start);
            return;
        }
        if (m_result.problem.kind != ReferenceProblem::None)
            return;
        // The end of the passage is what a following lone number refers to: after 太5-7:29, a 3
        // means 7:3.
        m_lastChapter = passage.endChapter;
        m_lastVerse = passage.endVerse;
        m_result.passages.append(passage);
    }

    const QString &m_text;
    const QList<Token> &m_tokens;
    int m_at = 0;
    int m_book = 0;
    int m_lastChapter = 0;
    int m_lastVerse = 0;
    ParsedReference m_result;
};

// Tests a passage against the index, chapters before verses, and reports the first end that does
// not exist. A default-made problem, of kind None, means it passed.
ReferenceProblem check(const Passage &p, const BookIndex &books, const QString &text)
{
    const int chapters = books.chapterCount(p.book);
    for (const int chapter : {p.chapter, p.endChapter}) {
        if (chapter < 1 || chapter > chapters)
            return {ReferenceProblem::NoSuchChapter, {}, p.book, chapter, chapters, {}};
    }
    const std::pair<int, int> ends[] = {{p.chapter, p.verse}, {p.endChapter, p.endVerse}};
    for (const auto &[chapter, verse] : ends) {
        const int verses = books.verseCount(p.book, chapter);
        // A count of 0 means the index does not know the verses, so the verse is let through.
        if (verses > 0 && verse > verses)
            return {ReferenceProblem::NoSuchVerse, {}, p.book, chapter, verses, {}};
    }
    // Within one chapter the verses are compared only when both ends have one. 5:9-5:3 is refused
    // here. A passage keeps no text position, so the quote is the start of the whole input.
    const bool backwards = p.endChapter < p.chapter
        || (p.endChapter == p.chapter && p.verse > 0 && p.endVerse > 0 && p.endVerse < p.verse);
    if (backwards)
        return {ReferenceProblem::NotUnderstood, text.left(16), 0, 0, 0, {}};
    return {};
}

} // namespace

BookIndex::BookIndex(const QList<QList<Book>> &tables)
{
    if (tables.isEmpty())
        return;
    // The first table alone fixes the number of books and the names used in answers; the other
    // tables only add names to recognise. Row i must be the same book in each of them.
    for (const Book &book : tables.first()) {
        m_chapters.append(int(book.chapterNumber));
        m_fullNames.append(book.fullName);
        m_shortNames.append(book.shortName);
    }
    for (const QList<Book> &table : tables) {
        for (int i = 0; i < table.size() && i < m_chapters.size(); ++i) {
            for (const QString &name : {table[i].shortName, table[i].fullName}) {
                const QString key = normalised(name);
                if (key.isEmpty())
                    continue;
                auto &names = m_chinese[key.front()];
                // A name spelled alike in two tables is stored once per book. A name shared by two
                // books keeps both entries.
                if (std::find(names.cbegin(), names.cend(), std::pair(key, i + 1)) == names.cend())
                    names.append({key, i + 1});
            }
        }
    }
    // chineseNameAt takes the first name that fits, so the longest must come first or 约 would win
    // over 约翰福音. The stable sort keeps equal lengths in the order they were added.
    for (auto &names : m_chinese) {
        std::stable_sort(names.begin(), names.end(),
                         [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }
    const QList<ReferenceNames::LatinNames> &latin = ReferenceNames::books();
    for (int i = 0; i < latin.size() && i < m_chapters.size(); ++i) {
        const int book = i + 1;
        // The Latin forms are stored as they are, so they must already look like normalised text.
        // Inserting replaces: a form listed for two books would belong to the later one.
        m_latin.insert(latin[i].osis, book);
        m_latin.insert(latin[i].english, book);
        const QStringList abbreviations = QString(latin[i].abbreviations).split(u' ');
        for (const QString &abbreviation : abbreviations)
            m_latin.insert(abbreviation, book);
        m_latin.insert(latin[i].pinyinInitials, book);
        // Only the English name and the pinyin initials can be matched by their beginning; codes
        // and abbreviations must be typed in full.
        m_english.append({latin[i].english, book});
        m_pinyin.append({latin[i].pinyinInitials, book});
    }
}

int BookIndex::chapterCount(int book) const
{
    return book >= 1 && book <= m_chapters.size() ? m_chapters[book - 1] : 0;
}

int BookIndex::verseCount(int book, int chapter) const
{
    if (book < 1 || book > m_verses.size())
        return 0;
    const QList<int> &chapters = m_verses[book - 1];
    return chapter >= 1 && chapter <= chapters.size() ? chapters[chapter - 1] : 0;
}

QString BookIndex::fullName(int book) const
{
    // A book outside the list, such as 0, gives an empty name.
    return m_fullNames.value(book - 1);
}

QString BookIndex::shortName(int book) const
{
    return m_shortNames.value(book - 1);
}

std::pair<int, int> BookIndex::chineseNameAt(const QString &text, int at) const
{
    // The place must lie inside the text, as the character there is read unchecked.
    const auto found = m_chinese.constFind(text[at]);
    if (found == m_chinese.cend())
        return {0, 0};
    const QStringView rest = QStringView(text).mid(at);
    for (const auto &[name, book] : *found) {
        if (!rest.startsWith(name))
            continue;
        // 约二十 is John 20, not 3 John 10: a short name that ends in a
        // numeral gives way when more numerals or 章 follow.
        const int after = at + int(name.size());
        // With 约二十, the name 约二 is passed over because 十 follows, and the shorter 约 leaves 二十 to
        // be read as 20. In 约二3 an ASCII digit follows, so 约二 stands.
        if (name.size() > 1 && isChineseNumeral(name.back()) && after < text.size()
            && (isChineseNumeral(text[after]) || text[after] == u'章' || text[after] == u'篇'))
            continue;
        return {book, int(name.size())};
    }
    return {0, 0};
}

int BookIndex::latinName(const QString &name, QList<int> *candidates) const
{
    // A whole form wins outright, even when it is also the beginning of other names.
    if (const auto found = m_latin.constFind(name); found != m_latin.cend())
        return *found;
    // A beginning of one English name ("revel", "deuter"), then of one
    // book's pinyin initials ("cs" for 创世记).
    const std::pair<const QList<std::pair<QString, int>> *, int> lists[] = {{&m_english, 3}, {&m_pinyin, 2}};
    for (const auto &[list, shortest] : lists) {
        // Very short beginnings would fit too many books, so English needs three letters and
        // pinyin two.
        if (name.size() < shortest)
            continue;
        QList<int> books;
        for (const auto &[full, book] : *list) {
            if (full.startsWith(name) && !books.contains(book))
                books.append(book);
        }
        if (books.size() == 1)
            return books.first();
        // Several English matches end the search, and the pinyin list is not tried. The list is
        // written only here, so the caller has to pass it in empty.
        if (!books.isEmpty()) {
            *candidates = books;
            return 0;
        }
    }
    return 0;
}

namespace ReferenceParser {

// Works in four steps: normalise, cut into tokens, read passages, check them against the index.
// The first problem stops it, and the result then holds no passages, not even those that read
// well.
ParsedReference parse(const QString &text, const BookIndex &books)
{
    ParsedReference result;
    const QString s = normalised(text);
    if (s.isEmpty()) {
        result.problem.kind = ReferenceProblem::Empty;
        return result;
    }
    const Tokens tokens = tokenize(s, books);
    if (tokens.problem.kind != ReferenceProblem::None) {
        result.problem = tokens.problem;
        return result;
    }
    result = Reader(s, tokens.list).read();
    if (result.problem.kind != ReferenceProblem::None) {
        result.passages.clear();
        return result;
    }
    // Text made of nothing but separators or 第 has tokens or none, yet no passage and no problem,
    // so it is refused here.
    if (result.passages.isEmpty()) {
        result.problem = {ReferenceProblem::NotUnderstood, s.left(16), 0, 0, 0, {}};
        return result;
    }
    for (const Passage &passage : std::as_const(result.passages)) {
        result.problem = check(passage, books, s);
        if (result.problem.kind != ReferenceProblem::None) {
            // Clearing the list invalidates the loop over it, so the break must follow at once.
            result.passages.clear();
            break;
        }
    }
    return result;
}

QString describe(const Passage &p, const BookIndex &books)
{
    QString text = books.fullName(p.book) + u' ' + QString::number(p.chapter);
    if (p.verse > 0)
        text += u':' + QString::number(p.verse);
    // The end is written only as far as it differs from the start: 5:1–7:29 across chapters,
    // 8:28–39 within one, and nothing for a single verse or chapter.
    if (p.endChapter != p.chapter) {
        text += u'–' + QString::number(p.endChapter);
        if (p.endVerse > 0)
            text += u':' + QString::number(p.endVerse);
    } else if (p.endVerse != p.verse && p.endVerse > 0) {
        text += u'–' + QString::number(p.endVerse);
    }
    return text;
}

QString describe(const QList<Passage> &passages, const BookIndex &books)
{
    QStringList parts;
    for (const Passage &passage : passages)
        parts.append(describe(passage, books));
    return parts.join(u'；');
}

QString problemText(const ReferenceProblem &problem, const BookIndex &books, Script script)
{
    const bool hant = script == Script::Traditional;
    const QString book = books.fullName(problem.book);
    switch (problem.kind) {
    case ReferenceProblem::None:
        return {};
    case ReferenceProblem::Empty:
        return hant ? QStringLiteral("請輸入出處，例如 約3:16") : QStringLiteral("请输入出处，例如 约3:16");
    case ReferenceProblem::NotUnderstood:
        return (hant ? QStringLiteral("看不懂「%1」：請寫成 約3:16 這樣") : QStringLiteral("看不懂“%1”：请写成 约3:16 这样"))
            .arg(problem.text);
    case ReferenceProblem::NoBookFirst:
        return hant ? QStringLiteral("請先寫書卷名，例如 約3:16") : QStringLiteral("请先写书卷名，例如 约3:16");
    case ReferenceProblem::UnknownBook:
        return (hant ? QStringLiteral("沒有這卷書：%1") : QStringLiteral("没有这卷书：%1")).arg(problem.text);
    case ReferenceProblem::AmbiguousBook: {
        QStringList names;
        // At most four of the possible books are named, which keeps the answer to one line.
        for (const int candidate : problem.books.mid(0, 4))
            names.append(books.fullName(candidate));
        return (hant ? QStringLiteral("「%1」可指%2") : QStringLiteral("“%1”可指%2"))
            .arg(problem.text, names.join(hant ? QStringLiteral("、") : QStringLiteral("、")));
    }
    case ReferenceProblem::NoSuchChapter:
        return (hant ? QStringLiteral("沒有這一章：%1只有 %2 章") : QStringLiteral("没有这一章：%1只有 %2 章"))
            .arg(book)
            .arg(problem.count);
    case ReferenceProblem::NoSuchVerse:
        // A count above 0 is the number of verses in the chapter; 0 comes from the reader, when
        // verse 0 was typed.
        if (problem.count <= 0)
            return hant ? QStringLiteral("沒有這一節：節從 1 數起") : QStringLiteral("没有这一节：节从 1 数起");
        return (hant ? QStringLiteral("沒有這一節：%1 %2 章只有 %3 節") : QStringLiteral("没有这一节：%1 %2 章只有 %3 节"))
            .arg(book)
            .arg(problem.chapter)
            .arg(problem.count);
    case ReferenceProblem::TooMany:
        return (hant ? QStringLiteral("一次最多 %1 處") : QStringLiteral("一次最多 %1 处")).arg(problem.count);
    }
    return {};
}

} // namespace ReferenceParser
