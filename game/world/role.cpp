/*
 * Builds the player character from an "AddRole(" script line and writes and reads its save record.
 * ReadFromScript splits one line into 21 values, fills the fields from them and derives the view
 * position from the map's pixel size. Save writes the Object part, then the People part, then
 * Role's own fields. Load reads them in that same order into a copy and assigns it only after
 * every read succeeds.
 */
#include "role.h"

#include <algorithm>
#include <vector>

#include "core/alert.h"
#include "field_ranges.h"
#include "map.h"
#include "platform/gbk.h"

using plat::GBK;

Role::Role()
{
    width = 32;
    height = 48;
    // A division of 48 equals the 48-row cell height, so painting shows the whole cell.
    division = 48;
}

Role::~Role() { Alert("~Role"); }

// ---------------------------------------------------------------- "AddRole("
int32_t Role::ReadFromScript(FILE* f)
{
    constexpr size_t kValues = 21;
    // Kept so that a short record can seek back here and leave the file as it found it.
    const long start = std::ftell(f);
    // The record ends with its line: values are never taken from the lines
    // after it.
    std::string line;
    for (int c; (c = std::getc(f)) != EOF && c != '\r' && c != '\n';)
        line += static_cast<char>(c);

    // Everything up to the first ',' is skipped; then each value runs to the
    // next ',' (or the line end), without its leading blanks, comment and
    // trailing blanks.
    std::vector<std::string> v;
    size_t i = line.find(',');
    if (i != std::string::npos) {
        ++i;
        while (v.size() < kValues) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            if (i >= line.size())
                break;
            size_t end = line.find(',', i);
            if (end == std::string::npos)
                end = line.size();
            std::string token = line.substr(i, end - i);
            StripComment(token);
            Trim(token);
            v.push_back(std::move(token));
            // Past the last value i stops at line.size(), so the seek below never passes the line
            // end.
            i = std::min(line.size(), end + 1);
        }
    }
    if (v.size() < kValues) {
        std::fseek(f, start, SEEK_SET);
        ReportShortRecord("AddRole(", 21, line);
        return 0;
    }
    // Leaves the file just after the consumed values, still on this line; anything after the 21st
    // value stays unread.
    std::fseek(f, start + static_cast<long>(i), SEEK_SET);
    // Positions 1 and 18 are the two values the code below takes as text: the name and the
    // footstep wave.
    CheckRecordNumbers("AddRole(", v, {1, 18}, line);

    auto num = [&](size_t k) { return StrToInt(v[k]); };
    auto real = [&](size_t k) { return StrToFloat(v[k]); };
    id = num(0);
    name = v[1];
    direction = num(2);
    x = startX = real(3);
    y = startY = real(4);
    // Maps the map position into the 593 by 321 view, for example x 1000 on a 2000-pixel-wide map
    // gives viewX 296.5.
    viewX = startViewX = x * 593.0f / g_MapPixelWidth;
    viewY = startViewY = y * 321.0f / g_MapPixelHeight;
    step = speed = real(5);
    animSpeed = num(6);
    boxLeft = num(7);
    boxTop = num(8);
    boxRight = num(9);
    boxBottom = num(10);
    hp = maxHp = static_cast<float>(num(11));
    mp = maxMp = static_cast<float>(num(12));
    attack = static_cast<float>(num(13));
    defence = static_cast<float>(num(14));
    level = num(15);
    exp = static_cast<float>(num(16));
    nextExp = static_cast<float>(num(17));
    footstepWave = v[18];
    gold = static_cast<float>(num(19));
    alpha = num(20);
    fieldrange::Hold(*this);
    return 1;
}

// ---------------------------------------------------------------- save record
void Role::Save(FILE* f)
{
    Object::Save(f);
    People::Save(f);
    WriteString(f, footstepWave);
    // Only ten slots exist; a count beyond them is never written.
    const int32_t count = std::clamp(itemCount, 0, kItemSlots);
    WriteInt(f, count);
    WriteInt(f, TruncToInt(gold));
    WriteInt(f, levelUpShown);
    WriteInt(f, magicCast);
    WriteInt(f, autoSidestep);
    // Exactly count item strings follow the header values, which is how Load knows how many to
    // read.
    for (int32_t k = 0; k < count; ++k)
        WriteString(f, items[k]);
}

bool Role::Load(FILE* f)
{
    // All reads go into this copy, so a failure at any point returns false with *this unchanged.
    Role r(*this);
    if (!r.Object::Load(f) || !r.People::Load(f))
        return false;
    // The order must match Save: wave, count, gold, levelUpShown, magicCast, autoSidestep; a count
    // outside 0 to 10 is rejected before any item is read.
    if (!ReadString(f, r.footstepWave) || !ReadInt(f, &r.itemCount) || r.itemCount < 0 ||
        r.itemCount > kItemSlots || !ReadFloat(f, &r.gold) || !ReadInt(f, &r.levelUpShown) ||
        !ReadInt(f, &r.magicCast) || !ReadInt(f, &r.autoSidestep))
        return false;
    // Slots beyond the loaded count are emptied so that items from the previous state do not
    // survive.
    for (std::string& item : r.items)
        item.clear();
    for (int32_t k = 0; k < r.itemCount; ++k)
        if (!ReadString(f, r.items[k]))
            return false;
    fieldrange::HoldRole(r);
    *this = r;
    return true;
}
