/*
 * Defines the script-placed enemy: ReadFromScript turns a 29-field record into a Monster appended
 * to g_Monsters, and PaintMonster, called per frame and pass, drives it. Each unpaused call first
 * starts the death when hit points run out, otherwise runs Think for the AI mode in aiMode
 * (wander, follow an A* path, chase the role, stop), and on pass 0 Move steps the monster and
 * advances its animation. Pass 0 paints the part of the sprite cell below its division line and
 * pass 1 the part above. BeHit, AttackRole and Die settle combat against the global g_Role, and a
 * dead monster breaks into four quarters that drift apart and fade through the shared g_DeathFade
 * before its id becomes -1.
 */
#include "monster.h"

#include <cmath>

#include "core/alert.h"
#include "core/game_state.h"
#include "core/graph.h"
#include "core/sound.h"
#include "field_ranges.h"
#include "map.h"
#include "npc.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "role.h"
#include "upcalls.h"

// One fade state for all monsters: every dying monster advances, and on finishing resets, the same
// offsets and timer.
DeathFade g_DeathFade;
// Alpha of the fading quarters, counted down by one per fade tick from 32; the end of a fade
// restores 32 for the next death.
int32_t g_DeathFadeAlpha = 32;

namespace {

// Animation timer and tint counters shared by every monster's Move and PaintBody.
ActorPaintShared g_MonsterPaint;

// Maps 0 to 1 and every other direction, including 1, 2 and 3, to 0.
int32_t OtherDirection(int32_t dir) { return dir == 0 ? 1 : 0; }

// First animation cell of the standing pose for directions 0 to 3, the same cells Move cycles
// from; -1 for any other direction, which makes PaintMonster leave the frame unchanged.
int32_t StandingCell(int32_t dir)
{
    switch (dir) {
    case 0: return 18;
    case 1: return 6;
    case 2: return 12;
    case 3: return 0;
    default: return -1;
    }
}

} // namespace

Monster::Monster()
{
    width = 64;
    height = 64;
}

// Calls Alert on every destruction, including the local copies made by ReadFromScript and Load.
Monster::~Monster() { Alert("~Monster"); }

// Reads one record of 29 fields; a short record is reported and gives 0 with nothing added,
// otherwise the monster is appended to g_Monsters and 1 is returned. The indices passed to
// CheckRecordNumbers are exactly the fields read as text below.
int32_t Monster::ReadFromScript(FILE* f)
{
    Monster m;
    std::vector<std::string> v;
    std::string line;
    if (!ReadRecordLine(m, f, 29, &v, &line)) {
        ReportShortRecord("AddMonster(", 29, line);
        return 0;
    }
    CheckRecordNumbers("AddMonster(", v, {1, 5, 25, 26}, line);
    auto num = [&](size_t k) { return m.StrToInt(v[k]); };
    auto real = [&](size_t k) { return m.StrToFloat(v[k]); };
    m.id = num(0);
    m.name = v[1];
    m.frame = num(2);
    m.x = m.startX = real(3);
    m.y = m.startY = real(4);
    m.script = v[5];
    m.step = m.speed = real(6);
    m.animSpeed = num(7);
    m.boxLeft = num(8);
    m.boxTop = num(9);
    m.boxRight = num(10);
    m.boxBottom = num(11);
    m.division = num(12);
    m.hp = m.maxHp = static_cast<float>(num(13));
    m.mp = m.maxMp = static_cast<float>(num(14));
    m.attack = static_cast<float>(num(15));
    m.defence = static_cast<float>(num(16));
    m.magicKind = num(17);
    m.critChance = num(18);
    m.active = m.initialActive = num(19);
    m.level = num(20);
    m.modeAfterAstar = num(21);
    // A monster whose mode after a path is 2 starts out chasing the role.
    if (m.modeAfterAstar == 2)
        m.aiMode = 2;
    m.reservedInt = num(22);
    m.expReward = static_cast<float>(num(23));
    m.goldReward = static_cast<float>(num(24));
    m.reservedText = v[25];
    m.deathWave = v[26];
    m.alpha = num(27);
    m.attackInterval = num(28);
    // Frames 0 to 23 pick a direction by groups of three, so frame 7 gives kDir[2] = 1. Entries
    // outside 0 to 3 make Move return at once and StandingCell give -1; other frames keep the
    // default direction.
    static const int32_t kDir[8] = {3, 31, 1, 21, 2, 20, 0, 30};
    if (m.frame >= 0 && m.frame <= 23)
        m.direction = kDir[m.frame / 3];
    fieldrange::Hold(m);
    g_Monsters.push_back(m);
    TraceRecordPlaced("monster", m.id, m.name, m.x, m.y);
    return 1;
}

