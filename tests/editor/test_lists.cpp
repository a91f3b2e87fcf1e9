// Attribute lists, placement lists and the text helpers.
#include "support.h"

#include "platform/gbk.h"
#include "shell/module2.h"
#include "tools/tool_forms.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tstest;
using namespace tilesmith;

namespace {

// Each test gets a fresh Module1, Module2 and ToolFormsImpl over its own GameFolder. The tests
// check the loaders through what they store, what they write back and the messages `dialogs`
// records.
class Lists : public ::testing::Test {
protected:
    // The order matters. AppDir is set before the list loaders can run, and setTools is called
    // once both objects exist, because each is built from the other. `procs` is declared last, so
    // it is destroyed first, before the tools it was handed.
    void SetUp() override
    {
        m = std::make_unique<Module1>();
        // The list loaders are called with bare file names, such as "RoleAttribList.txt", and find
        // them in this editor directory, where the tests write "editor/...".
        m->AppDir = game.editorDir();
        procs = std::make_unique<Module2>(*m);
        tools = std::make_unique<ToolFormsImpl>(*m, *procs, [] {}, nullptr);
        procs->setTools(tools.get());
    }
    // The names are lower-case on purpose: ListFilesMatchAnyLetterCase shows they still find the
    // folder's files. With the folder's own lists, the counts are 21 role, 16 NPC and 29 monster
    // records.
    void loadAll()
    {
        procs->LoadRoleAttribList("roleattriblist.txt");
        procs->LoadNpcAttribList("npcattriblist.txt");
        procs->LoadMonsterAttribList("monsterattriblist.txt");
    }
    GameFolder game;
    // Collects every message and question the code under test shows. Tests read it through
    // messages, saw() and count().
    ScriptedDialogs dialogs;
    std::unique_ptr<Module1> m;
    std::unique_ptr<ToolFormsImpl> tools;
    std::unique_ptr<Module2> procs;
};

// Builds one attribute-list line of eight comma-separated fields: index, quoted name, "textbox",
// "all", quoted data, quoted variable, the unquoted editable flag and an empty quoted last field,
// ended by CR LF. For example, Record(1, "b", "2", "name") gives
// 1,"b","textbox","all","2","name",#TRUE#,"" followed by CR LF.
QByteArray Record(int index, const QByteArray& name, const QByteArray& data, const QByteArray& var,
                  const char* editable = "#TRUE#")
{
    return QByteArray::number(index) + ",\"" + name + "\",\"textbox\",\"all\",\"" + data + "\",\"" + var + "\"," +
           editable + ",\"\"\r\n";
}

} // namespace

// The role list is replaced by two records, while the NPC and monster lists are the folder's own.
// Saving all three must reproduce each file byte for byte, with no message shown.
TEST_F(Lists, AttributeListsRoundTripByteForByte)
{
    const QByteArray role = Record(0, G("名字"), G("主角"), "name") + Record(1, G("速度"), "1.5", "speed", "#FALSE#");
    game.write("editor/RoleAttribList.txt", role);
    loadAll();
    ASSERT_EQ(m->RoleAttribCount, 2);
    EXPECT_EQ(m->RoleAttribs[1].data, "1.5");
    // The unquoted #FALSE# and #TRUE# flags become fr::False and fr::True.
    EXPECT_EQ(m->RoleAttribs[1].editable, fr::False);
    EXPECT_EQ(m->RoleAttribs[0].editable, fr::True);
    EXPECT_EQ(m->NpcAttribCount, 16);
    EXPECT_EQ(m->MonsterAttribCount, 29);
    ASSERT_TRUE(procs->SaveRoleAttribList());
    ASSERT_TRUE(procs->SaveNpcAttribList());
    ASSERT_TRUE(procs->SaveMonsterAttribList());
    EXPECT_EQ(ReadBytes(game.path("editor/RoleAttribList.txt")), role);
    EXPECT_EQ(ReadBytes(game.path("editor/NpcAttribList.txt")), NpcAttribListBytes());
    EXPECT_EQ(ReadBytes(game.path("editor/MonsterAttribList.txt")), MonsterAttribListBytes());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
}

