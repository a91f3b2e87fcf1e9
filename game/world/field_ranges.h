#pragma once
// The range each numeric field of the actors and the magic kinds can take:
// what every use of the field computes with it (a sprite cell, a timer's
// interval, a place on the map, a cell of a magic sheet) stays a 32-bit
// number. Every reader of a record holds what it read to these ranges,
// saturating, once, as the record is read: a save's records, the record
// statements of the scripts, the property and placement commands, and the
// role's start on a new map. The uses then compute freely.
#include <cstdint>

class Object;
class People;
class Npc;
class Monster;
class Role;
class MagicKind;

namespace fieldrange {

struct Ints {
    int32_t lo, hi;
};
struct Floats {
    float lo, hi;
};

// A flag, a kind, a mode, a colour, a count the game only compares, an
// index the game checks before it uses it: every 32-bit number.
inline constexpr Ints kAny{INT32_MIN, INT32_MAX};
// A place or a step in pixels (on the map or on the screen), and an offset
// from a place (a box's edge, a circle's radius): far beyond the largest map
// (1023 tiles of 32 pixels), a float holds every whole number of it exactly,
// and a few of them added up stay a 32-bit number.
inline constexpr int32_t kFarPixels = 1 << 24;
inline constexpr Ints kOffset{-kFarPixels, kFarPixels};
inline constexpr Floats kPlace{-static_cast<float>(kFarPixels), static_cast<float>(kFarPixels)};
// A length along a picture, or a count of cells along one: no picture is
// larger than its largest side.
inline constexpr int32_t kLongestSide = 16384;
inline constexpr Ints kLength{0, kLongestSide};
// The block of an actor's sprite (16 cells for an NPC, 24 for a monster) and
// the cell within it: block × 24 + cell stays a 32-bit number, and no sheet
// holds 2^26 cells (one a pixel of the largest picture). A negative block
// marks an actor as removed.
inline constexpr Ints kSpriteBlock{INT32_MIN, 1 << 22};
inline constexpr Ints kCellInBlock{-(1 << 26), 1 << 26};
// Milliseconds of a timer's interval, and an animation's interval in units
// of 25 ms: the interval is an unsigned 32-bit number of milliseconds.
inline constexpr Ints kMilliseconds{0, INT32_MAX};
inline constexpr Ints kAnimationUnits{0, INT32_MAX / 25};
// Fighting values, gold and costs: every finite float (a value that is not
// a number reads as 0).
inline constexpr Floats kFinite{-3.40282347e38f, 3.40282347e38f};

// Each class's own fields, held to their ranges.
void HoldObject(Object& o);
void HoldPeople(People& p);
void HoldNpc(Npc& n);
void HoldMonster(Monster& m);
void HoldRole(Role& r);
void HoldMagicKind(MagicKind& k);

// A whole record: the class's fields and those of the classes it builds on.
void Hold(Npc& n);
void Hold(Monster& m);
void Hold(Role& r);
void Hold(MagicKind& k);

} // namespace fieldrange