// Picks this frame's direction according to aiMode, and only mode 2 attacks. Directions are 0 up,
// 1 down, 2 left and 3 right, as Move applies them; each collision test that hits flips the
// direction through OtherDirection, so the later tests check the flipped one.
void Monster::Think()
{
    switch (aiMode) {
    case 0:
        if (randomWalk == 1)
            direction = RandomDirection(&walkTimerStart, &walkTimerArmed, 30);
        if (HitsObstacle(direction))
            direction = OtherDirection(direction);
        if (HitsNpc(direction))
            direction = OtherDirection(direction);
        if (HitsMonster(direction))
            direction = OtherDirection(direction);
        if (HitsRole(direction))
            direction = OtherDirection(direction);
        break;
    case 1: {
        // The tile under the middle of the body box is passed to AstarStep; a result of 3 ends the
        // path, announces it, switches to wandering or chasing by modeAfterAstar and deactivates
        // the monster.
        const int32_t cell = GetTileIndex(TruncToInt(x + static_cast<float>(width / 2)),
                                          TruncToInt(y + static_cast<float>(boxTop) +
                                                     static_cast<float>((boxBottom - boxTop) / 2)));
        if (AstarStep(this, cell, goalTile) == 3) {
            Upcall<ActorNotices>::Get().PathEnded(name);
            if (modeAfterAstar <= 1)
                aiMode = 0;
            else if (modeAfterAstar == 2)
                aiMode = 2;
            active = 0;
        }
        break;
    }
    case 2: {
        const float cy = y + static_cast<float>(boxTop + (boxBottom - boxTop) / 2);
        // Vertical distance decides first, with 5 pixels of slack on each side; only when the
        // monster's middle lies within that band does it turn left or right toward the middle of
        // the role's box.
        if (g_Role.y + static_cast<float>(boxTop) - 5 > cy)
            direction = 1;
        else if (cy > g_Role.y + static_cast<float>(g_Role.boxBottom) + 5)
            direction = 0;
        else {
            const float roleCx = g_Role.x + static_cast<float>(g_Role.boxLeft + (g_Role.boxRight - g_Role.boxLeft) / 2);
            const float cx = x + static_cast<float>(boxLeft + (boxRight - boxLeft) / 2);
            direction = roleCx < cx ? 2 : 3;
        }
        if (HitsObstacle(direction))
            direction = OtherDirection(direction);
        // Touching the role in the chosen direction attacks, and AttackRole limits how often that
        // lands.
        if (HitsRole(direction))
            AttackRole();
        break;
    }
    case 3:
        active = 0;
        break;
    default:
        break;
    }
}

// Advances the walk animation and moves the monster one step in its direction, keeping the view
// coordinates in step with the map ones. The edge test always uses the chase distance of 1.1 *
// step, so a wandering monster also stops that far from the map border.
void Monster::Move()
{
    if (direction < 0 || direction > 3)
        return;
    // Per direction: armed flag (right, up, left, down), first cell, cell count.
    static const int32_t kArmed[4] = {1, 3, 2, 0};
    static const int32_t kFirst[4] = {18, 6, 12, 0};
    static const int32_t kCount[4] = {2, 2, 2, 3};
    // A direction's frame advances once animSpeed * 25 has elapsed on the shared timer; clearing
    // that direction's armed flag lets the next interval start.
    if (IntervalElapsed(&g_MonsterPaint.animStart, &animArmed[kArmed[direction]],
                        static_cast<uint32_t>(std::max(animSpeed, 0)) * 25u)) {
        ++frame;
        animArmed[kArmed[direction]] = 0;
    }
    const int32_t first = kFirst[direction];
    // Keeps the frame within the direction's cells: facing down the cells are 6 and 7, so frame 8,
    // or a frame left over from another direction, goes back to 6.
    if (frame < first || frame >= first + kCount[direction])
        frame = first;
    const float chase = 1.1f * step;
    // While chasing, a step is only taken toward the role, and up or down steps also slide
    // sideways by the chase distance toward the role's x.
    const bool chasing = aiMode == 2;
    auto moveX = [&](float d) { x += d, viewX += d; };
    auto moveY = [&](float d) { y += d, viewY += d; };
    switch (direction) {
    case 3:
        if (x + chase + static_cast<float>(width) <= g_MapPixelWidth) {
            if (!chasing)
                moveX(step);
            else if (g_Role.x >= x)
                moveX(chase);
        }
        break;
    case 2:
        if (x - chase >= 0) {
            if (!chasing)
                moveX(-step);
            else if (g_Role.x + static_cast<float>(g_Role.boxRight) <= x + static_cast<float>(boxLeft) - chase &&
                     g_Role.x < x)
                moveX(-chase);
        }
        break;
    case 0:
        if (y - chase >= 0) {
            if (!chasing)
                moveY(-step);
            else {
                if (g_Role.y < y)
                    moveY(-chase);
                moveX(g_Role.x > x ? chase : -chase);
            }
        }
        break;
    case 1:
        if (y + chase + static_cast<float>(height) <= g_MapPixelHeight) {
            if (!chasing)
                moveY(step);
            else {
                const float cy = y + static_cast<float>(boxTop + (boxBottom - boxTop) / 2);
                if (g_Role.y + static_cast<float>(g_Role.boxTop + g_Role.boxBottom) > cy) {
                    if (g_Role.y > y)
                        moveY(chase);
                    moveX(g_Role.x > x ? chase : -chase);
                }
            }
        }
        break;
    }
}

