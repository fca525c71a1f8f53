// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_texts.h"

#include "bible/script_table.h"

#include <array>
#include <utility>

namespace {

using Entry = ScriptTable::Entry<UiText>;

// One row per text; the rows stand in the order of the enum.
constexpr std::array kTable{
    Entry{UiText::ReaderTitle, u"圣经和合本", u"聖經和合本"},
    Entry{UiText::VideoCenter, u"视频中心", u"視頻中心"},
    Entry{UiText::Search, u"搜索", u"搜索"},
    Entry{UiText::Settings, u"设置", u"設置"},
    Entry{UiText::CheckForUpdates, u"检查更新", u"檢查更新"},
    Entry{UiText::OldTestament, u"旧约", u"舊約"},
    Entry{UiText::NewTestament, u"新约", u"新約"},
    Entry{UiText::PreviousChapter, u"上一章", u"上一章"},
    Entry{UiText::NextChapter, u"下一章", u"下一章"},
    Entry{UiText::FontSizeLabel, u"字号：", u"字號："},
    Entry{UiText::ScriptLabel, u"字体：", u"字體："},
    Entry{UiText::ThemeLabel, u"主题：", u"主題："},
    // Two spaces after the comma, as the sample has always read.
    Entry{UiText::SampleVerse, u"起初，  神创造天地。", u"起初，  神創造天地。"},
    Entry{UiText::Confirm, u"确定", u"確定"},
    Entry{UiText::Close, u"关闭", u"關閉"},
    Entry{UiText::SearchHint, u"请输入关键词", u"請輸入關鍵詞"},
    Entry{UiText::Copied, u" 已复制到粘贴板 ", u" 已複製到粘貼板 "},
    Entry{UiText::DataReadError, u"数据读取出错，请稍后重试", u"數據讀取出錯，請稍後重試"},
    Entry{UiText::ScopeAll, u"全部", u"全部"},
    Entry{UiText::ScopeCurrentBook, u"本书", u"本書"},
    Entry{UiText::ResumeReading, u"启动时打开上次阅读的位置", u"啓動時打開上次閱讀的位置"},
    Entry{UiText::SearchSyntaxHint, u"空格：都含　\"…\"：整句　|：任一　-：不含", u"空格：都含　\"…\"：整句　|：任一　-：不含"},
    Entry{UiText::SearchWithinResults, u"在结果中搜索", u"在結果中搜索"},
    Entry{UiText::ReadAloud, u"朗读", u"朗讀"},
    Entry{UiText::ReadAloudMissing, u"未找到朗读引擎：请安装 speech-dispatcher", u"未找到朗讀引擎：請安裝 speech-dispatcher"},
    Entry{UiText::ParallelLabel, u"对照：", u"對照："},
    Entry{UiText::ParallelNone, u"无", u"無"},
    Entry{UiText::ReadAloudRate, u"朗读：", u"朗讀："},
    Entry{UiText::ReadAloudVoice, u"声音", u"聲音"},
    Entry{UiText::VoiceDefault, u"默认声音", u"默認聲音"},
    Entry{UiText::ChapterEndLabel, u"读完一章：", u"讀完一章："},
    Entry{UiText::ChapterEndStop, u"停止", u"停止"},
    Entry{UiText::ChapterEndGoOn, u"接着往下读", u"接著往下讀"},
    Entry{UiText::ChapterEndSleep, u"定时停止", u"定時停止"},
    Entry{UiText::Minutes, u" 分钟", u" 分鐘"},
    Entry{UiText::ReadNotes, u"朗读括号中的注释", u"朗讀括號中的注釋"},
    Entry{UiText::ReadSecond, u"朗读对照译本", u"朗讀對照譯本"},
    Entry{UiText::SearchParallel, u"同时搜索对照译本", u"同時搜索對照譯本"},
    Entry{UiText::ParallelSize, u"字号", u"字號"},
    Entry{UiText::ParallelSizeSame, u"字号同正文", u"字號同正文"},
    Entry{UiText::ParallelSizeName, u"对照译本字号", u"對照譯本字號"},
    Entry{UiText::ThemeStandard, u"标准", u"標準"},
    Entry{UiText::ThemeDark, u"深色", u"深色"},
    Entry{UiText::ThemeHighContrast, u"高对比度", u"高對比度"},
};

// A missing or misplaced row stops the build here instead of showing the wrong label at run time.
// ThemeHighContrast is named because it is the last enumerator; a text added after it must take
// its place in this check, together with a new last row in the table.
static_assert(ScriptTable::inEnumOrder(kTable, UiText::ThemeHighContrast),
              "every UiText has its row, in the order of the enum");

} // namespace

namespace UiTexts {

// Looks the text up by its enumerator, so Settings gives 设置 or 設置 depending on the script. Spaces
// and punctuation are part of the stored text: Minutes starts with a space so that it can follow a
// number directly, and callers should not add another.
QString text(UiText id, Script script)
{
    return ScriptTable::text(kTable, id, script);
}

// The simplified column serves as the key, so 关闭 can be turned into 關閉 without knowing its
// enumerator. No two rows share a simplified form at present; if two did and their traditional
// forms differed, the string alone could not tell which row was meant.
QString inScript(const QString &simplified, Script script)
{
    return ScriptTable::inScript(kTable, simplified, script);
}

} // namespace UiTexts
