/*
 * Holds the shared actor code: saturating float-to-int conversion, the Object and People save
 * records, and one-step collision probes against map cells, the role and other actors. It also
 * covers map cell lookup, random walking and the reading and reporting of script record lines.
 * Each Load reads into a copy and assigns it only after the whole record has been read and passed
 * through fieldrange. The record helpers restore the file position when a line is short.
 */
#include "object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/alert.h"
#include "core/script_lines.h"
#include "field_ranges.h"
#include "map.h"
#include "platform/gbk.h"
#include "platform/platform.h"
#include "platform/rng.h"
#include "role.h"
#include "upcalls.h"

// Shared by every actor. After the first random change it becomes factor times 0 to 49, so a
// change by any actor also resets the interval for all of them.
int32_t g_WalkInterval = 1000;

// 2147483648.0f is 2^31, the smallest float above INT32_MAX. Out-of-range casts are undefined, so
// they saturate: 3e9 gives INT32_MAX and -2.7 gives -2.
int32_t TruncToInt(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// ---------------------------------------------------------------- Object
Object::~Object() { Alert("~Object"); }

// The write order, with step and speed before dead, differs from the declaration order; Load reads
// in exactly this order.
void Object::Save(FILE* f)
{
    WriteString(f, name);
    WriteInt(f, id);
    WriteInt(f, width);
    WriteInt(f, height);
    for (float v : {viewX, viewY, x, y, startViewX, startViewY, startX, startY})
        WriteFloat(f, v);
    WriteFloat(f, step);
    WriteFloat(f, speed);
    WriteInt(f, dead);
}

bool Object::Load(FILE* f)
{
    Object r(*this);
    const bool ok = ReadString(f, r.name) && ReadInt(f, &r.id) && ReadInt(f, &r.width) && ReadInt(f, &r.height) &&
                    ReadFloat(f, &r.viewX) && ReadFloat(f, &r.viewY) && ReadFloat(f, &r.x) && ReadFloat(f, &r.y) &&
                    ReadFloat(f, &r.startViewX) && ReadFloat(f, &r.startViewY) && ReadFloat(f, &r.startX) &&
                    ReadFloat(f, &r.startY) && ReadFloat(f, &r.step) && ReadFloat(f, &r.speed) &&
                    ReadInt(f, &r.dead);
    if (!ok)
        return false;
    fieldrange::HoldObject(r);
    *this = r;
    return true;
}

// ---------------------------------------------------------------- People
People::~People()
{
    Alert("~People");
    path.clear();
}

// pathStep and lastTile are written twice, in the integer list and again after the path. Load
// reads both, and the later pair replaces the earlier one.
void People::Save(FILE* f)
{
    WriteString(f, script);
    WriteInt(f, reserved1);
    WriteInt(f, reserved2);
    WriteInt(f, frame);
    WriteInt(f, direction);
    WriteInt(f, animSpeed);
    for (float v : {hp, mp, maxHp, maxMp, attack, defence, exp})
        WriteFloat(f, v);
    WriteInt(f, level);
    WriteFloat(f, nextExp);
    for (int32_t v : {boxLeft, boxTop, boxRight, boxBottom, tintFrames, goalTile, alpha, pathStep, lastTile, division,
                      magicKind, active, initialActive, walking})
        WriteInt(f, v);
    // Written unsigned so that -1 (no tint) round-trips as 0xFFFFFFFF and is cast back on load.
    WriteUnsigned(f, static_cast<uint32_t>(tint));
    // The AI mode is stored as its four bytes, little-endian, then a line end.
    const uint32_t mode = static_cast<uint32_t>(aiMode);
    // For example, aiMode 1 is written as bytes 01 00 00 00 followed by '\n'.
    const unsigned char raw[5] = {static_cast<unsigned char>(mode & 0xFF), static_cast<unsigned char>((mode >> 8) & 0xFF),
                                  static_cast<unsigned char>((mode >> 16) & 0xFF),
                                  static_cast<unsigned char>((mode >> 24) & 0xFF), '\n'};
    std::fwrite(raw, 1, sizeof raw, f);
    WriteInt(f, static_cast<int32_t>(path.size()));
    for (int32_t cell : path)
        WriteInt(f, cell);
    WriteInt(f, pathStep);
    WriteInt(f, lastTile);
}

namespace {
// Four raw bytes and the LF after them.
bool ReadRawMode(FILE* f, int32_t* mode)
{
    unsigned char raw[5];
    // A short read or a fifth byte other than LF fails the whole People load.
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw || raw[4] != '\n')
        return false;
    *mode = static_cast<int32_t>(uint32_t(raw[0]) | uint32_t(raw[1]) << 8 | uint32_t(raw[2]) << 16 |
                                 uint32_t(raw[3]) << 24);
    return true;
}
} // namespace

