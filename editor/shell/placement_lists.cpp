#include "module2.h"

#include "platform/convert.h"
#include "platform/dialogs.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include "script_lines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>

namespace tilesmith {

QString PlacementListPath(const QString& mapPath, const char* suffix)
{
    const QString game = GetParentPath(mapPath, 2);
    // Without a game folder above the map there is no list to look for (a
    // relative name would land in whatever the working folder is).
    if (game.isEmpty())
        return {};
    return fr::ci::resolve(game + QStringLiteral("script/") + StripExtension(GetFileName(mapPath)) +
                           QLatin1String(suffix) + QStringLiteral(".jsr"));
}

bool MayRewriteList(const Module1& m, const QString& path, const QString& refused)
{
    if (path.isEmpty())
        return true;
    // The same file under another spelling of its path is the same file.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    bool partly = m.PartlyReadFiles.contains(path);
    for (auto it = m.PartlyReadFiles.begin(); !partly && !canonical.isEmpty() && it != m.PartlyReadFiles.end(); ++it)
        partly = QFileInfo(*it).canonicalFilePath() == canonical;
    if (!partly)
        return true;
    fr::msgBox(QStringLiteral("%1 上次只读入了一部分，改写它会丢掉没有读入的记录，因此%2。"
                              "请先在脚本编辑器中打开并修好这个文件，保存后再试。")
                   .arg(path, refused));
    return false;
}

std::optional<QPoint> PlacementPlace(const Module1& m, bool npc, int i)
{
    const AttribArray& attribs = npc ? m.NpcAttribs : m.MonsterAttribs;
    const ValueTable& values = npc ? m.NpcValues : m.MonsterValues;
    const int sx = Module2::FindAttribSlot(attribs, "lx");
    const int sy = Module2::FindAttribSlot(attribs, "ly");
    double x = 0, y = 0;
    if (i < 0 || i >= InstanceSlots || sx < 0 || sy < 0 || !fr::parseNumber(values[i][sx], x) ||
        !fr::parseNumber(values[i][sy], y) || std::abs(x) > 32767 || std::abs(y) > 32767)
        return std::nullopt;
    return QPoint(int(x), int(y));
}

Module1::ListStamp PlacementListStamp(const QString& mapPath, const char* suffix)
{
    Module1::ListStamp st;
    st.taken = true;
    st.mapPath = mapPath;
    const QString path = PlacementListPath(mapPath, suffix);
    QFile f(path);
    if (!path.isEmpty() && f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        st.size = bytes.size();
        st.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    }
    return st;
}

ListRead ReadPlacementList(const QString& path, int attribCount, const char* kindWord, PlacementList& list,
                           bool& partial)
{
    partial = false;
    if (path.isEmpty() || !fr::fileExists(path))
        return ListRead::Missing;
    QByteArray bytes;
    QString error;
    if (!fr::readWholeFile(path, bytes, error)) {
        fr::msgBox(QStringLiteral("无法读取放置列表：%1").arg(error));
        return ListRead::Failed;
    }
    if (fr::hasOnlyLfLineEnds(bytes))
        fr::msgBox(QStringLiteral("放置列表 %1 的行尾只有 LF（没有 CR），已按 CR LF 读入。").arg(path));
    attribCount = std::clamp(attribCount, 0, int(AttribSlots));
    list.count = 0;
    // The list is read as the game runs it: blank and comment lines are no
    // statements, "EOF" ends it. A statement the table cannot hold (another
    // command, a record cut short) is left unread, and the file is then
    // never written back from the table.
    const scriptlines::RecordList read =
        scriptlines::ReadRecordList(std::string_view(bytes.constData(), size_t(bytes.size())),
                                    qstrcmp(kindWord, "npc") == 0 ? "AddNpc" : "AddMonster", size_t(attribCount));
    QStringList unread;
    size_t next = 0; // the next unread statement in line order
    auto unreadUpTo = [&](int line) {
        for (; next < read.unread.size() && read.unread[next].line < line; ++next) {
            const auto& u = read.unread[next];
            const QString text = fr::gbk::decode(QByteArray::fromStdString(u.text));
            partial = true;
            if (u.oddLineEnd)
                unread << QStringLiteral("第 %1 行的行尾不是 CR LF（有单独的 CR 或 LF），游戏读它时可能与编辑器不同：%2")
                              .arg(u.line)
                              .arg(text);
            else if (u.shortRecord)
                unread << QStringLiteral("第 %1 条记录（第 %2 行）不完整，少于 %3 个值：%4")
                              .arg(list.count + 1)
                              .arg(u.line)
                              .arg(attribCount)
                              .arg(text);
            else
                unread << QStringLiteral("第 %1 行不是 %2 语句：%3")
                              .arg(u.line)
                              .arg(qstrcmp(kindWord, "npc") == 0 ? QStringLiteral("AddNpc") : QStringLiteral("AddMonster"),
                                   text);
        }
    };
    bool warnedClose = false;
    for (const scriptlines::RecordList::Record& r : read.records) {
        unreadUpTo(r.line);
        if (list.count >= PlacementLimit) {
            partial = true;
            break;
        }
        if (r.closing != ");" && !warnedClose) {
            warnedClose = true;
            fr::msgBox(QStringLiteral("放置列表 %1 的第 %2 条记录没有以“);”结束，"
                                      "它的值的个数可能与属性列表（%3 项）不一致。")
                           .arg(path)
                           .arg(list.count + 1)
                           .arg(attribCount));
        }
        for (int a = 0; a < attribCount; ++a)
            list.values[list.count][a] = QByteArray::fromStdString(r.values[size_t(a)]);
        ++list.count;
        if (list.count >= PlacementLimit)
            fr::msgBox(QLatin1String(kindWord) + QStringLiteral("数目超过额定!"));
    }
    if (list.count < PlacementLimit)
        unreadUpTo(INT_MAX);
    else if (next < read.unread.size())
        partial = true;
    if (!unread.isEmpty()) {
        const int shown = 10;
        QString lines = QStringList(unread.mid(0, shown)).join(QStringLiteral("\n"));
        if (unread.size() > shown)
            lines += QStringLiteral("\n……还有 %1 处").arg(unread.size() - shown);
        fr::msgBox(QStringLiteral("放置列表 %1 中有编辑器读不了的语句，没有读入；在此文件修好之前不会改写它。\n%2")
                       .arg(path, lines));
    }
    return ListRead::Read;
}

void Module2::loadMapList(const QString& mapPath, bool npc)
{
    const QString path = PlacementListPath(mapPath, npc ? "_npc" : "_monster");
    const int attribCount = npc ? m_.NpcAttribCount : m_.MonsterAttribCount;
    auto list = std::make_unique<PlacementList>();
    ValueTable& target = npc ? m_.NpcValues : m_.MonsterValues;
    list->values = target;
    bool partial = false;
    (npc ? m_.NpcListStamp : m_.MonsterListStamp) = PlacementListStamp(mapPath, npc ? "_npc" : "_monster");
    if (ReadPlacementList(path, attribCount, npc ? "npc" : "monster", *list, partial) != ListRead::Read)
        return;
    target = list->values;
    (npc ? m_.NpcCount : m_.MonsterCount) = list->count;
    (npc ? m_.NpcEdits : m_.MonsterEdits).reset(list->count);
    (npc ? m_.NpcListPath : m_.MonsterListPath) = path;
    if (partial)
        m_.PartlyReadFiles.insert(path);
    else
        m_.PartlyReadFiles.remove(path);
}

void Module2::LoadMapNpcList(const QString& mapPath)
{
    loadMapList(mapPath, true);
}

void Module2::LoadMapMonsterList(const QString& mapPath)
{
    loadMapList(mapPath, false);
}

bool Module2::MapNpcListChanged() const
{
    return !(m_.NpcListStamp == PlacementListStamp(m_.MapPath, "_npc"));
}

bool Module2::MapMonsterListChanged() const
{
    return !(m_.MonsterListStamp == PlacementListStamp(m_.MapPath, "_monster"));
}

namespace {

// Where line `line` (1-based) of a script begins, its lines ended as the
// game's reader ends them: at a CR and the byte after it, or at each LF in
// a text without any CR.
qsizetype lineStart(const QByteArray& text, int line)
{
    const bool crs = text.contains('\r');
    qsizetype at = 0;
    for (int n = 1; n < line && at < text.size(); ++n) {
        const qsizetype end = text.indexOf(crs ? '\r' : '\n', at);
        if (end < 0)
            return text.size();
        at = std::min(text.size(), end + (crs ? 2 : 1));
    }
    return at;
}

// The first value of the statement whose '(' lies just before position p
// (1-based): the text between "(," and the next ',' as a whole number.
bool firstValueIs(const QByteArray& text, int p, int id)
{
    qsizetype i = p - 1; // 0-based index just after '('
    const qsizetype n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i >= n || text[i] != ',')
        return false;
    ++i;
    qsizetype e = i;
    while (e < n && text[e] != ',' && text[e] != ';' && text[e] != '\r' && text[e] != '\n')
        ++e;
    const QByteArray value = text.mid(i, e - i).trimmed();
    if (value.isEmpty() || value.size() > 9)
        return false;
    bool ok = false;
    const int v = value.toInt(&ok, 10);
    return ok && v == id;
}

} // namespace