// With LF-only line ends, the attribute list and the placement list read as if they had CR LF. One
// report is made per file, which makes two reports in all.
TEST_F(Lists, ListsWithLfLineEndsReadTheSameWithOneReport)
{
    QByteArray lf = NpcAttribListBytes();
    lf.replace("\r\n", "\n");
    game.write("editor/NpcAttribList.txt", lf);
    procs->LoadNpcAttribList("NpcAttribList.txt");
    EXPECT_EQ(m->NpcAttribCount, 16);
    EXPECT_EQ(m->NpcAttribs[15].varname, "alpha");
    // NpcEntry(1, 4, 5, 6) puts 1 in slot 0, 5 in slot 3 and 6 in slot 4. That is why
    // NpcValues[1][4] is "6" below.
    QByteArray list = PlacementBytes("AddNpc(", {NpcEntry(0, 1, 2, 3), NpcEntry(1, 4, 5, 6)});
    list.replace("\r\n", "\n");
    game.write("Script/demo_npc.jsr", list);
    procs->LoadMapNpcList(game.path("Map/demo.jmap"));
    EXPECT_EQ(m->NpcCount, 2);
    EXPECT_EQ(m->NpcValues[1][4], "6");
    EXPECT_EQ(dialogs.count(QStringLiteral("行尾只有 LF")), 2);
}

// A list whose line ends are mixed may be run by the game otherwise than
// the editor reads it: each such line is named, and the list counts as read
// in part, so that nothing writes it back from what the editor read.
TEST_F(Lists, MixedLineEndsAreNamedAndTheListIsNeverWrittenBack)
{
    loadAll();
    // Each statement has its trailing CR LF EOF removed, so it ends at ");". Each case below then
    // supplies its own separators and its own closing CR LF EOF.
    const QByteArray a = PlacementBytes("AddNpc(", {NpcEntry(0, 1, 2, 3)}).replace("\r\nEOF", "");
    const QByteArray b = PlacementBytes("AddNpc(", {NpcEntry(1, 4, 5, 6)}).replace("\r\nEOF", "");
    const struct {
        const char* what;
        QByteArray text;
        int line; // the line named
    } cases[] = {
        {"a blank line ended by a lone LF", "  \n" + a + "\r\nEOF", 1},
        {"a lone CR before a record", a + "\r" + b + "\r\nEOF", 1},
        {"LF CR between two records", a + "\n\r" + b + "\r\nEOF", 1},
        {"a lone LF inside a record's line", a + "\r\n//x\n" + b + "\r\nEOF", 2},
    };
    const QString path = game.path("Script/demo_npc.jsr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.write("Script/demo_npc.jsr", c.text);
        // Both are cleared for each case, so a mark or message left by an earlier case cannot
        // satisfy this one.
        m->PartlyReadFiles.clear();
        dialogs.messages.clear();
        procs->LoadMapNpcList(game.path("Map/demo.jmap"));
        EXPECT_TRUE(m->PartlyReadFiles.contains(path));
        EXPECT_TRUE(dialogs.saw(QStringLiteral("第 %1 行的行尾不是 CR LF").arg(c.line)))
            << dialogs.messages.join("|").toStdString();
    }
}

// The saver numbers the kept records by their position among those written, not by the index they
// hold. After the reload, slot 2 still holds index 3, yet the next save writes it as 2.
TEST_F(Lists, DeletedRecordsLeaveGapsUntilTheNextRead)
{
    loadAll();
    // The count is cut to 5 so that only slots 0 to 4 are saved. Index -1 marks slot 2 as deleted,
    // so the save skips it.
    m->RoleAttribCount = 5;
    m->RoleAttribs[2].index = -1;
    ASSERT_TRUE(procs->SaveRoleAttribList());
    // Takes the first field of each line. Splitting on LF leaves an empty piece after the final
    // line end, and the isEmpty check drops it.
    auto indexes = [&] {
        QList<QByteArray> out;
        for (const QByteArray& line : ReadBytes(game.path("editor/RoleAttribList.txt")).split('\n'))
            if (!line.isEmpty())
                out << line.left(line.indexOf(','));
        return out;
    };
    EXPECT_EQ(indexes(), (QList<QByteArray>{"0", "1", "3", "4"}));
    procs->LoadRoleAttribList("RoleAttribList.txt");
    ASSERT_EQ(m->RoleAttribCount, 4);
    EXPECT_EQ(m->RoleAttribs[2].index, 3);
    // The record that was in slot 4 now sits in slot 3, so the reload moved every record after the
    // gap up by one.
    EXPECT_EQ(m->RoleAttribs[3].varname, "ly");
    ASSERT_TRUE(procs->SaveRoleAttribList());
    EXPECT_EQ(indexes(), (QList<QByteArray>{"0", "1", "2", "3"}));
}

