// The map editor reads its placement lists through the game's own line
// rules (core/script_lines.h): the records it reads from a list must be the
// NPCs or monsters the game places when it runs that list, whatever comment
// lines, blank lines, blanks, trailing comments or stray statements the list
// holds. Random lists are run by the game's interpreter and read by the
// list reader; a disagreement is shrunk to its fewest lines and printed in
// the form of tests/data/list_reading_seeds.txt, to be kept there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "core/filehelper.h"
#include "core/script_lines.h"
#include "script_fixture.h"
#include "world/monster.h"
#include "world/npc.h"

using namespace tevtest;

namespace {

// A case: the list's kind and its text.
struct ListCase {
    bool npc = true;
    std::vector<std::string> lines; // each with its own line end (or none)
    std::string Text() const
    {
        std::string t;
        for (const auto& l : lines)
            t += l;
        return t;
    }
};

// The seed file's form: "npc:" or "monster:", then the text with \r, \n,
// \\ and \xHH escapes, one line ending (escaped) per list line.
std::string Format(const ListCase& c)
{
    std::string out = c.npc ? "npc:" : "monster:";
    for (unsigned char ch : c.Text()) {
        if (ch == '\r')
            out += "\\r";
        else if (ch == '\n')
            out += "\\n";
        else if (ch == '\\')
            out += "\\\\";
        else if (ch < 0x20 || ch >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", ch);
            out += buf;
        } else
            out += static_cast<char>(ch);
    }
    return out;
}

bool Parse(const std::string& line, ListCase* c)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    c->npc = line.substr(0, colon) == "npc";
    std::string text;
    for (size_t i = colon + 1; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
            text += line[i];
            continue;
        }
        const char e = line[++i];
        if (e == 'r')
            text += '\r';
        else if (e == 'n')
            text += '\n';
        else if (e == 'x' && i + 2 < line.size()) {
            text += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            text += e;
    }
    // Lines again, each up to and including its LF.
    c->lines.clear();
    for (size_t at = 0; at < text.size();) {
        const size_t lf = text.find('\n', at);
        const size_t end = lf == std::string::npos ? text.size() : lf + 1;
        c->lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return true;
}

// ---- Random lists ------------------------------------------------------------

using Rng = std::mt19937;
int Pick(Rng& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

std::string Value(Rng& rng)
{
    static const char* const kValues[] = {"0", "1", "12", "-3", "4.5", " 7 ", "  8", "9  ", "", "NULL", "阿福",
                                          "小 翠", "a//b", "//x", "x //y", "-1", "256", "3x", "+2", "史莱姆"};
    return G(kValues[Pick(rng, int(std::size(kValues)))]);
}

std::string Blanks(Rng& rng) { return std::string(size_t(Pick(rng, 3) == 0 ? Pick(rng, 4) : 0), ' '); }

// A record statement of `head` with `count` values (more or fewer at times),
// written with the oddities a hand or another tool may leave.
std::string Record(Rng& rng, const std::string& head, size_t count)
{
    size_t n = count;
    const int shape = Pick(rng, 10);
    if (shape == 0)
        n = count - 1 - size_t(Pick(rng, 3));
    else if (shape == 1)
        n = count + 1 + size_t(Pick(rng, 2));
    std::string line = Blanks(rng) + head + (Pick(rng, 8) == 0 ? " " : "") + "(";
    if (Pick(rng, 8) == 0)
        line += Pick(rng, 2) ? " " : " // note ";
    line += ",";
    for (size_t i = 0; i < n; ++i)
        line += Value(rng) + ",";
    static const char* const kClosings[] = {");", ");", ");", ");  // kept", ")", "); ", " );", ""};
    return line + kClosings[Pick(rng, int(std::size(kClosings)))];
}

// A line end of the file's kind; now and then, in a CR LF file, one that a
// hand or another tool may leave: a lone LF, a lone CR, LF CR.
std::string LineEnd(Rng& rng, bool lfOnly)
{
    if (lfOnly)
        return "\n";
    static const char* const kOdd[] = {"\n", "\r", "\n\r"};
    return Pick(rng, 12) == 0 ? kOdd[Pick(rng, 3)] : "\r\n";
}

// Whether a text mixes its line ends: it holds a CR, and a CR that is not
// followed by an LF (but for a last byte) or an LF without a CR before it.
bool MixedLineEnds(const std::string& t)
{
    if (t.find('\r') == std::string::npos)
        return false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] != '\n')
            return true;
        if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r'))
            return true;
    }
    return false;
}

