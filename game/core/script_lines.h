#pragma once
// How the game's script reader takes the lines of a script, as pure text
// rules: what a comment is, which blanks are trimmed, where a statement's
// keyword ends and how the values of a record statement ("AddNpc(,...,);")
// are cut. The script interpreter reads through them, and the map editor
// reads its placement lists through them, so the two never disagree about
// what a list holds.
#include <string>
#include <string_view>
#include <vector>

namespace scriptlines {

// Cuts the text at its first "//" (a text that begins with one becomes
// empty).
void StripComment(std::string& text);
// Removes blanks (character 32 only) at both ends; a text of blanks only is
// left as it is.
void Trim(std::string& text);

// Whether a text's lines end in LF alone: it holds an LF and no CR at all.
// The game reads such a file as if each LF were CR LF (CrBeforeEachLf).
bool LfOnly(std::string_view text);
// The text with a CR put before each of its LFs.
std::string CrBeforeEachLf(std::string_view text);

// The values of a record statement as the game takes them from the text of
// its line after the '(' (up to the line's end): everything up to the first
// ',' is passed over, then each value is the text up to the next ',', cut at
// a "//" and trimmed. At most `count` values are taken; false when the line
// holds fewer (the game then ignores the statement). `used` gets the number
// of bytes of `rest` that the values took, closing commas included.
bool SplitRecordValues(std::string_view rest, size_t count, std::vector<std::string>* values, size_t* used);

// One statement of a script as the game's reader meets it.
struct Statement {
    int line = 0;          // 1-based
    std::string text;      // the whole line, without its line end
    std::string keyword;   // the text before the first '(', cut at "//" and trimmed
    size_t argsAt = std::string::npos; // index in `text` just after that '(', npos without one
};

// The statements of a script up to and including its "EOF" (the game stops
// there; what follows is never run), one a line; lines whose keyword is
// empty (blank lines, lines of blanks, comment lines) are passed over as the
// game passes them. Lines end at CR, the byte after the CR (its LF) being
// part of the line end; a text without any CR is taken as if each LF were
// CR LF, as the game opens such a file. `oddEnds`, when given, gets the
// lines read (up to "EOF", blank and comment lines too) that end in
// neither CR LF nor the text's end: a lone LF inside the line, or a
// CR followed by another byte. Around such a line end the game's reader may
// take the text otherwise than these rules do.
std::vector<Statement> Statements(std::string_view script, std::vector<Statement>* oddEnds = nullptr);

// A list of record statements of one kind ("AddNpc", "AddMonster") read as
// the game runs it: its statements up to "EOF" (Statements), each of the
// kind taken with `count` values (SplitRecordValues). A statement of another
// kind, and one of this kind with fewer values, holds nothing a table of
// this kind could keep: it is listed as unread. So is every line up to "EOF"
// whose end is not CR LF (a record there is not taken): what the game
// places from such a list may differ from what these rules read. Unread
// entries come in line order.
struct RecordList {
    struct Record {
        int line = 0;
        std::vector<std::string> values;
        // What follows the values on the line, cut at "//" and trimmed:
        // ");" as lists are written.
        std::string closing;
    };
    struct Unread {
        int line = 0;
        std::string text;
        bool shortRecord = false; // of the kind, with too few values
        bool oddLineEnd = false;  // a line whose end is not CR LF (its text may be empty)
    };
    std::vector<Record> records;
    std::vector<Unread> unread;
};
RecordList ReadRecordList(std::string_view script, std::string_view keyword, size_t count);

} // namespace scriptlines