// Paints one part of the current cell, numbered id * 24 + frame: pass 0 the rows from the cell's
// division line to its bottom, placed division pixels lower, and pass 1 the rows above the line.
// The part is drawn onto a staging surface and tinted, then painted into BUF relative to the
// camera (the role's map position minus its view position) with alpha and stipple; each failure
// goes to Alert and painting carries on.
void Monster::PaintBody(int32_t pass, int32_t stipple)
{
    Rect cell;
    if (!g_Graph.GetCell(PIC_MONSTER, id * 24 + frame, &cell))
        return;
    const float camX = g_Role.x - g_Role.viewX, camY = g_Role.y - g_Role.viewY;
    const int32_t division = DivisionIn(cell), width = WidthIn(cell), height = HeightIn(cell);
    const float top = pass == 0 ? static_cast<float>(division) : 0.0f;
    const Rect src = pass == 0 ? Rect{cell.left, cell.top + division, cell.left + width, cell.top + height}
                               : Rect{cell.left, cell.top, cell.left + width, cell.top + division};
    const Rect r{TruncToInt(x), TruncToInt(y + top), TruncToInt(x + static_cast<float>(width)),
                 TruncToInt(y + static_cast<float>(pass == 0 ? height : division))};
    const SpriteStage st = StageSprite(pass == 0 ? g_Graph.pMonster2 : g_Graph.pMonster1, r);
    if (!st.surface)
        return; // no map, nothing to paint on: the map's failure was reported
    if (g_Graph.PaintPic(st.surface, PIC_MONSTER, src, st.X(x), st.Y(y + top), 0, -1, 0) < 0)
        Alert(plat::GBK(pass == 0 ? "画MONSTER下身到(pMonster2)失败！" : "画Monster上身到(pMonster1)失败！"));
    ApplyActorTint(this, st.surface, st.Local(r), &g_MonsterPaint.tintCounter[pass == 0 ? 0 : 1]);
    if (g_Graph.Paint(g_Graph.BUF, st.surface, st.Local(r), x - camX + 23, y - camY + top + 23, 1, alpha, stipple) <
        0)
        Alert(plat::GBK(pass == 0 ? "PaintMonster2 到Buf失败!" : "PaintMonster1 到Buf失败!"));
}