bool People::Load(FILE* f)
{
    People r(*this);
    bool ok = ReadString(f, r.script) && ReadInt(f, &r.reserved1) && ReadInt(f, &r.reserved2) &&
              ReadInt(f, &r.frame) && ReadInt(f, &r.direction) && ReadInt(f, &r.animSpeed) && ReadFloat(f, &r.hp) &&
              ReadFloat(f, &r.mp) && ReadFloat(f, &r.maxHp) && ReadFloat(f, &r.maxMp) && ReadFloat(f, &r.attack) &&
              ReadFloat(f, &r.defence) && ReadFloat(f, &r.exp) && ReadInt(f, &r.level) && ReadFloat(f, &r.nextExp);
    // Once a read fails, ok stays false and the remaining reads are skipped.
    for (int32_t* v : {&r.boxLeft, &r.boxTop, &r.boxRight, &r.boxBottom, &r.tintFrames, &r.goalTile, &r.alpha,
                       &r.pathStep, &r.lastTile, &r.division, &r.magicKind, &r.active, &r.initialActive, &r.walking})
        ok = ok && ReadInt(f, v);
    uint32_t tintBits = 0;
    ok = ok && ReadUnsigned(f, &tintBits) && ReadRawMode(f, &r.aiMode);
    if (!ok)
        return false;
    r.tint = static_cast<int32_t>(tintBits);

    // A path holds map cells; no map has more than kMaxPathCells of them.
    constexpr int32_t kMaxPathCells = 32767;
    int32_t count = 0;
    // A negative or oversized count rejects the save before any memory is reserved.
    if (!ReadInt(f, &count) || count < 0 || count > kMaxPathCells)
        return false;
    r.path.clear();
    r.path.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t cell = 0;
        if (!ReadInt(f, &cell) || cell < 0 || cell >= kMaxPathCells)
            return false;
        r.path.push_back(cell);
    }
    // These replace the copies read in the integer list above.
    if (!ReadInt(f, &r.pathStep) || !ReadInt(f, &r.lastTile))
        return false;
    // An index at or past the path's end means the walk has arrived; saves
    // written when a finished walk kept its old index read that way.
    if (r.pathStep < 0)
        return false;
    // For example, with 10 path cells and a saved pathStep of 12, the step becomes 10, which reads
    // as arrived.
    if (r.pathStep > count)
        r.pathStep = count;
    fieldrange::HoldPeople(r);
    *this = r;
    return true;
}

// Kept apart from Load because the map's cell count is known only after the save's map is read.
bool People::PathFitsMap(int32_t mapTileCount) const
{
    for (int32_t cell : path)
        if (cell < 0 || cell >= mapTileCount)
            return false;
    return true;
}

int32_t People::RandomDirection(int32_t* timerStart, int32_t* timerArmed, int32_t factor)
{
    // On each firing the direction becomes a random 0 to 3 and the timer is disarmed to rearm.
    // With factor 30, the next interval falls between 0 and 1470.
    if (IntervalElapsed(timerStart, timerArmed, static_cast<uint32_t>(g_WalkInterval))) {
        direction = plat::GameRand() % 4;
        *timerArmed = 0;
        g_WalkInterval = factor * (plat::GameRand() % 50);
    }
    return direction;
}

// Direction 0 moves the box up, 1 down, 2 left and 3 right, by step pixels.
bool People::MovedBox(int32_t dir, RectF* box) const
{
    float dx = 0, dy = 0;
    switch (dir) {
    case 0: dy = -step; break;
    case 1: dy = step; break;
    case 2: dx = -step; break;
    case 3: dx = step; break;
    default: return false;
    }
    *box = RectF{x + static_cast<float>(boxLeft) + dx, y + static_cast<float>(boxTop) + dy,
                 x + static_cast<float>(boxRight) + dx, y + static_cast<float>(boxBottom) + dy};
    return true;
}

int32_t People::HitsObstacle(int32_t dir)
{
    const float l = x + static_cast<float>(boxLeft), r = x + static_cast<float>(boxRight);
    const float t = y + static_cast<float>(boxTop), b = y + static_cast<float>(boxBottom);
    float p[2][2];
    // Two points on the leading edge are probed, set 5 pixels inside the box and pushed out by
    // step. For direction 0 with top 100 and step 2, both points sit at y 103, at the left and
    // right edges.
    switch (dir) {
    case 0:
        p[0][0] = l, p[1][0] = r;
        p[0][1] = p[1][1] = t + 5 - step;
        break;
    case 1:
        p[0][0] = l, p[1][0] = r;
        p[0][1] = p[1][1] = b - 5 + step;
        break;
    case 2:
        p[0][0] = p[1][0] = l + 5 - step;
        p[0][1] = t, p[1][1] = b;
        break;
    case 3:
        p[0][0] = p[1][0] = r - 5 + step;
        p[0][1] = t, p[1][1] = b;
        break;
    default:
        return 0;
    }
    for (auto& pt : p) {
        const int32_t cell = g_Map.GetTileIndex(TruncToInt(pt[0]), TruncToInt(pt[1]));
        // Only obstacle value 1 blocks.
        if (g_Map.GroundTile(cell).obstacle == 1)
            return 1;
    }
    return 0;
}

