/*
 * Cuts script text into numbered statements and record values by plain text rules. Statements
 * turns LF-only text into CR LF, splits it at each CR while skipping the byte after it, and
 * derives each keyword with StripComment and Trim. ReadRecordList keeps the statements of one
 * keyword and cuts their values with SplitRecordValues. Lines whose end is not CR LF are gathered
 * in the same pass and merged into the unread list in line order.
 */
#include "script_lines.h"

#include <algorithm>

namespace scriptlines {

void StripComment(std::string& text)
{
    const size_t pos = text.find("//");
    if (pos != std::string::npos)
        text.erase(pos);
}

void Trim(std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return; // blanks only: left as it is
    const size_t last = text.find_last_not_of(' ');
    // Example: "  ab " gives first 2 and last 3, so substr(2, 2) is "ab".
    text = text.substr(first, last - first + 1);
}

bool LfOnly(std::string_view text)
{
    // A text with no LF at all, such as a one-line file, is not LfOnly, so Statements reads it
    // unchanged.
    return text.find('\r') == std::string_view::npos && text.find('\n') != std::string_view::npos;
}

std::string CrBeforeEachLf(std::string_view text)
{
    std::string out;
    // The reserve assumes about one added CR per eight bytes; it is only a size hint.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool SplitRecordValues(std::string_view rest, size_t count, std::vector<std::string>* values, size_t* used)
{
    values->clear();
    // The line ends at its first CR or LF.
    const size_t lineEnd = std::min(rest.find_first_of("\r\n"), rest.size());
    const std::string_view line = rest.substr(0, lineEnd);
    // Text before the first comma is skipped. With no comma, i stays npos, no value is taken and
    // used becomes 0.
    size_t i = line.find(',');
    if (i != std::string_view::npos) {
        ++i;
        // Each value needs a closing comma, so text after the last comma is never a value.
        // Example: rest "1,a,b);" with count 2 takes "a" and "b" and leaves i at 6; with count 3
        // no comma follows, the loop breaks and the call returns false.
        while (values->size() < count) {
            const size_t end = line.find(',', i);
            if (end == std::string_view::npos)
                break;
            std::string token(line.substr(i, end - i));
            StripComment(token);
            Trim(token);
            values->push_back(std::move(token));
            i = end + 1;
        }
    }
    if (used)
        *used = i == std::string_view::npos ? 0 : i;
    return values->size() >= count;
}

std::vector<Statement> Statements(std::string_view script, std::vector<Statement>* oddEnds)
{
    std::string withCr;
    if (LfOnly(script)) {
        // withCr must outlive the loop because script views its bytes from here on.
        withCr = CrBeforeEachLf(script);
        script = withCr;
    }
    std::vector<Statement> out;
    int number = 0;
    for (size_t at = 0; at < script.size();) {
        ++number;
        size_t cr = script.find('\r', at);
        if (cr == std::string_view::npos)
            cr = script.size();
        Statement s;
        s.line = number;
        s.text = std::string(script.substr(at, cr - at));
        // The byte after the CR belongs to the line end, whatever it is.
        at = std::min(script.size(), cr + 2);
        const size_t paren = s.text.find('(');
        // Without a '(', substr(0, npos) makes the whole line the keyword.
        s.keyword = s.text.substr(0, paren);
        if (paren != std::string::npos)
            s.argsAt = paren + 1;
        StripComment(s.keyword);
        Trim(s.keyword);
        // A lone LF can remain only when the text held a CR somewhere, so no conversion took
        // place. A CR that is the script's final byte does not count as odd.
        if (oddEnds && (s.text.find('\n') != std::string::npos || (cr + 1 < script.size() && script[cr + 1] != '\n')))
            oddEnds->push_back(s);
        // A line of blanks stays blanks after Trim: it is no statement.
        if (s.keyword.find_first_not_of(' ') == std::string::npos)
            continue;
        // The test is taken before s is moved into out.
        const bool end = s.keyword == "EOF";
        out.push_back(std::move(s));
        if (end)
            break;
    }
    return out;
}

RecordList ReadRecordList(std::string_view script, std::string_view keyword, size_t count)
{
    RecordList out;
    std::vector<Statement> odd;
    for (Statement& s : Statements(script, &odd)) {
        if (s.keyword == "EOF")
            break;
        // Odd lines are matched by line number because both lists come from the same Statements
        // pass; they are added once, after the loop.
        if (std::any_of(odd.begin(), odd.end(), [&](const Statement& o) { return o.line == s.line; }))
            continue; // listed below with the other odd line ends
        if (s.keyword != keyword) {
            out.unread.push_back({s.line, std::move(s.text), false});
            continue;
        }
        RecordList::Record r;
        r.line = s.line;
        size_t used = 0;
        // A statement with no '(' is listed as a short record, just like one with too few values.
        if (s.argsAt == std::string::npos ||
            !SplitRecordValues(std::string_view(s.text).substr(s.argsAt), count, &r.values, &used)) {
            out.unread.push_back({s.line, std::move(s.text), true});
            continue;
        }
        // Example: "AddNpc(1,a,b); // x" with count 2 has argsAt 7 and used 6, so the closing is
        // "); // x", which becomes ");".
        r.closing = s.text.substr(s.argsAt + used);
        StripComment(r.closing);
        Trim(r.closing);
        out.records.push_back(std::move(r));
    }
    if (!odd.empty()) {
        // The odd list can hold the EOF line and blank lines, because Statements records them
        // before it skips or stops.
        for (Statement& s : odd)
            if (s.keyword != "EOF")
                out.unread.push_back({s.line, std::move(s.text), false, true});
        // Odd entries are appended after the others, and sorting by line puts each one back in
        // place.
        std::stable_sort(out.unread.begin(), out.unread.end(),
                         [](const RecordList::Unread& a, const RecordList::Unread& b) { return a.line < b.line; });
    }
    return out;
}

} // namespace scriptlines