// Each fade tick moves the quarters 2 pixels further apart while their offset is at most 100 and
// lowers g_DeathFadeAlpha by one. The tick that finds it at 1 resets the shared fade and sets id
// to -1, which stops all further painting of this monster; starting from 32 that takes 31 fading
// ticks and one final one.
void Monster::PaintFade(int32_t pass)
{
    if (IntervalElapsed(&g_DeathFade.start, &g_DeathFade.armed, 30)) {
        if (g_DeathFade.offsetA <= 100)
            g_DeathFade.offsetA += 2;
        if (g_DeathFade.offsetB <= 100)
            g_DeathFade.offsetB += 2;
        if (g_DeathFadeAlpha > 1) {
            --g_DeathFadeAlpha;
            g_DeathFade.armed = 0;
        } else {
            g_DeathFade = DeathFade{};
            g_DeathFadeAlpha = 32;
            id = -1;
            return;
        }
    }
    Rect c;
    if (!g_Graph.GetCell(PIC_MONSTER, id * 24 + frame, &c))
        return;
    const float camX = g_Role.x - g_Role.viewX, camY = g_Role.y - g_Role.viewY;
    const int32_t division = DivisionIn(c), width = WidthIn(c), height = HeightIn(c);
    // Half the cell width splits left from right; right quarters move right by offsetA and left
    // ones move left, while lower ones move down by offsetB and upper ones move up.
    const int32_t h = width / 2;
    const float a = static_cast<float>(g_DeathFade.offsetA), b = static_cast<float>(g_DeathFade.offsetB);
    struct Quarter {
        Rect src;
        float x, y;
        const char* paintMsg;
        const char* bufMsg;
    };
    const float d = static_cast<float>(division), fh = static_cast<float>(h);
    const Quarter quarters[2][2] = {
        {{{c.left + h, c.top + division, c.left + width, c.top + height}, x + fh + a, y + d + b,
          "画dead MONSTER下身到(pMonster2)失败！ 右下角", "PaintMonster2 下身dead 到Buf失败! 右下角"},
         {{c.left, c.top + division, c.left + h, c.top + height}, x - a, y + d + b,
          "画dead MONSTER下身到(pMonster2)失败！ 左下角", "PaintMonster2 下身dead 到Buf失败! 左下角"}},
        {{{c.left + h, c.top, c.left + width, c.top + division}, x + fh + a, y - b,
          "画dead MONSTER上身到(pMonster1)失败！ 右上角", "PaintMonster2 上身dead 到Buf失败! 右上角"},
         {{c.left, c.top, c.left + h, c.top + division}, x - a, y - b,
          "画dead MONSTER上身到(pMonster1)失败！ 左上角", "PaintMonster2 上身dead 到Buf失败! 左上角"}}};
    Surface* work = pass == 0 ? g_Graph.pMonster2 : g_Graph.pMonster1;
    // Pass 0 paints the two lower quarters and pass 1 the two upper ones, each staged on the same
    // work surface and painted with the fading alpha and no stipple.
    for (const Quarter& q : quarters[pass == 0 ? 0 : 1]) {
        const Rect r{TruncToInt(q.x), TruncToInt(q.y), TruncToInt(q.x) + q.src.Width(),
                     TruncToInt(q.y) + q.src.Height()};
        const SpriteStage st = StageSprite(work, r);
        if (!st.surface)
            return; // no map, nothing to paint on: the map's failure was reported
        if (g_Graph.PaintPic(st.surface, PIC_MONSTER, q.src, st.X(q.x), st.Y(q.y), 0, -1, 0) < 0)
            Alert(plat::GBK(q.paintMsg));
        if (g_Graph.Paint(g_Graph.BUF, st.surface, st.Local(r), q.x - camX + 23, q.y - camY + 23, 1,
                          g_DeathFadeAlpha, 0) < 0)
            Alert(plat::GBK(q.bufMsg));
    }
}

// When the game is not paused, hit points at or below 0 start the death once, the dead flag
// keeping the sound from repeating, and a dying monster only fades. An inactive monster shows the
// standing cell of its direction. Move runs only on pass 0, so a frame that paints both passes
// moves the monster once; while paused the body is painted unchanged.
void Monster::PaintMonster(int32_t pass, int32_t stipple)
{
    if (id < 0)
        return;
    if (g_Paused == 0) {
        if (hp <= 0 && dead == 0) {
            dying = 1;
            g_Sound.PlayWave(deathWave);
            dead = 1;
            active = 0;
        }
        if (dying == 1) {
            PaintFade(pass);
            return;
        }
        if (active)
            Think();
        else if (StandingCell(direction) >= 0)
            frame = StandingCell(direction);
    }
    if (pass == 0 && g_Paused == 0 && active)
        Move();
    PaintBody(pass, stipple);
}

// Lands at most once per attackInterval. Damage grows with the number of monsters: with 5
// monsters, attack 20, no critical bonus and role defence 8, (0.5 + 1) * 20 - 8 = 22, and any
// result below 1 becomes 1. A blow that would leave the role at 0 or less sets hp to 0 and marks
// it dead, without the hit sound.
void Monster::AttackRole()
{
    if (!IntervalElapsed(&attackStart, &attackArmed, static_cast<uint32_t>(std::max(attackInterval, 0))))
        return;
    const float bonus = Chance(critChance) ? attack / 5 : 0;
    const float n = static_cast<float>(g_Monsters.size());
    int32_t damage = TruncToInt((n / 10 + 1) * attack + bonus - g_Role.defence);
    if (damage <= 0)
        damage = 1;
    if (g_Role.hp - static_cast<float>(damage) > 0) {
        g_Role.hp -= static_cast<float>(damage);
        g_Sound.PlayWave("rolehitted");
    } else {
        g_Role.hp = 0;
        g_Role.dead = 1;
    }
    attackArmed = 0;
}