// Scenarios covered: slot 50 is never searched; the lower of two slots with the same variable
// wins; a deleted record still matches; a kind is matched only in exact case; an empty variable
// name matches an empty one. Instance -1 reads the definition's data, while an NPC instance reads
// its own row.
TEST_F(Lists, LookupsSearchSlotsZeroToFortyNine)
{
    loadAll();
    m->NpcAttribs[50].varname = "only50";
    m->NpcAttribs[20].varname = "twice";
    m->NpcAttribs[20].data = "lower";
    m->NpcAttribs[30].varname = "twice";
    m->NpcAttribs[30].data = "upper";
    m->NpcAttribs[1].index = -1; // deleted, still found
    m->NpcValues[3][0] = "7";
    m->NpcAttribs[0].data = "def";
    m->RoleAttribs[1].data = G("主角");
    m->MonsterAttribs[25].varname = "";
    m->MonsterAttribs[25].data = "empty var";
    struct Case {
        const char* kind;
        int inst;
        QByteArray var;
        QByteArray result;
        // An empty message means the case must show no message at all; a non-empty one checks its
        // first character.
        const char* message; // "" = none
    } cases[] = {
        {"npc", -1, "only50", "-1", "GetAttribValue没找到变量only50"},
        {"npc", -1, "twice", "lower", ""},
        {"npc", -1, "name", "0", ""},
        {"npc", 3, "id", "7", ""},
        {"npc", -1, "id", "def", ""},
        {"role", 9, "name", G("主角"), ""},
        {"monster", -1, "", "empty var", ""},
        {"NPC", -1, "id", "-1", "GetAttribValue没找到变量id"},
        {"npc", 51, "id", "-1", "超出范围"},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        EXPECT_EQ(procs->GetAttribValue(c.kind, c.inst, c.var), c.result) << c.kind << " " << c.var.constData();
        if (*c.message)
            EXPECT_TRUE(dialogs.saw(QString::fromUtf8(c.message))) << dialogs.messages.join("|").toStdString();
        else
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    }
    dialogs.messages.clear();
    // Returns "1" on success and "-1" when no record has the variable.
    EXPECT_EQ(procs->SetAttribValue("npc", 0, "nosuch", "1"), "-1");
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("SetAttribValue没找到变量nosuch")});
    // An instance beyond the table changes the definition only.
    EXPECT_EQ(procs->SetAttribValue("npc", 51, "id", "9"), "1");
    EXPECT_EQ(m->NpcAttribs[0].data, "9");
}

// An instance value goes only to that instance's row (NpcValues[2][3]), and instance -1 goes only
// to the definition. Either call loads the NPC attribute form once and fills its caption and data
// rows, while the monster form stays unloaded.
TEST_F(Lists, SetAttribValueFillsTheFormRowsAndTheInstance)
{
    loadAll();
    EXPECT_EQ(procs->SetAttribValue("npc", 2, "lx", "64"), "1");
    EXPECT_EQ(procs->SetAttribValue("npc", -1, "ly", "32"), "1");
    EXPECT_EQ(m->NpcValues[2][3], "64");
    // Instance 2's slot 4 stays empty: the instance -1 call wrote only the definition.
    EXPECT_EQ(m->NpcValues[2][4], "");
    EXPECT_EQ(m->NpcAttribs[4].data, "32");
    ASSERT_TRUE(tools->ActiveNpc.loaded());
    EXPECT_EQ(tools->ActiveNpc.loads(), 1);
    AttribForm& form = tools->ActiveNpc.get();
    EXPECT_EQ(form.ListCaption->count(), 16);
    EXPECT_EQ(form.ListCaption->item(3)->text(), QStringLiteral("X坐标"));
    EXPECT_EQ(form.ListData->item(3)->text(), "64");
    EXPECT_FALSE(tools->ActiveMonster.loaded());
    // A record added after the form was loaded gets its row.
    m->NpcAttribs[40].varname = "late";
    m->NpcAttribs[40].name = G("后加");
    procs->SetAttribValue("npc", -1, "late", "x");
    // The form now shows rows up to slot 40, so it grows to 41 rows, even though slots 16 to 39
    // are unused.
    EXPECT_EQ(form.ListCaption->count(), 41);
    EXPECT_EQ(form.ListCaption->item(40)->text(), QStringLiteral("后加"));
    procs->SetAttribValue("role", 5, "name", G("英雄"));
    EXPECT_EQ(tools->AddRole.get().ListData->item(1)->text(), QStringLiteral("英雄"));
}

// The list is loaded by its lower-case name. After the save, the editor directory must still hold
// just one file matching that name in any letter case, the one spelt RoleAttribList.txt, rather
// than a second copy.
TEST_F(Lists, ListFilesMatchAnyLetterCase)
{
    procs->LoadRoleAttribList("roleattriblist.txt");
    EXPECT_EQ(m->RoleAttribCount, 21);
    m->RoleAttribs[0].data = "5";
    ASSERT_TRUE(procs->SaveRoleAttribList());
    QStringList variants;
    for (const QString& f : QDir(game.editorDir()).entryList(QDir::Files))
        if (f.compare("roleattriblist.txt", Qt::CaseInsensitive) == 0)
            variants << f;
    EXPECT_EQ(variants, QStringList{"RoleAttribList.txt"});
}

