#include "field_ranges.h"

#include <algorithm>
#include <cmath>

#include "magic.h"
#include "monster.h"
#include "npc.h"
#include "role.h"

namespace fieldrange {
namespace {

template <class T>
struct IntField {
    int32_t T::*field;
    Ints range;
};
template <class T>
struct FloatField {
    float T::*field;
    Floats range;
};

// The table: every numeric field a record gives, with its range; the
// fields taken whole are listed too, so none is left out unseen.

constexpr IntField<Object> kObjectInts[] = {
    // A magic kind's id names a kind by its place: no list has 2^22 kinds.
    {&Object::id, kSpriteBlock},
    {&Object::width, kLength},
    {&Object::height, kLength},
    {&Object::dead, kAny},
};
constexpr FloatField<Object> kObjectFloats[] = {
    {&Object::viewX, kPlace}, {&Object::viewY, kPlace}, {&Object::x, kPlace},
    {&Object::y, kPlace}, {&Object::startViewX, kPlace}, {&Object::startViewY, kPlace},
    {&Object::startX, kPlace}, {&Object::startY, kPlace}, {&Object::step, kPlace},
    {&Object::speed, kPlace},
};

// The path's cells, its length and the step along it are bounded by the
// reader against the largest map and the path itself.
constexpr IntField<People> kPeopleInts[] = {
    {&People::frame, kCellInBlock},
    {&People::animSpeed, kAnimationUnits},
    {&People::division, kLength},
    {&People::boxLeft, kOffset}, {&People::boxRight, kOffset},
    {&People::boxTop, kOffset}, {&People::boxBottom, kOffset},
    {&People::lastTile, kAny}, {&People::reserved1, kAny}, {&People::reserved2, kAny},
    {&People::direction, kAny}, {&People::level, kAny}, {&People::active, kAny},
    {&People::initialActive, kAny}, {&People::walking, kAny}, {&People::tint, kAny},
    {&People::tintFrames, kAny}, {&People::aiMode, kAny}, {&People::alpha, kAny},
    {&People::goalTile, kAny}, {&People::magicKind, kAny},
};
constexpr FloatField<People> kPeopleFloats[] = {
    {&People::hp, kFinite}, {&People::mp, kFinite}, {&People::maxHp, kFinite},
    {&People::maxMp, kFinite}, {&People::attack, kFinite}, {&People::defence, kFinite},
    {&People::exp, kFinite}, {&People::nextExp, kFinite},
};

constexpr IntField<Npc> kNpcInts[] = {
    {&Npc::randomWalk, kAny},
};

constexpr IntField<Monster> kMonsterInts[] = {
    {&Monster::attackInterval, kMilliseconds},
    {&Monster::critChance, kAny}, {&Monster::randomWalk, kAny}, {&Monster::modeAfterAstar, kAny},
    {&Monster::reservedInt, kAny}, {&Monster::dying, kAny},
};
constexpr FloatField<Monster> kMonsterFloats[] = {
    {&Monster::expReward, kFinite},
    {&Monster::goldReward, kFinite},
};

// The item count is refused by the reader outside the ten slots.
constexpr IntField<Role> kRoleInts[] = {
    {&Role::magicCast, kAny},
    {&Role::levelUpShown, kAny},
    {&Role::autoSidestep, kAny},
};
constexpr FloatField<Role> kRoleFloats[] = {
    {&Role::gold, kFinite},
};

// A kind's cells are cut from its sheet by their size and counted along its
// rows; an effect's place is found from the caster's by the radius and the
// cell's size.
constexpr IntField<MagicKind> kMagicKindInts[] = {
    {&MagicKind::framesPerRow, kLength}, {&MagicKind::rows, kLength},
    {&MagicKind::delay, kMilliseconds}, {&MagicKind::cooldown, kMilliseconds},
    {&MagicKind::boxLeft, kOffset}, {&MagicKind::boxTop, kOffset},
    {&MagicKind::boxRight, kOffset}, {&MagicKind::boxBottom, kOffset},
    {&MagicKind::radius, kOffset},
    {&MagicKind::accel, kAny}, {&MagicKind::type, kAny}, {&MagicKind::attribute, kAny},
    {&MagicKind::once, kAny}, {&MagicKind::life, kAny}, {&MagicKind::autoAim, kAny},
    {&MagicKind::crossObstacle, kAny}, {&MagicKind::oneCycle, kAny}, {&MagicKind::circles, kAny},
};
constexpr FloatField<MagicKind> kMagicKindFloats[] = {
    {&MagicKind::speed, kPlace},
    {&MagicKind::attack, kFinite}, {&MagicKind::addAttack, kFinite}, {&MagicKind::addDefend, kFinite},
    {&MagicKind::addHp, kFinite}, {&MagicKind::addMp, kFinite}, {&MagicKind::mpCost, kFinite},
};

template <class T, size_t N>
void HoldInts(T& record, const IntField<T> (&fields)[N])
{
    for (const IntField<T>& f : fields)
        record.*f.field = std::clamp(record.*f.field, f.range.lo, f.range.hi);
}

template <class T, size_t N>
void HoldFloats(T& record, const FloatField<T> (&fields)[N])
{
    for (const FloatField<T>& f : fields) {
        float& v = record.*f.field;
        v = std::isnan(v) ? 0.0f : std::clamp(v, f.range.lo, f.range.hi);
    }
}

} // namespace

void HoldObject(Object& o)
{
    HoldInts(o, kObjectInts);
    HoldFloats(o, kObjectFloats);
}

void HoldPeople(People& p)
{
    HoldInts(p, kPeopleInts);
    HoldFloats(p, kPeopleFloats);
}

void HoldNpc(Npc& n) { HoldInts(n, kNpcInts); }

void HoldMonster(Monster& m)
{
    HoldInts(m, kMonsterInts);
    HoldFloats(m, kMonsterFloats);
}

void HoldRole(Role& r)
{
    HoldInts(r, kRoleInts);
    HoldFloats(r, kRoleFloats);
}

void HoldMagicKind(MagicKind& k)
{
    HoldInts(k, kMagicKindInts);
    HoldFloats(k, kMagicKindFloats);
}

void Hold(Npc& n)
{
    HoldObject(n);
    HoldPeople(n);
    HoldNpc(n);
}

void Hold(Monster& m)
{
    HoldObject(m);
    HoldPeople(m);
    HoldMonster(m);
}

void Hold(Role& r)
{
    HoldObject(r);
    HoldPeople(r);
    HoldRole(r);
}

void Hold(MagicKind& k)
{
    HoldObject(k);
    HoldMagicKind(k);
}

} // namespace fieldrange
