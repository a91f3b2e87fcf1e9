// World commands: the record lines, the change of map, placing actors,
// walks, walking modes, removals and items.
#include <cstring>

#include "core/sound.h"
#include "script.h"
#include "world/field_ranges.h"
#include "world/magic.h"
#include "world/map.h"
#include "world/monster.h"
#include "world/npc.h"
#include "world/role.h"

namespace {

// The first actor of the list with exactly that name, or nullptr.
template <class List>
auto* FirstNamed(List& list, const std::string& name)
{
    for (auto& a : list)
        if (a.name == name)
            return &a;
    // The null is cast so that both returns deduce the same pointer type.
    return static_cast<typename List::value_type*>(nullptr);
}

// Puts the middle of the actor's width and of its box's height at (px, py).
void PlaceActor(People& a, float px, float py)
{
    // Example: width 32, boxTop 20 and boxBottom 60 placed at (100, 100) give x 84 and y 60.
    a.x = px - static_cast<float>(a.width / 2);
    a.y = py - static_cast<float>((a.boxBottom - a.boxTop) / 2) - static_cast<float>(a.boxTop);
}

// Sends the actor on a path walk to the cell under (px, py). A point off
// the map leaves the actor as it was.
void WalkTo(People& a, int32_t px, int32_t py)
{
    const int32_t goal = a.GetTileIndex(px, py);
    if (goal < 0)
        return;
    // aiMode 1 is the mode SetMode names "astar"; active is set to 1 as well.
    a.goalTile = goal;
    a.aiMode = 1;
    a.active = 1;
}

void SetMode(People& a, const std::string& mode)
{
    // An unknown mode leaves aiMode unchanged, but active is still set to 1.
    if (mode == "random")
        a.aiMode = 0;
    else if (mode == "astar")
        a.aiMode = 1;
    else if (mode == "chase")
        a.aiMode = 2;
    else if (mode == "stop")
        a.aiMode = 3;
    a.active = 1;
}

} // namespace

void script::SetNpcPos()
{
    const std::string name = ArgQuoted();
    // Coordinates are read as floats: x after the comma following the quoted name, and y up to the
    // parenthesis. An unknown name changes nothing.
    const float px = StrToFloat(ArgAfterQuoted(','));
    const float py = StrToFloat(ArgUpTo(')'));
    if (Npc* n = FirstNamed(g_Npcs, name)) {
        PlaceActor(*n, px, py);
        fieldrange::Hold(*n);
    }
    SkipLine(file);
}

void script::SetMonsterPos()
{
    const std::string name = ArgQuoted();
    const float px = StrToFloat(ArgAfterQuoted(','));
    const float py = StrToFloat(ArgUpTo(')'));
    if (Monster* m = FirstNamed(g_Monsters, name)) {
        // Monsters are placed 16 further right and down than the given point, unlike NPCs and the
        // role.
        PlaceActor(*m, px + 16, py + 16);
        fieldrange::Hold(*m);
    }
    SkipLine(file);
}

void script::AddItem()
{
    // Runs only while a slot is free. When the slots are full or the count is negative, the name
    // isn't read, no sound plays and the line is skipped.
    if (g_Role.itemCount >= 0 && g_Role.itemCount < Role::kItemSlots) {
        g_Sound.PlayWave("getitem");
        g_Role.items[g_Role.itemCount] = ArgQuoted();
        ++g_Role.itemCount;
    }
    SkipLine(file);
}

void script::KillNpc()
{
    // The NPC is only marked with id -1; it stays in the list.
    if (Npc* n = FirstNamed(g_Npcs, ArgQuoted()))
        n->id = -1;
    SkipLine(file);
}

void script::KillMonster()
{
    if (Monster* m = FirstNamed(g_Monsters, ArgQuoted()))
        m->id = -1;
    SkipLine(file);
}

void script::SetWalkMode()
{
    // The kind is read up to the comma, then the quoted name, then the mode after the quote up to
    // the parenthesis. A kind other than npc or monster changes nothing.
    const std::string kind = ArgUpTo(',');
    const std::string name = ArgQuoted();
    const std::string mode = ArgAfterQuoted(')');
    if (kind == "npc")
        if (Npc* n = FirstNamed(g_Npcs, name))
            SetMode(*n, mode);
    if (kind == "monster")
        if (Monster* m = FirstNamed(g_Monsters, name))
            SetMode(*m, mode);
    SkipLine(file);
}

void script::MoveNpcTo()
{
    const std::string name = ArgQuoted();
    // Unlike SetNpcPos, the target is read as integers and handed to WalkTo.
    const int32_t px = StrToInt(ArgAfterQuoted(','));
    const int32_t py = StrToInt(ArgUpTo(')'));
    if (Npc* n = FirstNamed(g_Npcs, name))
        WalkTo(*n, px, py);
    SkipLine(file);
}

void script::MoveMonsterTo()
{
    const std::string name = ArgQuoted();
    const int32_t px = StrToInt(ArgAfterQuoted(','));
    const int32_t py = StrToInt(ArgUpTo(')'));
    if (Monster* m = FirstNamed(g_Monsters, name))
        WalkTo(*m, px, py);
    SkipLine(file);
}

void script::ChangeMap()
{
    const std::string name = ArgQuoted();
    g_Map.ChangeMap(name);
    SkipLine(file);
}

void script::SetMePos()
{
    const float px = StrToFloat(ArgUpTo(','));
    const float py = StrToFloat(ArgUpTo(')'));
    PlaceActor(g_Role, px, py);
    // The view follows x and y but never exceeds 296.5 and 160.5: x 100 gives 100, and x 500 gives
    // 296.5.
    g_Role.viewX = g_Role.x <= 296.5f ? g_Role.x : 296.5f;
    g_Role.viewY = g_Role.y <= 160.5f ? g_Role.y : 160.5f;
    fieldrange::Hold(g_Role);
    SkipLine(file);
}

void script::AddToMagicList()
{
    // The fields are read from the script file at the current position; SkipLine then drops
    // whatever is left of that line.
    MagicKind::ReadFromScript(file);
    SkipLine(file);
}

void script::AddRole()
{
    g_Role.ReadFromScript(file);
    SkipLine(file);
}

void script::AddNpc()
{
    Npc::ReadFromScript(file);
    SkipLine(file);
}

void script::AddMonster()
{
    Monster::ReadFromScript(file);
    SkipLine(file);
}