TEST_F(Lists, MalformedListsKeepTheRecordsBeforeAndRefuseTheSave)
{
    const QByteArray good = Record(0, "a", "1", "id") + Record(1, "b", "2", "name");
    struct Case {
        const char* what;
        QByteArray bad;
        const char* message;
    } cases[] = {
        {"missing fields", "2,\"c\",\"textbox\"\r\n", "只有 3 个"},
        {"extra field", "2,\"c\",\"t\",\"all\",\"0\",\"v\",#TRUE#,\"\",\"more\"\r\n", "多于 8 个"},
        {"index text", "x,\"c\",\"t\",\"all\",\"0\",\"v\",#TRUE#,\"\"\r\n", "编号“x”"},
        {"editable", "2,\"c\",\"t\",\"all\",\"0\",\"v\",yes,\"\"\r\n", "#TRUE# 或 #FALSE#"},
        {"cut at the end", "2,\"c\",\"t\",\"all\"", "只有 4 个"},
        // A double quote, comma or line break inside a value would end its
        // field early.
        {"quote inside", Record(2, "hp", "1\"0", "hp"), "属性“hp”的数据含有双引号"},
        {"quote then comma", Record(2, "hp", "1\",0", "hp"), "属性“hp”的变量名含有双引号"},
        {"quote at the end", Record(2, "hp", "10\"", "hp"), "属性“hp”的数据含有双引号"},
        {"quote in the name", Record(2, "h\"p", "10", "hp"), "这条记录的名称含有双引号"},
        {"comma", Record(2, "hp", "1,0", "hp"), "属性“hp”的数据含有逗号"},
        {"line break", Record(2, "hp", "1\r\n0", "hp"), "属性“hp”的数据含有换行"},
        {"other", "2,\"hp\",\"textbox\",\"all\",\"1\",\"hp\",#TRUE#,\"x\"y\"\r\n", "属性“hp”的其他含有双引号"},
        {"no closing quote", "2,\"hp\",\"textbox\",\"all\",\"1\",\"hp\",#TRUE#,\"x", "属性“hp”的其他含有双引号"},
    };
    for (const Case& c : cases) {
        // A bad line that ends with a line break is followed by a valid fourth record. The count
        // of 2 shows that reading stops at the first bad line rather than skipping it.
        const bool atEnd = !c.bad.endsWith('\n');
        const QByteArray bytes = good + c.bad + (atEnd ? QByteArray() : Record(3, "d", "4", "lx"));
        game.write("editor/NpcAttribList.txt", bytes);
        dialogs.messages.clear();
        procs->LoadNpcAttribList("NpcAttribList.txt");
        EXPECT_EQ(m->NpcAttribCount, 2) << c.what;
        EXPECT_TRUE(dialogs.saw(QString::fromUtf8(c.message)))
            << c.what << ": " << dialogs.messages.join("|").toStdString();
        EXPECT_TRUE(dialogs.saw(QStringLiteral("第 3 行"))) << c.what;
        EXPECT_FALSE(procs->SaveNpcAttribList()) << c.what;
        EXPECT_EQ(ReadBytes(game.path("editor/NpcAttribList.txt")), bytes) << c.what;
    }
    // Blank lines at the end are no record.
    game.write("editor/NpcAttribList.txt", good + "\r\n  \r\n");
    dialogs.messages.clear();
    procs->LoadNpcAttribList("NpcAttribList.txt");
    EXPECT_EQ(m->NpcAttribCount, 2);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(procs->SaveNpcAttribList());
    // More records than the list holds: the first 51, and no save.
    QByteArray many;
    // Sixty records are written, and slots 0 to 50 are kept: 51 in all. That is one more slot than
    // the lookups search.
    for (int i = 0; i < 60; ++i)
        many += Record(i, "n", "0", "v" + QByteArray::number(i));
    game.write("editor/NpcAttribList.txt", many);
    procs->LoadNpcAttribList("NpcAttribList.txt");
    EXPECT_EQ(m->NpcAttribCount, 51);
    EXPECT_EQ(m->NpcAttribs[50].varname, "v50");
    EXPECT_TRUE(dialogs.saw(QStringLiteral("记录超过 51 条")));
    EXPECT_FALSE(procs->SaveNpcAttribList());
    // A missing list: a message and an empty list.
    QFile::remove(game.path("editor/MonsterAttribList.txt"));
    dialogs.messages.clear();
    procs->LoadMonsterAttribList("monsterattriblist.txt");
    EXPECT_EQ(m->MonsterAttribCount, 0);
    EXPECT_TRUE(dialogs.saw(QStringLiteral("monsterattriblist.txt")));
}

