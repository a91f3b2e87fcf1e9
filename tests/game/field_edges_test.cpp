// Every numeric field a record gives, at the edges of the number ranges,
// through the game's own readers: a save loaded in play, and the record,
// property and placement statements of a script. After each the world runs
// a few passes in which the role walks into a monster beside it and casts
// each magic kind, and the game saves again, so that each value meets its
// uses: painting, thinking, walking, fighting, casting, saving. Under the
// sanitizers any arithmetic that overflows on the way fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "game_session.h"
#include "test_support.h"

using namespace tevtest;

namespace {

// The values tried in every field: the edges of 16 and 32 bits, of a
// float's whole numbers, beyond 32 bits, and the largest floats.
const char* const kEdges[] = {"0",          "1",           "-1",          "32767",        "-32768",
                              "65536",      "16777217",    "2147483647",  "-2147483648",  "2147483648",
                              "-99999999999", "340282346638528859811704183484516925440.000000",
                              "-340282346638528859811704183484516925440.000000"};

// The actors every case starts with: the role, an NPC below it and a monster
// that touches its box on the right and chases it (it hits hard enough to
// be killed in a few blows and pays enough experience for a level).
const std::string kRole = "AddRole(,0,edgehero,1,320,240,2,4,4,10,28,46,100,50,12,8,1,0,25,footstep,0,-1,);";
const std::string kNpc = "AddNpc(,0,edgenpc,12,320,300,NULL,1,4,4,32,28,46,30,0,100,-1,);";
const std::string kMonster =
    "AddMonster(,0,edgemon,6,340,220,NULL,1,4,8,24,56,60,40,10,0,10,2,-1,5,1,1,2,0,3000,12,NULL,slimedie,-1,1000,);";
// One magic kind of each type: a shot, a circle, a fall.
const std::string kMagics[] = {
    "AddToMagicList(,magic0,0,fire,64,64,4,2,100,fire,300,6,0,0,1,1500,25,0,0,0,0,0,16,16,48,48,0,0,40,1,0,5,);",
    "AddToMagicList(,magic1,1,ice,48,48,4,1,150,ice,800,5,0,1,1,0,20,0,0,0,0,0,8,8,40,40,0,0,56,2,0,8,);",
    "AddToMagicList(,magic2,2,thunder,128,128,4,2,3000,thunder,1500,0,0,2,1,0,45,0,0,0,0,0,0,0,128,128,0,0,0,0,1,15,);"};

std::vector<std::string> World() { return {kRole, kNpc, kMonster, kMagics[0], kMagics[1], kMagics[2]}; }

// A record line with its value `k` (counted from 0) replaced.
std::string WithValue(const std::string& record, size_t k, const std::string& value)
{
    size_t at = record.find(',', record.find('(')) + 1;
    for (size_t i = 0; i < k; ++i)
        at = record.find(',', at) + 1;
    return record.substr(0, at) + value + record.substr(record.find(',', at));
}

// Runs the script's lines to their end in the running game.
void RunScript(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    text += "EOF\r\n";
    fuzzgame::WriteGameFile("Script/fuzz.jsr", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    g_Script.RunToEnd("fuzz");
}

// The world at work on what was read: a pass as it stands, then the role
// walking right and casting each magic kind in turn, a pass each; then the
// save's writers (into nothing: the disk adds nothing to what is tried).
void Play()
{
    fuzzgame::Passes(1);
    const int32_t kinds = static_cast<int32_t>(g_MagicKinds.size());
    for (int32_t k = 0; k < kinds; ++k)
        fuzzgame::PassesCasting(1, k);
    FILE* nowhere = std::fopen("/dev/null", "w");
    ASSERT_NE(nowhere, nullptr);
    g_Ui.WriteSave(nowhere);
    std::fclose(nowhere);
}

// Each value of each value of a record.
void EachEdge(const std::function<void(const std::string&)>& tryValue)
{
    for (const char* edge : kEdges) {
        SCOPED_TRACE(edge);
        tryValue(edge);
    }
}

class FieldEdges : public ::testing::Test {
protected:
    void SetUp() override
    {
        fuzzgame::Start();
        fuzzgame::Baseline();
        // The world as placed meets the uses the cases count on: the kinds
        // are cast, and the monster, struck by the role, dies and gives a
        // level (whose notice then holds the world).
        RunScript(World());
        ASSERT_EQ(g_MagicKinds.size(), 3u);
        ASSERT_EQ(g_Monsters.size(), 1u);
        Play();
        ASSERT_EQ(g_Role.magicCast, 1);
        ASSERT_EQ(g_Role.level, 2);
        ASSERT_EQ(g_Monsters.at(0).hp, 0.0f);
        fuzzgame::Baseline();
    }

    // A record statement of the world with one numeric value at each edge.
    void StatementCases(const std::string& record, std::initializer_list<size_t> texts, size_t count)
    {
        for (size_t k = 0; k < count; ++k) {
            if (std::find(texts.begin(), texts.end(), k) != texts.end())
                continue;
            SCOPED_TRACE("value " + std::to_string(k + 1) + " of " + record);
            EachEdge([&](const std::string& edge) {
                fuzzgame::Baseline();
                std::vector<std::string> lines = World();
                for (std::string& l : lines)
                    if (l.compare(0, record.find('('), record, 0, record.find('(')) == 0)
                        l = WithValue(l, k, edge);
                RunScript(lines);
                Play();
            });
        }
    }
};

TEST_F(FieldEdges, RoleStatement) { StatementCases(kRole, {1, 18}, 21); }
TEST_F(FieldEdges, NpcStatement) { StatementCases(kNpc, {1, 5}, 16); }
TEST_F(FieldEdges, MonsterStatement) { StatementCases(kMonster, {1, 5, 25, 26}, 29); }
TEST_F(FieldEdges, MagicKindStatements) { StatementCases(kMagics[0], {0, 2, 8}, 31); }

// The property and placement commands, each value at each edge.
TEST_F(FieldEdges, PropertyAndPlacementStatements)
{
    std::vector<std::string> statements;
    for (const char* p : {"direction", "speed", "hp", "addhp", "addattack", "adddefend", "active"})
        statements.push_back(std::string("SetNpcProp(\"edgenpc\", ") + p + ", V)");
    for (const char* p : {"direction", "speed", "hp", "addhp", "addattack", "adddefend", "active", "maxhp",
                          "curpicindex"})
        statements.push_back(std::string("SetMonsterProp(\"edgemon\", ") + p + ", V)");
    for (const char* p : {"direction", "speed", "step", "maxhp", "maxmp", "hp", "mp", "addhp", "addmp", "addgold",
                          "addexp", "addattack", "adddefend", "magickind", "division", "active"})
        statements.push_back(std::string("SetMeProp(") + p + ",V)");
    for (const char* s : {"SetNpcPos(\"edgenpc\", V, 300)", "SetNpcPos(\"edgenpc\", 320, V)",
                          "SetMonsterPos(\"edgemon\", V, 220)", "SetMonsterPos(\"edgemon\", 340, V)",
                          "SetMePos(V, 240)", "SetMePos(320, V)", "MoveNpcTo(\"edgenpc\", V, 100)",
                          "MoveNpcTo(\"edgenpc\", 100, V)", "MoveMonsterTo(\"edgemon\", V, 100)",
                          "MoveMonsterTo(\"edgemon\", 100, V)"})
        statements.emplace_back(s);
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        EachEdge([&](const std::string& edge) {
            fuzzgame::Baseline();
            std::vector<std::string> lines = World();
            std::string s = statement;
            s.replace(s.find('V'), 1, edge);
            lines.push_back(s);
            RunScript(lines);
            Play();
        });
    }
}

// ---------------------------------------------------------------- saves
// A value line of a save: where it stands from the line of the record's
// name, and whether the reader refuses the save for some values (a count or
// a step along a path that the record can't hold).
struct SavedField {
    const char* name;
    int offset;
    bool mayRefuse = false;
};

// The lines of the actor records that every actor has.
const SavedField kActorFields[] = {
    {"id", 1},          {"width", 2},         {"height", 3},          {"viewX", 4},         {"viewY", 5},
    {"x", 6},           {"y", 7},             {"startViewX", 8},      {"startViewY", 9},    {"startX", 10},
    {"startY", 11},     {"step", 12},         {"speed", 13},          {"dead", 14},         {"reserved1", 16},
    {"reserved2", 17},  {"frame", 18},        {"direction", 19},      {"animSpeed", 20},    {"hp", 21},
    {"mp", 22},         {"maxHp", 23},        {"maxMp", 24},          {"attack", 25},       {"defence", 26},
    {"exp", 27},        {"level", 28},        {"nextExp", 29},        {"boxLeft", 30},      {"boxTop", 31},
    {"boxRight", 32},   {"boxBottom", 33},    {"tintFrames", 34},     {"goalTile", 35},     {"alpha", 36},
    {"pathStep", 37, true}, {"lastTile", 38}, {"division", 39},      {"magicKind", 40},    {"active", 41},
    {"initialActive", 42}, {"walking", 43},   {"tint", 44},           {"aiMode", 45},       {"pathCells", 46, true},
    {"pathStepAgain", 47, true}, {"lastTileAgain", 48},
};
// The aiMode line holds its four bytes as they lie in memory.
constexpr int kRawModeOffset = 45;

// A save value as the four bytes of the 32-bit number it reads as.
std::string RawBytes(const std::string& edge)
{
    const long double v = std::strtold(edge.c_str(), nullptr);
    const int32_t n = v >= 2147483647.0L ? INT32_MAX : v <= -2147483648.0L ? INT32_MIN : static_cast<int32_t>(v);
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &n, 4);
    return bytes;
}

