// SPDX-License-Identifier: GPL-3.0-or-later
#include "study_texts.h"

#include "bible/script_table.h"

#include <array>
#include <utility>

namespace {

using Entry = ScriptTable::Entry<StudyText>;

// One row per text; the rows stand in the order of the enum.
constexpr std::array kTable{
    Entry{StudyText::Bookmark, u"书签", u"書籤"},
    Entry{StudyText::RemoveBookmark, u"删除书签", u"刪除書籤"},
    Entry{StudyText::HighlightKind, u"标记", u"標記"},
    Entry{StudyText::HighlightColors, u"标记颜色", u"標記顏色"},
    Entry{StudyText::RemoveHighlight, u"删除标记", u"刪除標記"},
    Entry{StudyText::Note, u"笔记", u"筆記"},
    Entry{StudyText::EditNote, u"编辑笔记", u"編輯筆記"},
    Entry{StudyText::Copy, u"复制", u"複製"},
    Entry{StudyText::Labels, u"标签", u"標籤"},
    Entry{StudyText::LabelsField, u"标签（用逗号或顿号分开）：", u"標籤（用逗號或頓號分開）："},
    Entry{StudyText::LabelsMenu, u"标签…", u"標籤…"},
    Entry{StudyText::LabelsPrefix, u"标签：", u"標籤："},
    Entry{StudyText::LabelColor, u"「%1」的颜色", u"「%1」的顏色"},
    Entry{StudyText::LabelColorHint, u"每个标签的颜色：", u"每個標籤的顏色："},
    Entry{StudyText::MyAnnotations, u"我的标注", u"我的標註"},
    Entry{StudyText::MyAnnotationsShortcut, u"我的标注 (Ctrl+B)", u"我的標註 (Ctrl+B)"},
    Entry{StudyText::TodayReading, u"今日读经", u"今日讀經"},
    Entry{StudyText::TodayReadingWaiting, u"今日读经（今天的经文还没读）", u"今日讀經（今天的經文還沒讀）"},
    Entry{StudyText::Removed, u"已删除%1 %2", u"已刪除%1 %2"},
    Entry{StudyText::Undo, u"撤销", u"撤銷"},
    Entry{StudyText::ExportJson, u"导出 JSON", u"導出 JSON"},
    Entry{StudyText::ExportMarkdown, u"导出 Markdown", u"導出 Markdown"},
    Entry{StudyText::ExportAnnotations, u"导出标注", u"導出標註"},
    Entry{StudyText::Import, u"导入", u"導入"},
    Entry{StudyText::ImportAnnotations, u"导入标注", u"導入標註"},
    Entry{StudyText::Exported, u"已导出 %1 条", u"已導出 %1 條"},
    Entry{StudyText::ExportFailed, u"导出失败：无法写入文件", u"導出失敗：無法寫入文件"},
    Entry{StudyText::FileTooLarge, u"文件太大（超过 32 MB）", u"文件太大（超過 32 MB）"},
    Entry{StudyText::CannotRead, u"无法读取文件", u"無法讀取文件"},
    Entry{StudyText::NotImported, u"未导入：%1", u"未導入：%1"},
    Entry{StudyText::ImportSummary, u"导入 %1 条，合并 %2 条，未变 %3 条", u"導入 %1 條，合併 %2 條，未變 %3 條"},
    Entry{StudyText::ImportSkipped, u"，略过 %1 条", u"，略過 %1 條"},
    Entry{StudyText::SearchNotesAndLabels, u"搜索笔记和标签", u"搜索筆記和標籤"},
    Entry{StudyText::NewestFirst, u"最新在前", u"最新在前"},
    Entry{StudyText::BibleOrder, u"圣经顺序", u"聖經順序"},
    Entry{StudyText::Order, u"排序", u"排序"},
    Entry{StudyText::AllKinds, u"全部种类", u"全部種類"},
    Entry{StudyText::Kind, u"种类", u"種類"},
    Entry{StudyText::AllColors, u"全部颜色", u"全部顏色"},
    Entry{StudyText::Color, u"颜色", u"顏色"},
    Entry{StudyText::AllLabels, u"全部标签", u"全部標籤"},
    Entry{StudyText::Count, u"共 %1 条", u"共 %1 條"},
    Entry{StudyText::Open, u"打开", u"打開"},
    Entry{StudyText::Remove, u"删除", u"刪除"},
    Entry{StudyText::Save, u"保存", u"保存"},
    Entry{StudyText::Cancel, u"取消", u"取消"},
    Entry{StudyText::NoteTitle, u"笔记 · %1", u"筆記 · %1"},
    Entry{StudyText::NoteHint, u"写下你的笔记（可用 Markdown）", u"寫下你的筆記（可用 Markdown）"},
    Entry{StudyText::Yellow, u"黄色", u"黃色"},
    Entry{StudyText::Green, u"绿色", u"綠色"},
    Entry{StudyText::Blue, u"蓝色", u"藍色"},
    Entry{StudyText::Pink, u"粉色", u"粉色"},
    Entry{StudyText::Purple, u"紫色", u"紫色"},
    Entry{StudyText::Red, u"红色", u"紅色"},
    Entry{StudyText::Orange, u"橙色", u"橙色"},
    Entry{StudyText::Grey, u"灰色", u"灰色"},
    Entry{StudyText::NoColor, u"无颜色", u"無顏色"},
    Entry{StudyText::Start, u"开始", u"開始"},
    Entry{StudyText::StartNewPlan, u"开始新的计划", u"開始新的計劃"},
    Entry{StudyText::Plan, u"计划", u"計劃"},
    Entry{StudyText::From, u"从", u"從"},
    Entry{StudyText::StartDay, u"开始的日子", u"開始的日子"},
    Entry{StudyText::NoPlans, u"还没有读经计划。选一个计划和开始的日子吧。", u"還沒有讀經計劃。選一個計劃和開始的日子吧。"},
    Entry{StudyText::PreparingPlan, u"正在准备计划……", u"正在準備計劃……"},
    Entry{StudyText::StartsOn, u"将于 %1 开始", u"將於 %1 開始"},
    Entry{StudyText::PlanDone, u"整个计划已读完", u"整個計劃已讀完"},
    Entry{StudyText::PlanOver, u"计划的日子已过 · 已读 %1%", u"計劃的日子已過 · 已讀 %1%"},
    Entry{StudyText::DayProgress, u"第 %1 天 · 已读 %2%", u"第 %1 天 · 已讀 %2%"},
    Entry{StudyText::ChapterRead, u"已读 %1", u"已讀 %1"},
    Entry{StudyText::TodayDone, u"今天的经文已读完", u"今天的經文已讀完"},
    Entry{StudyText::TodayPortion, u"今天的经文", u"今天的經文"},
    Entry{StudyText::CatchUp, u"前面还有 %1 天的经文，可以慢慢补上：", u"前面還有 %1 天的經文，可以慢慢補上："},
    Entry{StudyText::StopPlan, u"停止此计划", u"停止此計劃"},
    Entry{StudyText::WholeBibleYear, u"一年读完圣经", u"一年讀完聖經"},
    Entry{StudyText::NewTestament90, u"九十天读完新约", u"九十天讀完新約"},
    Entry{StudyText::PsalmsProverbsMonth, u"一个月读完诗篇和箴言", u"一個月讀完詩篇和箴言"},
    Entry{StudyText::LabelsTitle, u"标签 · %1", u"標籤 · %1"},
    Entry{StudyText::Understood, u"知道了", u"知道了"},
    Entry{StudyText::PlanStopped, u"已停止%1", u"已停止%1"},
};

// Checked while compiling, so a row that is missing or out of place stops the build instead of
// showing the wrong words. The second argument names the table's last row; a text added after
// PlanStopped has to be named here in its place.
static_assert(ScriptTable::inEnumOrder(kTable, StudyText::PlanStopped),
              "every StudyText has its row, in the order of the enum");

// The phrases the user store's messages are made of, longest first where
// one holds another.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, 15> kMessagePhrases{{
    {u"标注数据来自更新版本的 Pelmora，此处只能查看，不能修改", u"標註數據來自更新版本的 Pelmora，此處只能查看，不能修改"},
    {u"标注数据已损坏，没有可用的备份；损坏的文件已移到", u"標註數據已損壞，沒有可用的備份；損壞的文件已移到"},
    {u"标注数据来自更新的版本，只能查看", u"標註數據來自更新的版本，只能查看"},
    {u"的备份恢复；损坏的文件已移到", u"的備份恢復；損壞的文件已移到"},
    {u"标注数据已损坏，且无法移开", u"標註數據已損壞，且無法移開"},
    {u"标注数据已损坏，已从", u"標註數據已損壞，已從"},
    {u"标注数据无法打开：", u"標註數據無法打開："},
    {u"无法建立备份文件夹", u"無法建立備份文件夾"},
    {u"标注文件夹不可写", u"標註文件夾不可寫"},
    {u"标注文件无法打开", u"標註文件無法打開"},
    {u"标注数据未打开", u"標註數據未打開"},
    {u"磁盘空间不足", u"磁盤空間不足"},
    {u"写入磁盘出错", u"寫入磁盤出錯"},
    {u"无法写入备份", u"無法寫入備份"},
    {u"保存失败：", u"保存失敗："},
}};