// Every string field is quoted, so a comma inside one is part of its value;
// only the data, which the statements write unquoted, may hold none.
TEST_F(Lists, CommasInsideQuotedFieldsAreReadAndSavedBack)
{
    // The middle record puts commas inside its quoted name, restriction, variable and last field.
    // All three records must be read, and the variable "hp,max" must still be found by lookup.
    const QByteArray bytes = Record(0, "a", "1", "id") +
                             "1,\"h,p\",\"textbox\",\"all,one\",\"10\",\"hp,max\",#TRUE#,\"x,y\"\r\n" +
                             Record(2, "d", "4", "lx");
    game.write("editor/NpcAttribList.txt", bytes);
    procs->LoadNpcAttribList("NpcAttribList.txt");
    ASSERT_EQ(m->NpcAttribCount, 3) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(m->NpcAttribs[1].name, "h,p");
    EXPECT_EQ(m->NpcAttribs[1].restrict, "all,one");
    EXPECT_EQ(m->NpcAttribs[1].varname, "hp,max");
    EXPECT_EQ(m->NpcAttribs[1].other, "x,y");
    EXPECT_EQ(m->NpcAttribs[2].varname, "lx");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(procs->GetAttribValue("npc", -1, "hp,max"), "10");
    // The file is removed before saving, so the compared bytes can only come from what this save
    // writes from memory.
    QFile::remove(game.path("editor/NpcAttribList.txt"));
    ASSERT_TRUE(procs->SaveNpcAttribList());
    EXPECT_EQ(ReadBytes(game.path("editor/NpcAttribList.txt")), bytes);
}

// The saver refuses a value set in memory that the file could not hold
// back: a double quote, comma or line break would end its field early.
TEST_F(Lists, ValuesThatWouldEndTheirFieldAreRefusedByTheSaver)
{
    // Each bad value is accepted in memory (SetAttribValue returns "1"). The save then names the
    // attribute and refuses, leaving the file's bytes as they were. "speed" is the record in slot
    // 6.
    game.write("editor/NpcAttribList.txt", NpcAttribListBytes());
    procs->LoadNpcAttribList("NpcAttribList.txt");
    for (const char* value : {"a\"b", "a,b", "a\nb", "a\rb"}) {
        dialogs.messages.clear();
        EXPECT_EQ(procs->SetAttribValue("npc", -1, "speed", value), "1");
        EXPECT_FALSE(procs->SaveNpcAttribList()) << value;
        EXPECT_TRUE(dialogs.saw(QStringLiteral("属性“速度”的数据"))) << dialogs.messages.join("|").toStdString();
        EXPECT_EQ(ReadBytes(game.path("editor/NpcAttribList.txt")), NpcAttribListBytes()) << value;
    }
    procs->SetAttribValue("npc", -1, "speed", "3");
    EXPECT_TRUE(procs->SaveNpcAttribList());
    procs->LoadNpcAttribList("NpcAttribList.txt");
    EXPECT_EQ(m->NpcAttribs[6].data, "3");
}

// GetParentPath drops n trailing parts and keeps the slash; a trailing slash on the input is not a
// part, 0 returns the path unchanged, and a path with no slash gives "". GetFileName keeps a
// trailing slash. StripExtension leaves "a." unchanged.
TEST(TextHelpers, Table)
{
    EXPECT_EQ(GetParentPath("/g/editor/", 1), "/g/");
    EXPECT_EQ(GetParentPath("/g/editor", 1), "/g/");
    EXPECT_EQ(GetParentPath("/g/Map/a.jmap", 2), "/g/");
    EXPECT_EQ(GetParentPath("/g/Map/a.jmap", 0), "/g/Map/a.jmap");
    EXPECT_EQ(GetParentPath("a.jmap", 1), "");
    EXPECT_EQ(GetParentPath("", 2), "");
    EXPECT_EQ(GetFileName("/g/Map/a.jmap"), "a.jmap");
    EXPECT_EQ(GetFileName("/g/d/"), "d/");
    EXPECT_EQ(GetFileName("a.jmap"), "a.jmap");
    EXPECT_EQ(GetFileName(""), "");
    EXPECT_EQ(StripExtension("a.b.jmap"), "a.b");
    EXPECT_EQ(StripExtension("noext"), "noext");
    EXPECT_EQ(StripExtension("a."), "a.");
    EXPECT_EQ(GetFileTitle(""), "");
    EXPECT_EQ(GetFileTitle("/g/Map/demo.jmap"), "demo");
    struct Sheet {
        const char* name;
        int index;
    } sheets[] = {{"map1", 0}, {"map2", 1}, {"map3", 2}, {"anpc", 3}, {"monster", 4},
                  {"MAP2", 0}, {"ANPC", 0}, {"npc", 0},  {"", 0}};
    for (const Sheet& s : sheets)
        EXPECT_EQ(GetSheetIndex(s.name), s.index) << s.name;
    // GetNumber collects the digits and skips everything else, so "3,4" gives 34. No digits gives
    // -1, and so does "99999".
    EXPECT_EQ(GetNumber(QByteArray(",12,a")), 12);
    EXPECT_EQ(GetNumber(QByteArray("3,4")), 34);
    EXPECT_EQ(GetNumber(QByteArray("abc")), -1);
    EXPECT_EQ(GetNumber(QByteArray("99999")), -1);
    EXPECT_EQ(GetNumber(QStringLiteral("第7个")), 7);
    EXPECT_EQ(FindNthString("aaa", "aa", 2, 1), 4);
    EXPECT_EQ(FindNthString("aaa", "aa", 3, 1), 1);
    EXPECT_EQ(FindNthString("x(y(z", "(", 1, 3), 5);
    EXPECT_EQ(FindNthString("abc", "", 1, 1), 1);
}

