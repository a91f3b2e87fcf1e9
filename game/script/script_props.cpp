// Property commands: single values of the role, an NPC or a monster by
// property name, and the role's values read into local variables.
#include <algorithm>

#include "core/alert.h"
#include "platform/gbk.h"
#include "script.h"
#include "world/field_ranges.h"
#include "world/monster.h"
#include "world/npc.h"
#include "world/role.h"

namespace {

// Raises two alerts: one built from the command's name, then one with the property text exactly as
// the script gave it.
void ReportUnknown(const char* command, const std::string& property)
{
    Alert(plat::GBK((std::string(command) + "()找不到参数1的属性!").c_str()));
    AlertStr(property);
}

template <class List>
auto* FirstNamed(List& list, const std::string& name)
{
    for (auto& a : list)
        if (a.name == name)
            return &a;
    // For auto, both returns must deduce the same type, so the null is cast to a pointer to the
    // list's element type.
    return static_cast<typename List::value_type*>(nullptr);
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The properties an NPC and a monster share; false when not one of them.
bool SetActorProp(script& s, People& a, const std::string& property, const std::string& value, bool monster)
{
    // Speed writes one value to both step and speed, and active to both active and initialActive.
    // maxhp and curpicindex match only when monster is true, so for an NPC they fall through to
    // false and the caller reports them. addhp keeps hp at 0 or above: hp 5 with "-8" gives 0.
    if (property == "name")
        a.name = value;
    else if (property == "direction")
        a.direction = s.StrToInt(value);
    else if (property == "speed")
        a.step = a.speed = s.StrToFloat(value);
    else if (property == "hp")
        a.hp = static_cast<float>(s.StrToInt(value));
    else if (property == "addhp")
        a.hp = std::max(a.hp + static_cast<float>(s.StrToInt(value)), 0.0f);
    else if (property == "addattack")
        a.attack += static_cast<float>(s.StrToInt(value));
    else if (property == "adddefend")
        a.defence += static_cast<float>(s.StrToInt(value));
    else if (property == "active")
        a.active = a.initialActive = s.StrToInt(value);
    else if (monster && property == "maxhp")
        a.maxHp = static_cast<float>(s.StrToInt(value));
    else if (monster && property == "curpicindex")
        a.frame = s.StrToInt(value);
    else
        return false;
    return true;
}

// A value that may name a local variable ("-name" for its negation); a
// negative number stays a number, and a name that no local variable has
// counts as 0.
int32_t ResolvedAddValue(script& s, const std::string& text)
{
    // An index below 0 gives 0 instead of indexing localValues.
    auto local = [&](const std::string& name) {
        const int32_t i = s.LookupVariable(name, 0);
        return i < 0 ? 0 : s.localValues[static_cast<size_t>(i)];
    };
    std::string resolved = text;
    // Empty text becomes "0". A '-' not followed by a digit negates the named local, so "-gold"
    // with gold 7 gives "-7". "-3" and "12" pass unchanged, and any other leading character starts
    // a local's name.
    if (text.empty())
        resolved = "0";
    else if (text[0] == '-' && (text.size() < 2 || !IsDigitChar(text[1])))
        resolved = "-" + std::to_string(local(text.substr(1)));
    else if (text[0] != '-' && !IsDigitChar(text[0]))
        resolved = std::to_string(local(text));
    return s.StrToInt(resolved);
}

} // namespace

void script::SetMonsterProp()
{
    // Arguments are read in order: the quoted name, the property after it up to the comma, then
    // the value, which is quoted for name and otherwise runs up to the closing parenthesis.
    const std::string name = ArgQuoted();
    const std::string property = ArgAfterQuoted(',');
    const std::string value = property == "name" ? ArgQuoted() : ArgUpTo(')');
    // Only the first monster with that name changes; when none has it, nothing is changed or
    // reported.
    if (Monster* m = FirstNamed(g_Monsters, name)) {
        if (!SetActorProp(*this, *m, property, value, true))
            ReportUnknown("SetMonsterProp", property);
        // Runs for every matched monster, even when the property was unknown and nothing changed.
        fieldrange::Hold(*m);
    }
    SkipLine(file);
}

void script::SetNpcProp()
{
    const std::string name = ArgQuoted();
    const std::string property = ArgAfterQuoted(',');
    const std::string value = property == "name" ? ArgQuoted() : ArgUpTo(')');
    // Same flow as SetMonsterProp but with monster false, so maxhp and curpicindex are reported as
    // unknown here.
    if (Npc* n = FirstNamed(g_Npcs, name)) {
        if (!SetActorProp(*this, *n, property, value, false))
            ReportUnknown("SetNpcProp", property);
        fieldrange::Hold(*n);
    }
    SkipLine(file);
}

void script::GetMeProp()
{
    // A known property is copied into the int local named role_ plus the property, with float
    // values truncated first; an unknown one only alerts.
    const std::string property = ArgUpTo(')');
    if (property == "hp")
        SetLocalVar("int", "role_hp", TruncToInt(g_Role.hp));
    else if (property == "gold")
        SetLocalVar("int", "role_gold", TruncToInt(g_Role.gold));
    else if (property == "magickind")
        SetLocalVar("int", "role_magickind", g_Role.magicKind);
    else if (property == "curitemcounts")
        SetLocalVar("int", "role_curitemcounts", g_Role.itemCount);
    else
        ReportUnknown("GetMeProp", property);
    SkipLine(file);
}

void script::SetMeProp()
{
    // Unlike the NPC and monster forms there is no actor name: the property runs up to the comma.
    const std::string property = ArgUpTo(',');
    const std::string value = property == "name" ? ArgQuoted() : ArgUpTo(')');
    Role& r = g_Role;
    // Computed once from the text for the numeric branches; name, speed, direction and the add
    // branches convert value themselves.
    const float n = static_cast<float>(StrToInt(value));
    // hp and mp are clamped to 0 and their current maxima, so maxhp and maxmp take effect only
    // when set first: maxHp 50 with hp "80" gives 50.
    if (property == "name")
        r.name = value;
    else if (property == "direction")
        r.direction = StrToInt(value);
    else if (property == "speed")
        r.step = r.speed = StrToFloat(value);
    else if (property == "step")
        r.animSpeed = StrToInt(value);
    else if (property == "maxhp")
        r.maxHp = n;
    else if (property == "maxmp")
        r.maxMp = n;
    else if (property == "hp")
        r.hp = std::max(std::min(n, r.maxHp), 0.0f);
    else if (property == "mp")
        r.mp = std::max(std::min(n, r.maxMp), 0.0f);
    else if (property == "addhp") {
        // hp is capped at maxHp, then a result below 0 becomes 0 and sets dead: hp 10, maxHp 50
        // with "-15" gives -5, so hp 0 and dead 1; "60" gives 50.
        r.hp = std::min(r.hp + static_cast<float>(ResolvedAddValue(*this, value)), r.maxHp);
        if (r.hp < 0) {
            r.hp = 0;
            r.dead = 1;
        }
    } else if (property == "addmp")
        r.mp = std::min(r.mp + static_cast<float>(ResolvedAddValue(*this, value)), r.maxMp);
    else if (property == "addgold")
        r.gold = std::max(r.gold + static_cast<float>(ResolvedAddValue(*this, value)), 0.0f);
    else if (property == "addexp")
        r.exp += n;
    else if (property == "addattack")
        r.attack += n;
    else if (property == "adddefend")
        r.defence += n;
    else if (property == "magickind")
        r.magicKind = StrToInt(value);
    else if (property == "division") {
        const int32_t d = StrToInt(value);
        // A value outside 1 to 48 becomes 48: 0 or 60 give 48, and 12 stays 12.
        r.division = d > 48 || d < 1 ? 48 : d;
    } else if (property == "active")
        r.active = r.initialActive = StrToInt(value);
    else
        ReportUnknown("SetMeProp", property);
    fieldrange::Hold(r);
    SkipLine(file);
}