ListCase RandomCase(Rng& rng)
{
    ListCase c;
    c.npc = Pick(rng, 2) == 0;
    const std::string head = c.npc ? "AddNpc" : "AddMonster";
    const std::string other = c.npc ? "AddMonster" : "AddNpc";
    const size_t count = c.npc ? 16 : 29;
    const bool lfOnly = Pick(rng, 8) == 0;
    const int lines = 1 + Pick(rng, 10);
    for (int i = 0; i < lines; ++i) {
        std::string l;
        switch (Pick(rng, 12)) {
        case 0: l = ""; break;
        case 1: l = Blanks(rng) + "   "; break;
        case 2: l = Blanks(rng) + G("// 村里的人"); break;
        case 3: l = "//" + Record(rng, head, count); break;
        case 4: l = Blanks(rng) + "PlayMidi(\"x\") // a stray statement"; break;
        case 5: l = Record(rng, other, c.npc ? 29 : 16); break;
        default: l = Record(rng, head, count); break;
        }
        c.lines.push_back(l + LineEnd(rng, lfOnly));
    }
    switch (Pick(rng, 4)) {
    case 0: break; // no "EOF": the end of the file ends the list
    case 1: c.lines.push_back(Blanks(rng) + "EOF  // end" + LineEnd(rng, lfOnly)); break;
    default: c.lines.push_back("EOF"); break;
    }
    if (Pick(rng, 4) == 0)
        c.lines.push_back(LineEnd(rng, lfOnly) + Record(rng, head, count) + LineEnd(rng, lfOnly));
    return c;
}

// ---- The comparison ------------------------------------------------------------

class ListReading : public ScriptFixture {
protected:
    // "" when the list reader reads the actors the game places from the
    // case's list, or, where the list mixes its line ends (around which the
    // game may read otherwise), when the reader names such a line, so that
    // the editor never writes the list back; otherwise what differs.
    std::string Compare(const ListCase& c)
    {
        RawScript("l", c.Text());
        g_Npcs.clear();
        g_Monsters.clear();
        for (int i = 0; i < 1000 && g_Script.running == 1; ++i)
            g_Script.Control("eof");
        Run("l");
        const scriptlines::RecordList read =
            scriptlines::ReadRecordList(c.Text(), c.npc ? "AddNpc" : "AddMonster", c.npc ? 16 : 29);
        FileHelper h;
        std::string seen, wanted;
        auto line = [&](std::string& out, int32_t id, const std::string& name, int32_t frame, float x, float y) {
            out += std::to_string(id) + " [" + name + "] " + std::to_string(frame) + " " + std::to_string(x) + " " +
                   std::to_string(y) + "\n";
        };
        if (c.npc)
            for (const Npc& n : g_Npcs)
                line(seen, n.id, n.name, n.frame, n.x, n.y);
        else
            for (const Monster& m : g_Monsters)
                line(seen, m.id, m.name, m.frame, m.x, m.y);
        for (const auto& r : read.records)
            line(wanted, h.StrToInt(r.values[0]), r.values[1], h.StrToInt(r.values[2]), h.StrToFloat(r.values[3]),
                 h.StrToFloat(r.values[4]));
        if (seen == wanted)
            return "";
        const bool named = std::any_of(read.unread.begin(), read.unread.end(),
                                       [](const scriptlines::RecordList::Unread& u) { return u.oddLineEnd; });
        if (named && MixedLineEnds(c.Text()))
            return "";
        return "the game placed:\n" + seen + "the list reader read:\n" + wanted;
    }

    // The case with as many of its lines left out as it keeps failing.
    std::pair<ListCase, std::string> Shrink(ListCase c, std::string why)
    {
        for (bool smaller = true; smaller;) {
            smaller = false;
            for (size_t i = 0; i < c.lines.size(); ++i) {
                ListCase t = c;
                t.lines.erase(t.lines.begin() + long(i));
                const std::string f = Compare(t);
                if (!f.empty()) {
                    c = t, why = f, smaller = true;
                    break;
                }
            }
        }
        return {c, why};
    }
};

// The kept cases, then random ones for a bounded time
// (TEV_LIST_GEN_SECONDS, from TEV_LIST_GEN_SEED).
TEST_F(ListReading, TheListReaderReadsWhatTheGamePlaces)
{
    std::vector<ListCase> cases;
    for (const std::string& line :
         KeptCases("TEV_LIST_GEN_CASE", std::filesystem::path(TEV_TEST_DATA) / "list_reading_seeds.txt")) {
        ListCase c;
        ASSERT_TRUE(Parse(line, &c)) << line;
        cases.push_back(c);
    }
    ASSERT_FALSE(cases.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(EnvInt("TEV_LIST_GEN_SECONDS", 5));
    Rng rng(static_cast<unsigned>(EnvInt("TEV_LIST_GEN_SEED", 1)));
    size_t ran = 0, failed = 0;
    std::string failures;
    for (size_t i = 0;; ++i) {
        const bool isKept = i < cases.size();
        if (!isKept && std::chrono::steady_clock::now() >= deadline)
            break;
        const ListCase c = isKept ? cases[i] : RandomCase(rng);
        ++ran;
        const std::string found = Compare(c);
        if (found.empty())
            continue;
        ++failed;
        const auto [shortest, why] = isKept ? std::pair{c, found} : Shrink(c, found);
        failures += (isKept ? "kept case: " : "shrunk case, keep it in list_reading_seeds.txt:\n") +
                    Format(shortest) + "\n" + why + "\n";
        if (failed >= 5)
            break;
    }
    std::printf("list reading search: %zu lists (%zu kept), %zu failed\n", ran, cases.size(), failed);
    EXPECT_EQ(failed, 0u) << failures;
}

} // namespace