TEST(TextHelpers, CutStatementRemovesTheStatementLine)
{
    // The positions count from 1. Position 12 falls inside "B(,2,);" because the first line,
    // "A(,1,);" plus CR LF, takes 9 bytes; cutting that line leaves A and C. Cutting the first
    // line from position 3 keeps its LF at the front.
    const QByteArray text = "A(,1,);\r\nB(,2,);\r\nC(,3,);\r\nEOF";
    EXPECT_EQ(CutStatement(text, 3), "\nB(,2,);\r\nC(,3,);\r\nEOF");
    EXPECT_EQ(CutStatement(text, 12), "A(,1,);\r\nC(,3,);\r\nEOF");
    EXPECT_EQ(CutStatement(text, 21), "A(,1,);\r\nB(,2,);\r\nEOF");
    EXPECT_EQ(CutStatement("A(,1,", 3), "");
    EXPECT_EQ(CutStatement("A(;xy", 1), "y");
}

namespace {

// LoadMapNpcList, given Map/demo.jmap, reads Script/demo_npc.jsr, so these helpers name the two
// paths the tests check.
class Placement : public Lists {
protected:
    QString list(const char* name) const { return game.path(QStringLiteral("Script/") + name); }
    QString mapPath() const { return game.path("Map/demo.jmap"); }
};

} // namespace

// Statements are matched on their second field, the id. The file written back always ends with
// "EOF" plus CR LF. Removing the only statement leaves just its LF before that.
TEST_F(Placement, RemoveScriptEntryCutsExactlyTheStatement)
{
    m->AppDir = game.editorDir();
    game.write("Script/one_npc.jsr", "AddNpc(,1,x,);\r\nEOF");
    procs->RemoveScriptEntry("one_npc", 1);
    EXPECT_EQ(ReadBytes(list("one_npc.jsr")), "\nEOF\r\n");

    game.write("Script/two_npc.jsr", "AddNpc(,1,a,);\r\nAddNpc(,2,b,);\r\nEOF");
    procs->RemoveScriptEntry("two_npc", 2);
    EXPECT_EQ(ReadBytes(list("two_npc.jsr")), "AddNpc(,1,a,);\r\nEOF\r\n");

    // Id 3 followed by a value starting with 4 is not id 34; a '(' inside a
    // value is not a statement.
    const QByteArray tricky = "AddNpc(,3,4a(,);\r\nAddNpc(,34,b,);\r\nEOF";
    game.write("Script/tricky_npc.jsr", tricky);
    // The list name is matched in any letter case: "TRICKY_NPC" finds tricky_npc.jsr.
    procs->RemoveScriptEntry("TRICKY_NPC", 34);
    EXPECT_EQ(ReadBytes(list("tricky_npc.jsr")), "AddNpc(,3,4a(,);\r\nEOF\r\n");
}