int32_t People::HitsRole(int32_t dir)
{
    RectF box;
    if (!MovedBox(dir, &box))
        return 0;
    // The role is tested with its whole frame rectangle, not its collision box.
    const RectF role{g_Role.x, g_Role.y, g_Role.x + static_cast<float>(g_Role.width),
                     g_Role.y + static_cast<float>(g_Role.height)};
    return RectOverlap(box, role);
}

int32_t People::GetTileIndex(int32_t px, int32_t py)
{
    if (!g_Map.loaded)
        return -1;
    // Points on the right or bottom edge lie outside the grid.
    if (px < 0 || py < 0 || static_cast<float>(px) >= g_MapPixelWidth || static_cast<float>(py) >= g_MapPixelHeight)
        return -1;
    // Coordinates up to 32 count as the first column and row.
    const int32_t column = px > 32 ? px / 32 : 0;
    const int32_t row = py > 32 ? py / 32 : 0;
    return static_cast<int32_t>(static_cast<float>(column) + static_cast<float>(row) * (g_MapPixelWidth / 32.0f));
}

// This turns the actor to face the role: 0, 20 and 30 give 1; 1, 21 and 31 give 0; 2 gives 3 and 3
// gives 2; other values keep the direction.
void People::FaceRole()
{
    switch (g_Role.direction) {
    case 0:
    case 20:
    case 30:
        direction = 1;
        break;
    case 1:
    case 21:
    case 31:
        direction = 0;
        break;
    case 2:
        direction = 3;
        break;
    case 3:
        direction = 2;
        break;
    default:
        break;
    }
}

int32_t People::Chance(int32_t p)
{
    // r runs from 1 to 100, so p 0 never succeeds, p 100 or more always does, and p 30 succeeds
    // when r is 1 to 30.
    const int32_t r = plat::GameRand() % 100 + 1;
    return p >= r ? 1 : 0;
}

bool ReadRecordLine(FileHelper& h, FILE* f, size_t count, std::vector<std::string>* values, std::string* line)
{
    // Reading stops at CR, LF or EOF. The start is kept so the file can be moved back on failure,
    // or to start + used on success.
    const long start = std::ftell(f);
    line->clear();
    for (int c; (c = std::getc(f)) != EOF && c != '\r' && c != '\n';)
        *line += static_cast<char>(c);
    size_t used = 0;
    if (!scriptlines::SplitRecordValues(*line, count, values, &used)) {
        std::fseek(f, start, SEEK_SET);
        return false;
    }
    std::fseek(f, start + static_cast<long>(used), SEEK_SET);
    return true;
}

void TraceRecordPlaced(const char* kind, int32_t id, const std::string& name, float x, float y)
{
    char where[64];
    std::snprintf(where, sizeof where, " %g %g", double(x), double(y));
    plat::P().Trace(std::string(kind) + " add " + std::to_string(id) + " " + name + where);
}

namespace {
// The script file a record statement stands in, as reports show it.
std::string RecordScriptFile() { return "Script\\" + Upcall<ScriptWatch>::Get().ScriptName() + ".jsr"; }
} // namespace

void ReportShortRecord(const char* head, size_t wanted, const std::string& line)
{
    AlertStr(RecordScriptFile() + plat::GBK("：") + head + plat::GBK("的值少于") + std::to_string(wanted) +
             plat::GBK("个，已忽略此语句：") + line);
}

// Text positions are skipped. At the first value that is not a number, the check stops: the value
// is reported only if its script file has not been reported yet in this run, otherwise nothing
// more is said for this record.
void CheckRecordNumbers(const char* head, const std::vector<std::string>& values,
                        std::initializer_list<size_t> texts, const std::string& line)
{
    // Script files already reported in this run.
    static std::set<std::string> reported;
    for (size_t k = 0; k < values.size(); ++k) {
        if (std::find(texts.begin(), texts.end(), k) != texts.end())
            continue;
        float probe;
        if (numparse::ParseFloat(values[k], &probe))
            continue;
        const std::string file = RecordScriptFile();
        if (!reported.insert(file).second)
            return;
        AlertStr(file + plat::GBK("：") + head + plat::GBK("的第") + std::to_string(k + 1) + plat::GBK("个值“") +
                 values[k] + plat::GBK("”不是数字，按0读取（此文件只报告一次）：") + line);
        return;
    }
}