void Module2::RemoveScriptEntry(const QString& listName, int16_t id)
{
    const QString path =
        fr::ci::resolve(GetParentPath(m_.AppDir, 1) + QStringLiteral("script/") + listName + QStringLiteral(".jsr"));
    if (!fr::fileExists(path)) {
        fr::msgBox(QStringLiteral("找不到放置列表 %1，没有删除任何语句。").arg(path));
        return;
    }
    if (!MayRewriteList(m_, path, QStringLiteral("没有删除其中的语句")))
        return;
    QByteArray text;
    QString error;
    if (!fr::readWholeFile(path, text, error)) {
        fr::msgBox(QStringLiteral("无法读取放置列表：%1").arg(error));
        return;
    }
    // The statements as the game runs them, in order: a statement commented
    // out, one after "EOF" or a '(' within a comment is none, and cutting
    // it would leave the one the game runs in place.
    int p = 0;
    for (const scriptlines::Statement& s :
         scriptlines::Statements(std::string_view(text.constData(), size_t(text.size())))) {
        if (s.keyword == "EOF")
            break;
        if (s.argsAt == std::string::npos)
            continue;
        const int after = int(lineStart(text, s.line) + qsizetype(s.argsAt)) + 1; // 1-based, after the '('
        if (firstValueIs(text, after, id)) {
            p = after;
            break;
        }
    }
    if (p == 0) {
        fr::msgBox(QStringLiteral("放置列表 %1 中没有编号为 %2 的语句，文件没有改动。").arg(path).arg(id));
        return;
    }
    const QByteArray result = CutStatement(text, p) + "\r\n";
    if (!fr::writeFileAtomic(path, result, error))
        fr::msgBox(QStringLiteral("改写放置列表失败：%1").arg(error));
}

} // namespace tilesmith