// What the game does not run holds no statement to cut: a statement
// commented out, a '(' in a comment, one after "EOF". The statement the game
// runs with the id is cut, in lists with CR LF and with LF line ends.
TEST_F(Placement, RemoveScriptEntryCutsTheStatementTheGameRuns)
{
    m->AppDir = game.editorDir();
    const struct {
        const char* what;
        QByteArray text;
        QByteArray left;
    } cases[] = {
        {"commented out before it", "//AddNpc(,2,old,);\r\nAddNpc(,1,a,);\r\nAddNpc(,2,b,);\r\nEOF",
         "//AddNpc(,2,old,);\r\nAddNpc(,1,a,);\r\nEOF\r\n"},
        {"a comment with a '(' before it", "// (,2, was here\r\nAddNpc(,1,a,);\r\nAddNpc(,2,b,);\r\nEOF",
         "// (,2, was here\r\nAddNpc(,1,a,);\r\nEOF\r\n"},
        {"blanks before, LF line ends", "AddNpc(,1,a,);\n//AddNpc(,2,x,);\n  AddNpc(,2,b,);\nEOF",
         "AddNpc(,1,a,);\n//AddNpc(,2,x,);\nEOF\r\n"},
        {"after EOF only", "AddNpc(,1,a,);\r\nEOF\r\nAddNpc(,2,b,);\r\n", ""},
    };
    // An empty "left" marks the case whose only statement with id 2 follows EOF. Nothing is cut
    // there, the file keeps its bytes and the message names the id.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        game.write("Script/c_npc.jsr", c.text);
        procs->RemoveScriptEntry("c_npc", 2);
        if (c.left.isEmpty()) {
            EXPECT_EQ(ReadBytes(list("c_npc.jsr")), c.text);
            EXPECT_TRUE(dialogs.saw(QStringLiteral("没有编号为 2 的语句")));
        } else {
            EXPECT_EQ(ReadBytes(list("c_npc.jsr")), c.left);
        }
    }
}

TEST_F(Placement, RemoveScriptEntryLeavesTheFileAloneWhenItCannot)
{
    const QByteArray bytes = "AddNpc(,1,a,);\r\nAddNpc(,2,b,);\r\nEOF";
    game.write("Script/x_npc.jsr", bytes);
    const QDateTime mtime = QFileInfo(list("x_npc.jsr")).lastModified();
    // The wait makes any rewrite of the file show as a later modification time.
    QTest::qWait(20);
    procs->RemoveScriptEntry("x_npc", 7);
    EXPECT_EQ(ReadBytes(list("x_npc.jsr")), bytes);
    EXPECT_EQ(QFileInfo(list("x_npc.jsr")).lastModified(), mtime);
    EXPECT_TRUE(dialogs.saw(QStringLiteral("没有编号为 7 的语句")));
    procs->RemoveScriptEntry("missing_npc", 1);
    EXPECT_TRUE(dialogs.saw(QStringLiteral("找不到放置列表")));
}