class SavedFieldEdges : public FieldEdges {
protected:
    void SetUp() override
    {
        FieldEdges::SetUp();
        std::vector<std::string> lines = World();
        lines.push_back("SaveGame(1)");
        RunScript(lines);
        saved_ = ReadLines(fuzzgame::Folder() / "Save" / "tev1.jsv");
        ASSERT_GT(saved_.size(), 300u);
    }

    // The line of the record whose name line is `name`.
    int RecordAt(const std::string& name)
    {
        const auto at = std::find(saved_.begin(), saved_.end(), name);
        EXPECT_NE(at, saved_.end()) << name;
        return static_cast<int>(at - saved_.begin());
    }

    // Slot 1 with line `line` replaced by each edge, loaded in play; the world
    // then works on it.
    void LineCases(int line, bool raw, bool mayRefuse)
    {
        EachEdge([&](const std::string& edge) {
            fuzzgame::Baseline();
            std::vector<std::string> lines = saved_;
            lines[static_cast<size_t>(line)] = raw ? RawBytes(edge) : edge;
            std::string text;
            for (const std::string& l : lines)
                text += l + "\n";
            fuzzgame::WriteGameFile("Save/tev1.jsv", reinterpret_cast<const uint8_t*>(text.data()), text.size());
            const int32_t loaded = g_Ui.LoadGame(1);
            if (!mayRefuse) {
                ASSERT_EQ(loaded, 1);
            }
            if (loaded == 1)
                Play();
        });
    }

    void RecordCases(const std::string& name, const std::vector<SavedField>& own)
    {
        const int at = RecordAt(name);
        std::vector<SavedField> fields(std::begin(kActorFields), std::end(kActorFields));
        fields.insert(fields.end(), own.begin(), own.end());
        for (const SavedField& f : fields) {
            SCOPED_TRACE(name + " " + f.name);
            LineCases(at + f.offset, f.offset == kRawModeOffset, f.mayRefuse);
        }
    }

    std::vector<std::string> saved_;
};

TEST_F(SavedFieldEdges, RoleRecord)
{
    RecordCases("edgehero", {{"itemCount", 50, true}, {"gold", 51}, {"levelUpShown", 52}, {"magicCast", 53},
                             {"autoSidestep", 54}});
}

TEST_F(SavedFieldEdges, NpcRecord) { RecordCases("edgenpc", {{"randomWalk", 49}}); }

TEST_F(SavedFieldEdges, MonsterRecord)
{
    RecordCases("edgemon", {{"expReward", 51}, {"goldReward", 52}, {"attackIntervalFirst", 53}, {"reservedInt", 54},
                            {"attackInterval", 55}, {"critChance", 56}, {"randomWalk", 57}, {"dying", 58}});
}

} // namespace