// No length is passed, so the text is read up to its terminating zero. The string literals in
// kMessagePhrases end in one; a pointer into a longer buffer would not do. Each call builds a new
// QString from the characters.
QString fromTable(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

namespace StudyTexts {

// Place markers come back unfilled, since no values are passed in; the caller puts them in with
// QString::arg. A percent sign with no digit after it is left alone by arg: DayProgress in
// simplified script, given 3 and 10, reads "第 3 天 · 已读 10%".
QString text(StudyText id, Script script)
{
    return ScriptTable::text(kTable, id, script);
}

// Starts from the simplified wording instead of an id, for a caller that holds only the text. It
// looks in kTable alone; the phrases of the user store's messages stand in a table of their own
// and go through messageInScript.
QString inScript(const QString &simplified, Script script)
{
    return ScriptTable::inScript(kTable, simplified, script);
}

// Converts a message phrase by phrase, because its variable parts, such as a file name, keep it
// from matching as a whole. "标注数据已损坏，已从A的备份恢复；损坏的文件已移到B" holds two phrases, one before A and one
// between A and B; both are replaced, and A and B stay as they are. Wording that no phrase covers
// stays simplified.
QString messageInScript(const QString &message, Script script)
{
    // The messages arrive in simplified characters, so only the traditional script needs any work.
    if (script != Script::Traditional)
        return message;
    QString shown = message;
    // Each pass works on the result of the one before, which is why the order of the table counts.
    // If a short phrase ran before a longer one holding it, part of the longer one would already
    // be traditional and its simplified form would no longer be found. The match is exact, down to
    // full-width punctuation and spaces, so a message reworded where it is made needs the same
    // change in kMessagePhrases. Every occurrence of a phrase is replaced, not just the first.
    for (const auto &[simplified, traditional] : kMessagePhrases)
        shown.replace(fromTable(simplified), fromTable(traditional));
    return shown;
}

} // namespace StudyTexts