// The first entry holds a name with a space and an empty slot 5. Each of its 16 values must be
// read back as the GBK bytes of what was written.
TEST_F(Placement, LoadersReadWhatTheToolsWrite)
{
    loadAll();
    QStringList first = NpcEntry(2, 9, 64, 32);
    first[1] = QStringLiteral("张 三");
    first[5] = "";
    game.write("Script/demo_npc.jsr", PlacementBytes("AddNpc(", {first, NpcEntry(1, 0, 0, 0)}));
    procs->LoadMapNpcList(mapPath());
    ASSERT_EQ(m->NpcCount, 2);
    for (int a = 0; a < 16; ++a) {
        QByteArray expected;
        fr::gbk::encode(first[a], expected);
        EXPECT_EQ(m->NpcValues[0][a], expected) << a;
    }
    EXPECT_EQ(m->NpcListPath, list("demo_npc.jsr"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();

    // No list: count and values stay.
    procs->LoadMapMonsterList(mapPath());
    m->MonsterCount = 3;
    m->MonsterValues[0][0] = "keep";
    procs->LoadMapMonsterList(mapPath());
    EXPECT_EQ(m->MonsterCount, 3);
    EXPECT_EQ(m->MonsterValues[0][0], "keep");
}

// Exactly 50 entries are all read and reported once as reaching the limit. The file is not marked
// as read in part.
TEST_F(Placement, FiftyEntriesAreTheLimit)
{
    loadAll();
    std::vector<QStringList> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back(NpcEntry(i, 0, i, i));
    game.write("Script/demo_npc.jsr", PlacementBytes("AddNpc(", entries));
    procs->LoadMapNpcList(mapPath());
    EXPECT_EQ(m->NpcCount, 50);
    EXPECT_EQ(dialogs.count(QStringLiteral("npc数目超过额定!")), 1);
    EXPECT_FALSE(m->PartlyReadFiles.contains(list("demo_npc.jsr")));

    // One more entry is left unread: the file may not be rewritten.
    entries.push_back(NpcEntry(77, 0, 0, 0));
    const QByteArray bytes = PlacementBytes("AddNpc(", entries);
    game.write("Script/demo_npc.jsr", bytes);
    procs->LoadMapNpcList(mapPath());
    EXPECT_EQ(m->NpcCount, 50);
    EXPECT_TRUE(m->PartlyReadFiles.contains(list("demo_npc.jsr")));
    // Id 0 is in the file, so the refusal comes only from the partial read. The file keeps its
    // bytes and the message says so.
    procs->RemoveScriptEntry("demo_npc", 0);
    EXPECT_EQ(ReadBytes(list("demo_npc.jsr")), bytes);
    EXPECT_TRUE(dialogs.saw(QStringLiteral("只读入了一部分")));
}

TEST_F(Placement, ShortAndOddEntries)
{
    loadAll();
    // Written under another attribute count: the cut entry is not counted.
    QStringList shortEntry = NpcEntry(1, 0, 0, 0);
    shortEntry.removeLast();
    shortEntry.removeLast();
    QByteArray bytes = PlacementBytes("AddNpc(", {NpcEntry(0, 0, 0, 0), shortEntry});
    bytes.chop(3); // no "EOF": the file ends inside the second entry
    game.write("Script/demo_npc.jsr", bytes);
    procs->LoadMapNpcList(mapPath());
    EXPECT_EQ(m->NpcCount, 1);
    EXPECT_TRUE(dialogs.saw(QStringLiteral("第 2 条记录")));
    EXPECT_TRUE(m->PartlyReadFiles.contains(list("demo_npc.jsr")));

    // Entries that do not close with ");" are read and warned about once.
    dialogs.messages.clear();
    QByteArray unclosed = PlacementBytes("AddNpc(", {NpcEntry(0, 0, 0, 0), NpcEntry(1, 0, 0, 0)});
    // Every ");" becomes ")". Both entries are still read, one warning covers the whole file, and
    // the file is not partial.
    unclosed.replace(");", ")");
    game.write("Script/demo_npc.jsr", unclosed);
    procs->LoadMapNpcList(mapPath());
    EXPECT_EQ(m->NpcCount, 2);
    EXPECT_EQ(dialogs.count(QStringLiteral("没有以“);”结束")), 1);
    EXPECT_FALSE(m->PartlyReadFiles.contains(list("demo_npc.jsr")));
}

// The lists are read as the game runs them: a comment line, blank lines,
// blanks before a statement and a comment after it are passed over, and
// the list is read whole. A statement the table cannot hold leaves the file
// read in part, named by its line.
TEST_F(Placement, ListsAreReadAsTheGameRunsThem)
{
    loadAll();
    // Without "EOF", each statement ends with CR LF. Chopping 2 more bytes later lets a comment
    // follow on the same line.
    const QByteArray a = PlacementBytes("AddNpc(", {NpcEntry(0, 12, 256, 224)}).chopped(3); // without "EOF"
    const QByteArray b = PlacementBytes("AddNpc(", {NpcEntry(1, 8, 416, 224)}).chopped(3);
    const struct {
        const char* what;
        QByteArray text;
        bool partial;
        const char* said; // part of the message, "" for none
    } cases[] = {
        {"a comment line at the top", "// the village's people\r\n" + a + b + "EOF", false, ""},
        {"comment lines between and after", a + "  // the girl:\r\n" + b + "// done\r\nEOF", false, ""},
        {"blank lines and lines of blanks", "\r\n\r\n" + a + "   \r\n\r\n" + b + "\r\nEOF", false, ""},
        {"blanks before, a comment after", "    " + a.chopped(2) + "  // elder\r\n" + b + "EOF // end", false, ""},
        {"a commented-out statement", a + "//" + b + b + "EOF", false, ""},
        {"what follows EOF is never run", a + b + "EOF\r\nPlayMidi(\"x\")\r\n", false, ""},
        {"a stray statement", a + "PlayMidi(\"x\")\r\n" + b + "EOF", true, "第 2 行不是 AddNpc 语句"},
        {"a monster in the NPC list", a + PlacementBytes("AddMonster(", {MonsterEntry(0, 0, 0, 0)}).chopped(3) + b + "EOF",
         true, "第 2 行不是 AddNpc 语句"},
        {"a record cut short", a + "AddNpc(,3,x,);\r\n" + b + "EOF", true, "第 2 条记录（第 2 行）不完整"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        game.write("Script/demo_npc.jsr", c.text);
        procs->LoadMapNpcList(mapPath());
        // The records the statements hold are read, whatever stands between.
        ASSERT_EQ(m->NpcCount, 2);
        EXPECT_EQ(m->NpcValues[0][3], "256");
        EXPECT_EQ(m->NpcValues[1][0], "1");
        EXPECT_EQ(m->NpcValues[1][3], "416");
        EXPECT_EQ(m->PartlyReadFiles.contains(list("demo_npc.jsr")), c.partial);
        if (*c.said)
            EXPECT_TRUE(dialogs.saw(QString::fromUtf8(c.said))) << dialogs.messages.join("|").toStdString();
        else
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    }
}