// Damage is (role level / 12 + 1) * power plus the role's attack minus the monster's defence,
// which a successful critical roll raises by 20%: level 6, power 10, attack 5 and defence 10 give
// 1.5 * 10 + 5 - 10 = 10. Damage of 0 or less leaves the hit points alone.
void Monster::BeHit(int32_t power)
{
    plat::P().Trace("monster hit " + name + " " + std::to_string(power));
    tint = 0xF800;
    const float guard = Chance(critChance) ? defence * 1.2f : defence;
    const int32_t damage = TruncToInt((static_cast<float>(g_Role.level) / 12 + 1) * static_cast<float>(power) +
                                      g_Role.attack - guard);
    // Only the blow that ends the hit points kills: a second blow before
    // the death is painted must not pay its rewards again.
    const bool wasAlive = hp > 0;
    if (damage > 0)
        hp -= static_cast<float>(damage);
    if (wasAlive && hp <= 0 && dying == 0)
        Die();
    // A monster without hit points to measure against shows an empty bar.
    StatusFrames& frames = Upcall<StatusFrames>::Get();
    const int32_t baseW = frames.ImageBaseSize("monster_hp", 0);
    // The bar is the base width times the remaining share of hit points, so base 100, hp 30 and
    // maxHp 120 give 25; negative hp counts as 0.
    const int32_t barW = maxHp > 0 ? TruncToInt(static_cast<float>(baseW) * std::max(hp, 0.0f) / maxHp) : 0;
    frames.SetImageSize("monster_hp", barW, frames.ImageBaseSize("monster_hp", 1));
    // Any hit, even one that does no damage, turns the monster to chase the role and face it.
    aiMode = 2;
    People::FaceRole();
    g_Sound.PlayWave("firehit");
}

// Pays experience and gold once per kill, since BeHit calls it only on the killing blow; LevelUp
// is called at most once here, however large the reward.
void Monster::Die()
{
    hp = 0;
    g_Role.exp += expReward;
    if (g_Role.nextExp <= g_Role.exp)
        g_Role.LevelUp();
    g_Role.gold += goldReward;
    Upcall<ActorNotices>::Get().MonsterDied(name);
}

int32_t Monster::HitsNpc(int32_t dir) { return HitsActors(dir, g_Npcs, false); }

int32_t Monster::HitsMonster(int32_t dir) { return HitsActors(dir, g_Monsters, true); }

// Writes the fields after the Object and People ones in the order Load reads them; attackInterval
// is written twice, and Load reads the first copy into a local it discards.
void Monster::Save(FILE* f)
{
    Object::Save(f);
    People::Save(f);
    WriteString(f, reservedText);
    WriteString(f, deathWave);
    WriteFloat(f, expReward);
    WriteFloat(f, goldReward);
    WriteInt(f, attackInterval);
    WriteInt(f, reservedInt);
    WriteInt(f, attackInterval);
    WriteInt(f, critChance);
    WriteInt(f, randomWalk);
    WriteInt(f, dying);
}

bool Monster::Load(FILE* f)
{
    // Reads into a copy so a failed read leaves this monster unchanged; modeAfterAstar is not
    // stored and comes back as 0.
    Monster m(*this);
    int32_t firstInterval = 0;
    if (!m.Object::Load(f) || !m.People::Load(f) || !ReadString(f, m.reservedText) || !ReadString(f, m.deathWave) ||
        !ReadFloat(f, &m.expReward) || !ReadFloat(f, &m.goldReward) || !ReadInt(f, &firstInterval) ||
        !ReadInt(f, &m.reservedInt) || !ReadInt(f, &m.attackInterval) || !ReadInt(f, &m.critChance) ||
        !ReadInt(f, &m.randomWalk) || !ReadInt(f, &m.dying))
        return false;
    m.modeAfterAstar = 0;
    fieldrange::HoldMonster(m);
    *this = m;
    return true;
}

// Ignores an out-of-range index and keeps g_hitMonsterIndex on the same monster after the shift:
// with a hit index of 5, removing index 2 makes it 4, and removing the hit monster itself sets it
// to -1.
void RemoveMonster(size_t index)
{
    if (index >= g_Monsters.size())
        return;
    g_Monsters.erase(g_Monsters.begin() + static_cast<std::ptrdiff_t>(index));
    const int32_t i = static_cast<int32_t>(index);
    if (g_hitMonsterIndex == i)
        g_hitMonsterIndex = -1;
    else if (g_hitMonsterIndex > i)
        --g_hitMonsterIndex;
}
