// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue_content.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QTimeZone>

namespace seed {
namespace {

// Builds the whole sample catalogue as one JSON object from fixed texts and the media files it is
// given. The items come from three sources: a large category of numbered sermons, a table of small
// categories, and a set of items with something missing or broken. They all pass through makeItem,
// which derives ids, dates, counters and optional fields by arithmetic on the category and item
// number. Nothing is random or read from the clock, so the same media give the same catalogue.
constexpr int kAudioType = 3;
constexpr int kVideoType = 1;
// Items of this type get the same video files as kVideoType, because the choice of media tests
// only for audio.
constexpr int kLiveVideoType = 2;

const QString kCopyright = QStringLiteral("© 2024 Pelmora 示例内容，仅供测试使用");
const QStringList kSpeakers = {
    QStringLiteral("王约翰牧师"), QStringLiteral("李恩慈传道"),
    QStringLiteral("陈以琳牧师"), QStringLiteral("张保罗长老"),
};

// What distinguishes one item from another; the rest is derived.
struct ItemText {
    QString title;
    QString summary;
    QString deputy;
    // Has no field of its own in the item; it shows up in the HTML body.
    QString scripture;
    QString tags;
};

// Items of one category lie a week apart, and the category number shifts them by days. Item 1203
// is 12 days and 3 weeks after the base, so 33 days, which is 9 February 2024.
qint64 createTimeOf(int listId)
{
    // Fixed dates keep a seeded catalogue the same on every machine.
    static const qint64 base =
            QDateTime(QDate(2024, 1, 7), QTime(10, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
    // The 64-bit type matters for the products below: item 75 of a category is 525 days, about 45
    // billion milliseconds, far past the range of a 32-bit int.
    constexpr qint64 day = 24 * 3600 * 1000;
    return base + (listId / 100) * day + (listId % 100) * 7 * day;
}

// Minutes and seconds are padded to two digits, so 20 gives 00:20 and 75 gives 01:15. There is no
// hour part: 3600 gives 60:00.
QString lengthText(int seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The item's own texts are escaped so that a character such as < or & can't break the markup; the
// speaker comes from the fixed list above. Passing all the values to one arg call fills the places
// in a single pass, so a % sign inside a title is not taken for another placeholder. The listId
// fills both places marked %6.
QString htmlBody(int listId, const ItemText &text, const QString &speaker, int seconds)
{
    return QStringLiteral(
                   "<p><b>%1</b></p>"
                   "<p>%2</p>"
                   "<ul><li>经文：%3</li><li>讲员：%4</li><li>时长：%5</li></ul>"
                   "<p>延伸阅读请访问<a href=\"https://www.example.org/pelmora/items/%6\">示例网站</a>。</p>"
                   "<p><img src=\"http://images.example.org/pelmora/%6.jpg\" alt=\"远程图片\"/></p>")
            .arg(text.title.toHtmlEscaped(), text.summary.toHtmlEscaped(),
                 text.scripture.toHtmlEscaped(), speaker, lengthText(seconds),
                 QString::number(listId));
}

// The ids append one digit to the listId, so item 2102 has the questions 21021 and 21022. That
// keeps them distinct between items as long as an item has fewer than ten questions.
QJsonArray questionsFor(int listId, const QString &title)
{
    // The first question is dated an hour after the item itself, the second a day after the first.
    const qint64 asked = createTimeOf(listId) + 3600 * 1000;
    return QJsonArray{
        QJsonObject{
            {QStringLiteral("id"), listId * 10 + 1},
            {QStringLiteral("vid"), QString::number(listId)},
            {QStringLiteral("title"), QStringLiteral("关于《%1》的提问").arg(title)},
            {QStringLiteral("body"), QStringLiteral("这段信息里提到的经文应当怎样在生活中实践？")},
            {QStringLiteral("answered"), QStringLiteral("可以从每天的读经与祷告开始，把所学的带进家庭与工作。")},
            {QStringLiteral("createTime"), asked},
        },
        QJsonObject{
            {QStringLiteral("id"), listId * 10 + 2},
            {QStringLiteral("vid"), QString::number(listId)},
            {QStringLiteral("title"), QStringLiteral("可以推荐相关的书籍吗？")},
            {QStringLiteral("body"), QStringLiteral("想在小组里继续查考这个主题。")},
            {QStringLiteral("answered"), QStringLiteral("建议先通读相关经卷，再参考教会图书室的注释书。")},
            {QStringLiteral("createTime"), asked + 86400 * 1000},
        },
    };
}

// One item with its list and detail fields. The pattern of n varies what is
// optional: a third of the items carry "qas": [], a third no "qas" at all.
QJsonObject makeItem(int aid, int bid, int n, int type, const MediaFile &media, const ItemText &text)
{
    // n has to stay between 1 and 99. With bid 11, n = 101 would give 1201, the id of the first
    // item of category 12.
    const int listId = bid * 100 + n;
    // The integer division keeps a speaker for three consecutive ids: 2103 to 2105 all give 701,
    // and 701 % 4 picks the second name.
    const QString speaker = kSpeakers[(listId / 3) % kSpeakers.size()];
    // The varied fields follow from n and listId. Item 2105 (n = 5) has recommend 1, star 3 + 2 =
    // 5, count 100 + 77885 % 900 = 585 and readCount 50 + 27365 % 500 = 415.
    QJsonObject item{
        {QStringLiteral("listId"), listId},
        {QStringLiteral("aid"), aid},
        {QStringLiteral("bid"), bid},
        {QStringLiteral("recommend"), n % 4 == 1 ? 1 : 0},
        {QStringLiteral("title"), text.title},
        {QStringLiteral("summary"), text.summary},
        {QStringLiteral("type"), type},
        {QStringLiteral("img"), QStringLiteral("covers/%1.png").arg(listId)},
        {QStringLiteral("tags"), text.tags},
        {QStringLiteral("star"), 3 + n % 3},
        {QStringLiteral("count"), 100 + (listId * 37) % 900},
        {QStringLiteral("len"), lengthText(media.seconds)},
        {QStringLiteral("lenss"), media.seconds},
        {QStringLiteral("cid"), QStringLiteral("c%1").arg(bid)},
        {QStringLiteral("createTime"), createTimeOf(listId)},
        {QStringLiteral("deputy"), text.deputy},
        {QStringLiteral("aside"), speaker},
        {QStringLiteral("copyright"), kCopyright},
        {QStringLiteral("dataId"), QStringLiteral("d%1").arg(listId)},
        {QStringLiteral("links"), media.path},
        {QStringLiteral("readCount"), 50 + (listId * 13) % 500},
        {QStringLiteral("suspends"), QString()},
        {QStringLiteral("body"), htmlBody(listId, text, speaker, media.seconds)},
        {QStringLiteral("fragments"), QStringLiteral("00:00 开始；00:05 正文")},
    };
    // n = 3 gets an empty array, n = 2 gets two questions, and n = 1 gets no key, so clients meet
    // each of the three forms.
    if (n % 3 == 0)
        item.insert(QStringLiteral("qas"), QJsonArray());
    else if (n % 3 == 2)
        item.insert(QStringLiteral("qas"), questionsFor(listId, text.title));
    return item;
}

// Runs parallel to kSermonTexts: the entries at the same index belong together, so both lists must
// be changed in step.
const QStringList kSermonTopics = {
    QStringLiteral("信心的功课"), QStringLiteral("恩典与真理"), QStringLiteral("登山宝训"),
    QStringLiteral("好撒玛利亚人"), QStringLiteral("浪子回头"), QStringLiteral("以马内利"),
    QStringLiteral("十字架的道路"), QStringLiteral("复活的盼望"), QStringLiteral("圣灵的果子"),
    QStringLiteral("爱的真谛"), QStringLiteral("祷告的生活"), QStringLiteral("仆人的心志"),
    QStringLiteral("在基督里合一"), QStringLiteral("忍耐与盼望"), QStringLiteral("感恩的心"),
};
const QStringList kSermonTexts = {
    QStringLiteral("希伯来书 11:1"), QStringLiteral("约翰福音 1:14"), QStringLiteral("马太福音 5:3"),
    QStringLiteral("路加福音 10:33"), QStringLiteral("路加福音 15:20"), QStringLiteral("以赛亚书 7:14"),
    QStringLiteral("马可福音 8:34"), QStringLiteral("哥林多前书 15:20"), QStringLiteral("加拉太书 5:22"),
    QStringLiteral("哥林多前书 13:4"), QStringLiteral("腓立比书 4:6"), QStringLiteral("马可福音 10:45"),
    QStringLiteral("以弗所书 4:3"), QStringLiteral("罗马书 5:3"), QStringLiteral("帖撒罗尼迦前书 5:18"),
};

// The large category: 75 sermons, three pages of 30, 30 and 15.
void addSermons(QJsonArray &items, const SeedMedia &media)
{
    // The 15 topics go round five times. Sermons 1 and 16 share topic and scripture, and the
    // number in the title tells them apart.
    for (int n = 1; n <= 75; ++n) {
        const QString topic = kSermonTopics[(n - 1) % kSermonTopics.size()];
        const QString scripture = kSermonTexts[(n - 1) % kSermonTexts.size()];
        // Every fourth sermon is audio. Of the others, odd numbers play videoA and even ones
        // videoB, so n = 1, 2, 3, 4 gives videoA, videoB, videoA, sermon.
        const bool audio = n % 4 == 0;
        // The values are matched to the fields of ItemText by position, so reordering the struct
        // would mix up the texts without a compile error.
        const ItemText text{
            QStringLiteral("主日讲道 第%1讲：%2").arg(n).arg(topic),
            QStringLiteral("从%1出发，思想“%2”在今日生活中的意义。").arg(scripture, topic),
            QStringLiteral("主日崇拜信息 · %1").arg(scripture),
            scripture,
            QStringLiteral("讲道,%1").arg(topic),
        };
        items.append(makeItem(1, kLargeCategoryBid, n, audio ? kAudioType : kVideoType,
                              audio ? media.sermon : (n % 2 ? media.videoA : media.videoB), text));
    }
}

struct SmallCategory {
    int aid;
    int bid;
    // Needs at least as many entries as titles, since addSmallCategory counts by the titles and
    // uses the same index here.
    QList<int> types;   // one type per item
    QStringList titles;
    QString summaryPattern;   // %1 is the title
    QString tags;
};

// Item numbers start at 1 while the lists start at 0, so titles[0] of category 21 becomes item
// 2101.
void addSmallCategory(QJsonArray &items, const SmallCategory &category, const SeedMedia &media)
{
    for (int i = 0; i < category.titles.size(); ++i) {
        const int n = i + 1;
        const int type = category.types[i];
        const MediaFile &file = type == kAudioType ? (n % 2 ? media.hymn : media.sermon)
                                                   : (n % 2 ? media.videoB : media.videoA);
        // Adding bid makes the categories start at different scriptures. For bid 21 the first item
        // takes index 21 % 15 = 6.
        const ItemText text{
            category.titles[i],
            category.summaryPattern.arg(category.titles[i]),
            QStringLiteral("第%1集").arg(n),
            kSermonTexts[(category.bid + i) % kSermonTexts.size()],
            category.tags,
        };
        items.append(makeItem(category.aid, category.bid, n, type, file, text));
    }
}

// Items that exercise a client's handling of incomplete or broken data.
void addAwkwardItems(QJsonArray &items, const SeedMedia &media)
{
    // Makes a complete item first; each case below then spoils one thing, so the rest of the item
    // stays usable.
    const auto awkward = [&](int n, int type, const MediaFile &file, const QString &title) {
        const ItemText text{title, QStringLiteral("用于检验客户端容错的数据：%1").arg(title),
                            QStringLiteral("异常数据"), QStringLiteral("诗篇 23:1"),
                            QStringLiteral("测试")};
        return makeItem(4, kAwkwardCategoryBid, n, type, file, text);
    };

    // With no "img" the seeding draws no cover for this item either.
    QJsonObject noCover = awkward(1, kAudioType, media.sermon, QStringLiteral("缺少封面的节目"));
    noCover.remove(QStringLiteral("img"));
    items.append(noCover);

    // Only the field goes. The placeholder title was already worked into the summary and the body
    // and remains there.
    QJsonObject noTitle = awkward(2, kVideoType, media.videoA, QStringLiteral("（无标题）"));
    noTitle.remove(QStringLiteral("title"));
    items.append(noTitle);

    // The item still states a length, taken from videoB, although it names nothing to play.
    QJsonObject noLinks = awkward(3, kVideoType, media.videoB, QStringLiteral("没有播放地址的节目"));
    noLinks.remove(QStringLiteral("links"));
    items.append(noLinks);

    // Seeding writes no file under this name, so the address is well formed but leads nowhere.
    const MediaFile missing{QStringLiteral("media/missing-4204.mp4"), 20};
    items.append(awkward(4, kVideoType, missing, QStringLiteral("播放地址失效的节目")));

    // The item claims the 30 seconds of the file's header, while the file holds three seconds of
    // sound.
    items.append(awkward(5, kAudioType, media.truncated, QStringLiteral("中途断开的音频")));

    QJsonObject noData = awkward(6, kAudioType, media.hymn, QStringLiteral("详情没有数据的节目"));
    // Read by Catalogue::detailWithoutData. The item keeps its other fields, so it looks normal in
    // a list.
    noData.insert(QStringLiteral("detailWithoutData"), true);
    items.append(noData);
}

QJsonObject firstCategory(int aid, const QString &name, const QString &summary, int sorts, int count)
{
    return QJsonObject{
        {QStringLiteral("aid"), aid},
        {QStringLiteral("aname"), name},
        {QStringLiteral("asummary"), summary},
        {QStringLiteral("abanner"), QStringLiteral("covers/banner-%1.png").arg(aid)},
        {QStringLiteral("asbanner"), aid == 1 ? 1 : 0},
        {QStringLiteral("asorts"), sorts},
        {QStringLiteral("rmcount"), count},
    };
}

// The sort position is the last digit of bid: 23 comes third within category 2.
QJsonObject secondCategory(int aid, int bid, const QString &name, const QString &summary)
{
    return QJsonObject{
        {QStringLiteral("aid"), aid},
        {QStringLiteral("bid"), bid},
        {QStringLiteral("bname"), name},
        {QStringLiteral("bsummary"), summary},
        {QStringLiteral("bsorts"), bid % 10},
    };
}

} // namespace

// Seeding may call this a second time with audio in place of the videos. Ids, titles, types and
// cover paths don't depend on the media, so covers already drawn still fit.
QJsonObject buildCatalogue(const SeedMedia &media)
{
    // The last number is the count of items and is kept by hand. Category 1 has 75 + 5 + 4 = 84,
    // category 2 has 6 + 4 + 4 = 14; adding or removing items below means changing it here.
    const QJsonArray first{
        firstCategory(1, QStringLiteral("讲道"), QStringLiteral("主日信息与专题讲道"), 1, 84),
        firstCategory(2, QStringLiteral("诗歌"), QStringLiteral("赞美诗、儿童诗歌与敬拜"), 2, 14),
        firstCategory(3, QStringLiteral("见证"), QStringLiteral("信徒的生命见证"), 3, 9),
        firstCategory(4, QStringLiteral("专题"), QStringLiteral("信仰问答与其他"), 4, 10),
    };
    // Each bid here is matched by items added further down. The cover captions also take their
    // category names from this list.
    const QJsonArray second{
        secondCategory(1, 11, QStringLiteral("主日讲道"), QStringLiteral("每周主日崇拜的讲道信息")),
        secondCategory(1, 12, QStringLiteral("查经讲座"), QStringLiteral("逐卷查考圣经")),
        secondCategory(1, 13, QStringLiteral("福音布道"), QStringLiteral("福音聚会的信息")),
        secondCategory(2, 21, QStringLiteral("赞美诗"), QStringLiteral("传统圣诗")),
        secondCategory(2, 22, QStringLiteral("儿童诗歌"), QStringLiteral("主日学诗歌")),
        secondCategory(2, 23, QStringLiteral("敬拜现场"), QStringLiteral("聚会敬拜录像")),
        secondCategory(3, 31, QStringLiteral("生命见证"), QStringLiteral("个人信主经历")),
        secondCategory(3, 32, QStringLiteral("家庭见证"), QStringLiteral("家庭中的恩典")),
        secondCategory(4, 41, QStringLiteral("信仰问答"), QStringLiteral("常见的信仰问题")),
        secondCategory(4, kAwkwardCategoryBid, QStringLiteral("异常数据"),
                       QStringLiteral("缺字段、失效地址等测试数据")),
    };

    QJsonArray items;
    addSermons(items, media);
    const int a = kAudioType;
    const int v = kVideoType;
    // The types line up with the titles by position: in category 12 the fourth entry is audio, so
    // item 1204 plays the sermon file, as n is even.
    const QList<SmallCategory> small{
        {1, 12, {v, v, v, a, v},
         {QStringLiteral("查经讲座：创世记"), QStringLiteral("查经讲座：诗篇"),
          QStringLiteral("查经讲座：罗马书"), QStringLiteral("查经讲座：约翰福音"),
          QStringLiteral("查经讲座：使徒行传")},
         QStringLiteral("%1，逐章查考经文的背景与信息。"), QStringLiteral("查经")},
        {1, 13, {v, a, v, a},
         {QStringLiteral("福音布道会：生命的意义"), QStringLiteral("福音布道会：真正的平安"),
          QStringLiteral("福音布道会：回家的路"), QStringLiteral("福音布道会：新造的人")},
         QStringLiteral("%1——一篇清楚的福音讲道。"), QStringLiteral("福音,讲道")},
        {2, 21, {a, a, a, a, a, a},
         {QStringLiteral("奇异恩典 Amazing Grace"), QStringLiteral("你真伟大 How Great Thou Art"),
          QStringLiteral("耶稣恩友 What a Friend We Have in Jesus"),
          QStringLiteral("祢的信实广大 Great Is Thy Faithfulness"),
          QStringLiteral("圣哉圣哉圣哉 Holy, Holy, Holy"),
          QStringLiteral("有福的确据 Blessed Assurance")},
         QStringLiteral("圣诗《%1》，会众齐唱。"), QStringLiteral("诗歌,圣诗")},
        {2, 22, {a, a, a, a},
         {QStringLiteral("耶稣爱我"), QStringLiteral("主是我的好牧人"),
          QStringLiteral("小小的我"), QStringLiteral("天父的花园")},
         QStringLiteral("儿童诗歌《%1》，适合主日学。"), QStringLiteral("诗歌,儿童")},
        {2, 23, {kLiveVideoType, kLiveVideoType, kLiveVideoType, kLiveVideoType},
         {QStringLiteral("青年敬拜之夜（一）"), QStringLiteral("青年敬拜之夜（二）"),
          QStringLiteral("圣诞敬拜"), QStringLiteral("复活节敬拜")},
         QStringLiteral("%1现场录像。"), QStringLiteral("敬拜")},
        {3, 31, {v, a, v, v, a},
         {QStringLiteral("从绝望到盼望：一位医生的见证"), QStringLiteral("迷途知返"),
          QStringLiteral("病中的恩典"), QStringLiteral("海外留学的日子"),
          QStringLiteral("重新得力")},
         QStringLiteral("见证《%1》：神在生命中的带领。"), QStringLiteral("见证")},
        {3, 32, {v, v, a, v},
         {QStringLiteral("三代同堂的祝福"), QStringLiteral("婚姻中的饶恕"),
          QStringLiteral("陪伴孩子成长"), QStringLiteral("家庭祭坛")},
         QStringLiteral("家庭见证《%1》。"), QStringLiteral("见证,家庭")},
        {4, 41, {a, v, a, v},
         {QStringLiteral("什么是恩典？"), QStringLiteral("为什么要受洗？"),
          QStringLiteral("怎样读圣经？"), QStringLiteral("祷告有什么用？")},
         QStringLiteral("信仰问答：%1"), QStringLiteral("问答")},
    };
    for (const SmallCategory &category : small)
        addSmallCategory(items, category, media);
    addAwkwardItems(items, media);

    // Catalogue::load refuses a file in which one of these three keys is missing or is not an
    // array.
    return QJsonObject{
        {QStringLiteral("firstCategories"), first},
        {QStringLiteral("secondCategories"), second},
        {QStringLiteral("items"), items},
    };
}

} // namespace seed
