// The forms layer: numbers, GBK, paths, list fields, pictures and blits,
// keys, timers and the error boundary.
#include "support.h"

#include "platform/app.h"
#include "platform/blit.h"
#include "platform/convert.h"
#include "platform/form.h"
#include "platform/gbk.h"
#include "platform/keys.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "platform/textfile.h"
#include "platform/timer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/wait.h>
#include <unistd.h>

using namespace tstest;

// Half-way values go to the even neighbour (0.5 to 0, 2.5 to 2, -2.5 to -2), while 2.6 still
// rounds up to 3. A result outside -32768..32767, or a NaN, throws fr::RuntimeError instead of
// wrapping.
TEST(Convert, ToInt16RoundsHalfToEvenAndRefusesOverflow)
{
    struct Case {
        double in;
        int out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.6, 3}, {32767.4, 32767}, {-32768.0, -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(fr::toInt16(c.in), c.out) << c.in;
    // 32767.5 is half-way and rounds to the even 32768, one past the top, so it throws although
    // 32767.4 passes. -32768.6 rounds to -32769 and fails the same way.
    for (double bad : {32767.5, -32768.6, 1e9, std::nan("")})
        EXPECT_THROW(fr::toInt16(bad), fr::RuntimeError) << bad;
}

// These forms are accepted: blanks around the number, a sign, leading zeros, a bare fraction and
// an exponent. Each of these returns false: hex, trailing junk, a cut exponent, a doubled sign, a
// comma as decimal point, the words inf and nan, and a value that overflows to infinity (1e999).
TEST(Convert, ParseNumberAcceptsDecimalFormsOnly)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"20", true, 20},     {"020", true, 20},   {" 20", true, 20},    {"+20", true, 20},   {"20.0", true, 20},
        {"2e1", true, 20},    {" -3.5 ", true, -3.5}, {".5", true, 0.5}, {"", false, 0},      {" ", false, 0},
        {"0x10", false, 0},   {"12abc", false, 0}, {"1e", false, 0},     {"--1", false, 0},   {"1,5", false, 0},
        {"inf", false, 0},    {"nan", false, 0},   {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        // v starts at -1, and its value is only checked when the parse reports success. What a
        // failed parse leaves in it is not asserted.
        double v = -1;
        EXPECT_EQ(fr::parseNumber(QByteArray(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    // toNumber has no failure flag, so text that is not a number throws.
    EXPECT_THROW(fr::toNumber(QStringLiteral("二十")), fr::RuntimeError);
}

TEST(Convert, WholeInt16AndNumberText)
{
    int16_t v = 0;
    // -32768 is the lowest value and is accepted; " 7.0" passes because its value is whole.
    EXPECT_TRUE(fr::parseWholeInt16("-32768", v));
    EXPECT_EQ(v, -32768);
    EXPECT_TRUE(fr::parseWholeInt16(" 7.0", v));
    EXPECT_EQ(v, 7);
    // 32768 is one past the top and 1.5 has a fraction; an empty text or a lone sign has no
    // digits. Each is refused.
    for (const char* bad : {"32768", "1.5", "x", "", "-"})
        EXPECT_FALSE(fr::parseWholeInt16(bad, v)) << bad;
    // numText prints whole values without a decimal point and keeps a fraction only when there is
    // one.
    EXPECT_EQ(fr::numText(20), "20");
    EXPECT_EQ(fr::numText(0.5), "0.5");
    EXPECT_EQ(fr::numText(-3), "-3");
    // NumOrText built from text prints the text as given, leading zero and all; one built from a
    // number prints numText of it. A default one counts as 0, and text that is no number throws
    // only when its number is asked for.
    EXPECT_EQ(fr::NumOrText::fromText(QStringLiteral("020")).print(), "020");
    EXPECT_EQ(fr::NumOrText::fromNumber(20).print(), "20");
    EXPECT_EQ(fr::NumOrText().number(), 0);
    EXPECT_THROW(fr::NumOrText::fromText(QStringLiteral("abc")).number(), fr::RuntimeError);
}

TEST(Gbk, RoundTripAndRefusal)
{
    // The four Chinese characters take two GBK bytes each and the space and four ASCII characters
    // one each, so 8 + 5 = 13 bytes.
    const QString text = QStringLiteral("地图文件 map1");
    QByteArray gbk;
    ASSERT_TRUE(fr::gbk::encode(text, gbk));
    EXPECT_EQ(gbk, G("地图文件 map1"));
    EXPECT_EQ(gbk.size(), 13);
    EXPECT_EQ(fr::gbk::decode(gbk), text);
    // A character with no GBK code is refused, not mangled.
    EXPECT_FALSE(fr::gbk::encode(QStringLiteral("a😀b"), gbk));
    // A refused encode leaves the output empty rather than holding the part before the bad
    // character, and firstUnencodable names that character.
    EXPECT_TRUE(gbk.isEmpty());
    EXPECT_EQ(fr::gbk::firstUnencodable(QStringLiteral("a😀b")), QStringLiteral("😀"));
    // A cut sequence decodes to U+FFFD and the rest survives.
    EXPECT_EQ(fr::gbk::decode(QByteArray("ab\xB5")), QStringLiteral("ab\uFFFD"));
    // A byte at the front that starts no GBK sequence is replaced alone, and the ASCII after it
    // decodes unchanged.
    EXPECT_EQ(fr::gbk::decode(QByteArray("\xFF") + "ab"), QStringLiteral("\uFFFDab"));
}

// A window's frame fitted to the work area (here 800x600 below a panel of
// 24 pixels, the frame 1, 20, 1, 5): smaller only where it must be, never
// below its minimum, moved only when it has a place of its own.
TEST(Form, AWindowIsFittedInsideTheWorkArea)
{
    // The work area starts below the 24-pixel panel, so its top is y 24 and its height 600 - 24 =
    // 576. The frame margins are left 1, top 20, right 1, bottom 5.
    const QRect area(0, 24, 800, 576);
    const QMargins frame(1, 20, 1, 5);
    const struct {
        const char* what;
        QRect want;
        QSize minimum;
        bool move;
        QRect fitted;
    } cases[] = {
        {"fits as it is", {100, 80, 400, 300}, {}, true, {100, 80, 400, 300}},
        {"too large, placed by the window manager", {0, 0, 1000, 640}, {}, false, {0, 0, 798, 551}},
        {"too large, with its own place", {50, 50, 1000, 640}, {}, true, {1, 44, 798, 551}},
        {"off the bottom right", {700, 500, 300, 200}, {}, true, {499, 395, 300, 200}},
        {"above the panel", {-30, 0, 300, 200}, {}, true, {1, 44, 300, 200}},
        {"its minimum wider than the area", {10, 50, 900, 300}, {850, 100}, true, {1, 50, 850, 300}},
    };
    // Too large: width 800 - 1 - 1 = 798, height 576 - 20 - 5 = 551; with its own place it moves
    // to (1, 24 + 20 = 44), otherwise it keeps (0, 0). Off the bottom right, x becomes 800 - 1 -
    // 300 = 499 and y 600 - 5 - 200 = 395. A minimum of 850 wins over the 798 available, and y 50
    // stays because 50 - 20 and 50 + 300 + 5 already fit.
    for (const auto& c : cases)
        EXPECT_EQ(fr::detail::fitInside(c.want, frame, area, c.minimum, c.move), c.fitted) << c.what;
}

TEST(Paths, ResolveMatchesAnyLetterCaseAndPrefersTheExactName)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    // Only these exact spellings exist on disk; every lookup below differs from them in letter
    // case somewhere.
    WriteBytes(root + "Resource/bmp/Map1.bmp", "x");
    WriteBytes(root + "Script/a.jsr", "lower");
    // Two names that differ only in case, so an exact match must win over a case-blind one.
    WriteBytes(root + "Script/A.jsr", "upper");
    EXPECT_EQ(fr::ci::resolve(root + "resource/BMP/map1.bmp"), root + "Resource/bmp/Map1.bmp");
    EXPECT_EQ(fr::ci::resolve(root + "script/A.jsr"), root + "Script/A.jsr");
    EXPECT_EQ(fr::ci::resolve(root + "script/a.jsr"), root + "Script/a.jsr");
    // A missing tail keeps its spelling after the part that exists.
    EXPECT_EQ(fr::ci::resolve(root + "SCRIPT/New/x.jsr"), root + "Script/New/x.jsr");
    // A trailing slash survives resolution.
    EXPECT_EQ(fr::ci::resolve(root + "resource/"), root + "Resource/");
    EXPECT_TRUE(fr::fileExists(root + "RESOURCE/bmp/MAP1.BMP"));
    // fileExists is false for a folder even when the path resolves, and dirExists also matches
    // case-blind.
    EXPECT_FALSE(fr::fileExists(root + "Resource/bmp"));
    EXPECT_TRUE(fr::dirExists(root + "resource/BMP/"));
}

TEST(Paths, AtomicWriteReplacesTheExistingSpellingOnly)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "RoleAttribList.txt", "old");
    QString error;
    // The target is named in another case than the file on disk; the bytes go to the existing
    // spelling, so the folder still holds one entry.
    ASSERT_TRUE(fr::writeFileAtomic(root + "roleattriblist.txt", "new", error)) << error.toStdString();
    EXPECT_EQ(QDir(root).entryList(QDir::Files), QStringList{"RoleAttribList.txt"});
    EXPECT_EQ(ReadBytes(root + "RoleAttribList.txt"), "new");
    // No folder: nothing is written and the reason is given.
    EXPECT_FALSE(fr::writeFileAtomic(root + "nofolder/x.txt", "y", error));
    // The error text names the missing folder.
    EXPECT_TRUE(error.contains("nofolder"));
}

TEST(Paths, AtomicWriteKeepsTheTargetsModeAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "a.jmap", "old");
    QFile::setPermissions(root + "a.jmap", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // While the bytes are being written, the target is still the old file
    // and the temporary one sits beside it under a name no list filters in.
    QString seen;
    // The hook runs after the temporary file holds all the new bytes but before it replaces the
    // target; returning true lets the save go on.
    fr::setAtomicWriteHookForTest([&](const QString& temp) {
        seen = temp;
        EXPECT_EQ(ReadBytes(root + "a.jmap"), "old");
        EXPECT_EQ(ReadBytes(temp), "new bytes");
        return true;
    });
    QString error;
    ASSERT_TRUE(fr::writeFileAtomic(root + "a.jmap", "new bytes", error)) << error.toStdString();
    // The hook is cleared so the saves below run without it.
    fr::setAtomicWriteHookForTest({});
    EXPECT_EQ(QFileInfo(seen).path() + "/", root);
    EXPECT_TRUE(QFileInfo(seen).fileName().startsWith('.'));
    EXPECT_FALSE(seen.endsWith(".jmap", Qt::CaseInsensitive));
    EXPECT_EQ(ReadBytes(root + "a.jmap"), "new bytes");
    // 0x7077 keeps the Owner, Group and Other bits of QFile::Permissions and drops the User bits,
    // which depend on who runs the test. The old owner-read, owner-write and group-read must carry
    // over.
    EXPECT_EQ(QFileInfo(root + "a.jmap").permissions() & 0x7077, // owner, group, others
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(FolderEntries(root), QStringList{"a.jmap"});

    // A link is followed: the file it names gets the bytes, the link stays.
    QDir().mkpath(root + "real");
    WriteBytes(root + "real/b.jmap", "old");
    // b.jmap is a link to real/b.jmap; the bytes must land in real/b.jmap, and b.jmap must stay a
    // link.
    ASSERT_TRUE(QFile::link(root + "real/b.jmap", root + "b.jmap"));
    ASSERT_TRUE(fr::writeFileAtomic(root + "b.jmap", "via link", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(root + "b.jmap").isSymLink());
    EXPECT_EQ(ReadBytes(root + "real/b.jmap"), "via link");
}

// A save killed after writing its bytes leaves its temporary file behind,
// under a name of its own: the next save of that target clears every one
// whose writer is gone (so killed saves leave at most one), and never
// writes through what stands there.
TEST(Paths, KilledSavesLeaveTemporaryFilesTheNextSaveClears)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "a.jmap", "old");
    // Holds the last child's process id, used below to build names in the pattern its temporary
    // file used.
    pid_t lastKilled = 0;
    for (int i = 0; i < 20; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The hook ends the child with status 0 while the bytes sit in the temporary file, as
            // if the save were killed. _exit skips destructors and exit handlers, so nothing in
            // the child tidies up.
            fr::setAtomicWriteHookForTest([](const QString&) -> bool { ::_exit(0); });
            QString error;
            fr::writeFileAtomic(root + "a.jmap", QByteArray(4096, 'n'), error);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Status 0 shows the hook fired; status 1 would mean writeFileAtomic returned without
        // reaching it.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        lastKilled = pid;
    }
    // None of the 20 killed saves touched the target.
    EXPECT_EQ(ReadBytes(root + "a.jmap"), "old");
    const QStringList left = FolderEntries(root);
    // Twenty killed saves, yet only the target and one temporary file remain. Each save cleared
    // the files of writers already gone before leaving its own.
    EXPECT_EQ(left.size(), 2);
    for (const QString& name : left) {
        if (name != "a.jmap") {
            EXPECT_TRUE(name.startsWith(".a.jmap.") && name.endsWith(".tmp")) << name.toStdString();
        }
    }
    QString error;
    // A finished save clears the last stale file too.
    ASSERT_TRUE(fr::writeFileAtomic(root + "a.jmap", "new", error)) << error.toStdString();
    EXPECT_EQ(FolderEntries(root), QStringList{"a.jmap"});
    EXPECT_EQ(ReadBytes(root + "a.jmap"), "new");

    // A link left under a killed save's temporary name is removed, not
    // written through; a folder there, and a name no save of ours gives,
    // are left alone.
    WriteBytes(root + "other", "keep");
    // A link at a name a killed save would use, pointing at other; it must be removed, not written
    // through.
    const QString stale = QStringLiteral(".a.jmap.%1-7.tmp").arg(lastKilled);
    ASSERT_TRUE(QFile::link(root + "other", root + stale));
    // A folder under such a name, and a name carrying no process id, are left where they are.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral(".a.jmap.%1-8.tmp").arg(lastKilled)));
    ASSERT_TRUE(QDir().mkpath(root + ".a.jmap.tmp"));
    ASSERT_TRUE(fr::writeFileAtomic(root + "a.jmap", "newer", error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(root + "other"), "keep");
    EXPECT_EQ(ReadBytes(root + "a.jmap"), "newer");
    // other keeps its bytes and the link is gone, while both folders remain.
    EXPECT_EQ(FolderEntries(root), (QStringList{QStringLiteral(".a.jmap.%1-8.tmp").arg(lastKilled), ".a.jmap.tmp",
                                                "a.jmap", "other"}));
}

// Two editors save one map at the same time, again and again: every save
// succeeds and the map is always one whole save.
TEST(Paths, TwoSavesOfOneFileAtOnceNeverTearIt)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "a.jmap", "old");
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            // Each writer saves 64 KiB of one letter, so a torn file would mix letters or be
            // short.
            const QByteArray bytes(64 * 1024, w == 0 ? 'a' : 'b');
            int failed = 0;
            // 150 saves each, running at the same time as the other writer's.
            for (int i = 0; i < 150; ++i) {
                QString error;
                if (!fr::writeFileAtomic(root + "a.jmap", bytes, error))
                    ++failed;
            }
            ::_exit(std::min(failed, 100));
        }
    }
    // Each child's failure count comes back as its exit status, capped at 100 so it fits in one; 0
    // means every save succeeded.
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed";
    }
    const QByteArray bytes = ReadBytes(root + "a.jmap");
    // Whichever writer finished last, the map is wholly its bytes, and no temporary file of either
    // is left.
    EXPECT_TRUE(bytes == QByteArray(64 * 1024, 'a') || bytes == QByteArray(64 * 1024, 'b'));
    EXPECT_EQ(FolderEntries(root), QStringList{"a.jmap"});
}

TEST(Paths, FailedAtomicWritesLeaveTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    // old is 3000 bytes and bigger 64 KiB, so a write cut short would show as a size between them.
    const QByteArray old(3000, 'o');
    const QByteArray bigger(64 * 1024, 'n');
    WriteBytes(root + "Map/a.jmap", old);
    WriteBytes(root + "plain", "x");
    WriteBytes(root + "ro.jmap", old);
    // ro.jmap gets read bits only, for the no-write-bits case.
    QFile::setPermissions(root + "ro.jmap", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    struct Case {
        const char* what;
        QString target;
        QString reason;
    } cases[] = {
        {"vanished folder", root + "gone/a.jmap", "文件夹不存在"},
        {"path through a file", root + "plain/a.jmap", "不是文件夹"},
        {"no write bits", root + "ro.jmap", "只读"},
        {"a folder", root + "Map", "文件夹"},
    };
    // Each target is refused with its cause named in the error.
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(fr::writeFileAtomic(c.target, bigger, error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
    }
    // The read-only file keeps its old bytes.
    EXPECT_EQ(ReadBytes(root + "ro.jmap"), old);

    // A failure midway: the file may not grow past 16 KiB.
    {
        // The 64 KiB write is four times the 16 KiB allowed, so it fails partway, and the error
        // names the size limit.
        FileSizeLimit limit(16 * 1024);
        QString error;
        EXPECT_FALSE(fr::writeFileAtomic(root + "Map/a.jmap", bigger, error));
        EXPECT_TRUE(error.contains("文件超出允许的大小")) << error.toStdString();
    }
    // A failure injected after the last byte.
    fr::setAtomicWriteHookForTest([](const QString&) { return false; });
    QString error;
    EXPECT_FALSE(fr::writeFileAtomic(root + "Map/a.jmap", bigger, error));
    fr::setAtomicWriteHookForTest({});
    EXPECT_EQ(ReadBytes(root + "Map/a.jmap"), old);
    EXPECT_EQ(FolderEntries(root + "Map"), QStringList{"a.jmap"});
    // The game root holds no temporary file from any of the failures either.
    EXPECT_EQ(FolderEntries(root), (QStringList{"Map", "plain", "ro.jmap"}));
}

// A file the editor names itself, with a link at its name: followed while
// it stays in the game folder; one leading out, or nowhere, is replaced; a
// linked folder leading out is refused. A name the user chose is followed
// wherever it leads.
TEST(Paths, OwnFilesStayInTheGameFolder)
{
    QTemporaryDir dir;
    const QString game = dir.path() + "/game/";
    const QString out = dir.path() + "/out/";
    QDir().mkpath(game + "Map/BMap");
    QDir().mkpath(out + "folder");
    struct Case {
        const char* what;
        QString linkTo;  // where a link at game/Map/BMap/a.jmap leads
        bool followed;   // the bytes land at linkTo, the link stays
    } cases[] = {
        {"a file inside", game + "Map/a.jmap", true},
        {"a file inside, by a relative link", "../a.jmap", true},
        {"a file outside", out + "a.jmap", false},
        {"a file outside, by a relative link", "../../../out/a.jmap", false},
        {"out through a link inside", game + "Map/hop.jmap", false},
        {"nowhere", game + "Map/none.jmap", false},
    };
    // hop.jmap is a link inside the game folder that itself leads out, for the chained case.
    QFile::link(out + "a.jmap", game + "Map/hop.jmap");
    // name sits two folders down. From it, "../a.jmap" reaches game/Map/a.jmap, and
    // "../../../out/a.jmap" climbs out of game to out/a.jmap.
    const QString name = game + "Map/BMap/a.jmap";
    for (const Case& c : cases) {
        // Both possible targets are reset for every case, so a write landing in the wrong one
        // shows.
        WriteBytes(game + "Map/a.jmap", "in");
        WriteBytes(out + "a.jmap", "out");
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(c.linkTo, name)) << c.what;
        QString error;
        ASSERT_TRUE(fr::writeOwnFile(game, name, "new", error)) << c.what << ": " << error.toStdString();
        // out/a.jmap is never written, whichever way the link leads.
        EXPECT_EQ(ReadBytes(out + "a.jmap"), "out") << c.what;
        // A followed link stays a link; any other is replaced by a plain file of its own.
        EXPECT_EQ(QFileInfo(name).isSymLink(), c.followed) << c.what;
        EXPECT_EQ(ReadBytes(name), "new") << c.what;
        EXPECT_EQ(ReadBytes(game + "Map/a.jmap"), c.followed ? "new" : "in") << c.what;
        // The same copied there.
        WriteBytes(game + "Map/a.jmap", "in");
        QFile::remove(name);
        ASSERT_TRUE(QFile::link(c.linkTo, name)) << c.what;
        WriteBytes(game + "Map/src.jmap", "copied");
        // copyToOwnFile treats the link at name by the same rules as writeOwnFile.
        ASSERT_TRUE(fr::copyToOwnFile(game, game + "Map/src.jmap", name, error)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(ReadBytes(out + "a.jmap"), "out") << c.what;
        EXPECT_EQ(ReadBytes(name), "copied") << c.what;
    }
    // The game folder reached through a link of its own is still inside.
    const QString alias = dir.path() + "/alias";
    // alias links to the whole game folder, and both the folder and the name are given through it.
    // The link at name targets the real game path, which must still count as inside.
    ASSERT_TRUE(QFile::link(game, alias));
    QFile::remove(name);
    ASSERT_TRUE(QFile::link(game + "Map/a.jmap", name));
    QString error;
    ASSERT_TRUE(fr::writeOwnFile(alias + "/", alias + "/Map/BMap/a.jmap", "via alias", error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(game + "Map/a.jmap"), "via alias");

    // A backup whose name links out to the very file backed up becomes a
    // copy of its own.
    QFile::remove(name);
    ASSERT_TRUE(QFile::link(out + "a.jmap", name));
    // The source is out/a.jmap and name links to that very file. The result is a plain file of the
    // same bytes, and the source is untouched.
    ASSERT_TRUE(fr::copyToOwnFile(game, out + "a.jmap", name, error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_EQ(ReadBytes(name), "out");
    EXPECT_EQ(ReadBytes(out + "a.jmap"), "out");

    // A folder on the way that leads out: refused, nothing written.
    ASSERT_TRUE(QFile::link(out + "folder", game + "Map/Linked"));
    // The path spells the linked folder in lower case, so it is found case-blind and still refused
    // because it leads out.
    EXPECT_FALSE(fr::writeOwnFile(game, game + "Map/linked/a.jmap", "new", error));
    EXPECT_TRUE(error.contains("游戏文件夹之外")) << error.toStdString();
    EXPECT_TRUE(FolderEntries(out + "folder").isEmpty());

    // A user's own name follows its link out.
    QFile::remove(name);
    ASSERT_TRUE(QFile::link(out + "a.jmap", name));
    // writeFileAtomic applies no game-folder rule, so a link at a name the user chose is followed
    // out.
    ASSERT_TRUE(fr::writeFileAtomic(name, "chosen", error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(out + "a.jmap"), "chosen");
    EXPECT_TRUE(QFileInfo(name).isSymLink());
}

TEST(Paths, CopyOntoItselfKeepsTheFile)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "Map/BMap/a.jmap", "map bytes");
    QString error;
    // Source and target name one file in different letter case; the copy succeeds and the file is
    // not emptied.
    EXPECT_TRUE(fr::copyFile(root + "Map/BMap/a.jmap", root + "map/bmap/A.JMAP", error));
    EXPECT_EQ(ReadBytes(root + "Map/BMap/a.jmap"), "map bytes");
    EXPECT_TRUE(fr::copyFile(root + "Map/BMap/a.jmap", root + "b.jmap", error));
    EXPECT_EQ(ReadBytes(root + "b.jmap"), "map bytes");
    // A missing source fails and creates no target.
    EXPECT_FALSE(fr::copyFile(root + "missing.jmap", root + "c.jmap", error));
    EXPECT_FALSE(QFileInfo::exists(root + "c.jmap"));
}

TEST(Paths, ProgramFolderComesFromTheStartPathWithoutFollowingLinks)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    WriteBytes(root + "real/tilesmith", "#!");
    QDir().mkpath(root + "game/editor");
    // The started program under game/editor is a link to real/tilesmith.
    QFile::link(root + "real/tilesmith", root + "game/editor/tilesmith");
    // The folder is where the started name sits, not where its link leads, and ".." is collapsed
    // without resolving links.
    EXPECT_EQ(fr::programDirFromArgv0(root + "game/editor/tilesmith"), root + "game/editor/");
    EXPECT_EQ(fr::programDirFromArgv0(root + "game/editor/../editor/tilesmith"), root + "game/editor/");
    const QString cwd = QDir::currentPath();
    // A relative start name is resolved against the current folder, which is restored afterwards
    // so later tests are unaffected.
    QDir::setCurrent(root + "game/editor");
    EXPECT_EQ(fr::programDirFromArgv0("./tilesmith"), root + "game/editor/");
    QDir::setCurrent(cwd);
}

// Started for a game folder, the editor's folder is that folder's "editor",
// whatever its letter case and however the game folder was named.
TEST(Paths, EditorFolderOfAGameFolder)
{
    QTemporaryDir dir;
    // The expected paths are built from the canonical form of the temporary folder, so a link in
    // its path cannot make the compared strings differ.
    const QString root = QDir(dir.path()).canonicalPath() + "/";
    // The folder exists as "Editor", and the result carries that spelling from disk.
    QDir().mkpath(root + "game/Editor");
    EXPECT_EQ(fr::editorDirOfGame(root + "game"), root + "game/Editor/");
    // A trailing slash on the game folder gives the same result.
    EXPECT_EQ(fr::editorDirOfGame(root + "game/"), root + "game/Editor/");
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(root);
    // Relative names, including a detour through "..", are taken from the current folder.
    EXPECT_EQ(fr::editorDirOfGame("game"), root + "game/Editor/");
    EXPECT_EQ(fr::editorDirOfGame("./game/../game"), root + "game/Editor/");
    QDir::setCurrent(cwd);
}

TEST(FieldReader, ReadsTheListFieldRules)
{
    // " 0" loses its leading blank. "名,字" keeps its comma because it is quoted, but " junk "
    // follows the closing quote, so it is damaged. "plain text  " loses its trailing blanks, and
    // #TRUE# stays plain text ended by CRLF. "x" has only blanks before a lone LF. last ends at a
    // comma, and "open has no closing quote and runs to the end of the data.
    fr::FieldReader in(QByteArray(" 0,\"名,字\" junk ,plain text  ,#TRUE#\r\n\"x\"  \nlast,\"open"));
    fr::FieldReader::Field f;
    // A quoted field with more than blanks after its closing quote, or with
    // none, held a double quote of its own: it is marked damaged.
    struct Expect {
        QByteArray text;
        bool quoted;
        fr::FieldReader::End end;
        bool damaged;
    } expected[] = {
        {"0", false, fr::FieldReader::End::Comma, false},
        {"名,字", true, fr::FieldReader::End::Comma, true},
        {"plain text", false, fr::FieldReader::End::Comma, false},
        {"#TRUE#", false, fr::FieldReader::End::LineEnd, false},
        {"x", true, fr::FieldReader::End::LineEnd, false},
        {"last", false, fr::FieldReader::End::Comma, false},
        {"open", true, fr::FieldReader::End::EndOfData, true},
    };
    for (const Expect& e : expected) {
        ASSERT_TRUE(in.read(f));
        EXPECT_EQ(f.text, e.text);
        EXPECT_EQ(f.quoted, e.quoted) << e.text.constData();
        EXPECT_EQ(f.end, e.end) << e.text.constData();
        EXPECT_EQ(f.damaged, e.damaged) << e.text.constData();
    }
    // Once every field is read, read returns false.
    EXPECT_FALSE(in.read(f));
    fr::FieldReader blank(QByteArray("\r\n  \r\n\nEOF"));
    EXPECT_TRUE(blank.skipBlankLines());
    EXPECT_EQ(blank.line(), 4);
    // The writer leaves numbers bare, quotes strings, writes booleans between hashes, separates
    // fields by commas and ends the line with CRLF.
    fr::FieldWriter w;
    w.number(3);
    w.string("a b");
    w.boolean(false);
    w.endLine();
    EXPECT_EQ(w.bytes(), "3,\"a b\",#FALSE#\r\n");
}

namespace {

// Builds a bottom-up 16-bit BMP in memory. It has a 14-byte file header, a 40-byte info header,
// three 4-byte masks when bitfields565 is set, then the rows.
QByteArray Bmp16(int w, int h, const std::vector<uint16_t>& pixels, bool bitfields565)
{
    // Rows are padded to a multiple of 4 bytes. For w = 3, 48 bits round up to 2 words, a stride
    // of 8 bytes with 2 of padding.
    const int stride = ((w * 16 + 31) / 32) * 4;
    const int headerSize = 14 + 40 + (bitfields565 ? 12 : 0);
    QByteArray b(headerSize + stride * h, '\0');
    // BMP fields are little-endian, so put32 and put16 write the lowest byte first.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](int at, uint16_t v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char(v >> 8);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    // Offset 10 holds where the pixels start, right after the headers and masks.
    put32(10, uint32_t(headerSize));
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height marks the rows as stored bottom-up.
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, 16);
    // Compression 3 uses the 5-6-5 masks. 0 means, for 16 bits, 5-5-5 with the top bit unused.
    put32(30, bitfields565 ? 3 : 0);
    if (bitfields565) {
        put32(54, 0xF800);
        put32(58, 0x07E0);
        put32(62, 0x001F);
    }
    // Row y is stored at row h - 1 - y, matching the bottom-up order.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put16(headerSize + (h - 1 - y) * stride + 2 * x, pixels[size_t(y * w + x)]);
    return b;
}

} // namespace

TEST(Pictures, SixteenBitBluesWidenToPureBlue)
{
    QTemporaryDir dir;
    struct Case {
        bool bitfields;
        uint16_t blue, white, red;
    } cases[] = {{true, 0x001F, 0xFFFF, 0xF800}, {false, 0x001F, 0x7FFF, 0x7C00}};
    for (const Case& c : cases) {
        const QString path = dir.path() + (c.bitfields ? "/565.bmp" : "/555.bmp");
        // Row 0 is blue, white, red and row 1 is red, blue, white, so (0, 0) and (1, 1) are blue.
        WriteBytes(path, Bmp16(3, 2, {c.blue, c.white, c.red, c.red, c.blue, c.white}, c.bitfields));
        QImage img;
        QString error;
        ASSERT_TRUE(fr::loadPicture(path, img, error)) << error.toStdString();
        ASSERT_EQ(img.size(), QSize(3, 2));
        // Five-bit full blue must widen to exactly keyColour, or the transparent blit would no
        // longer skip it.
        EXPECT_EQ(img.pixel(0, 0), fr::keyColour) << c.bitfields;
        EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(2, 0), qRgb(255, 0, 0));
        EXPECT_EQ(img.pixel(1, 1), fr::keyColour);
    }
}

TEST(Pictures, BadFilesAreRefusedWithTheirPath)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    QByteArray cut = Bmp16(4, 4, std::vector<uint16_t>(16, 0x001F), true);
    // Chopping 10 bytes leaves the pixel data short of what the header promises.
    cut.chop(10);
    WriteBytes(root + "cut.bmp", cut);
    WriteBytes(root + "text.bmp", "not a picture");
    for (const QString& name : {QStringLiteral("cut.bmp"), QStringLiteral("text.bmp"), QStringLiteral("none.bmp")}) {
        QImage img;
        QString error;
        EXPECT_FALSE(fr::loadPicture(root + name, img, error)) << name.toStdString();
        // Each refusal's error names the file, whether it is cut, not a picture, or missing.
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }
}

TEST(Blit, ClippingMovesTheDestinationWithTheSource)
{
    fr::PicImage src;
    src.setPicture(MakeSheet(0, 64, 64, 32, 32));
    src.autoSize();
    fr::PicImage dst;
    dst.resize(64, 64);
    dst.cls();
    // A block hanging off the source's top-left: only its inside part lands,
    // at the place it would have had.
    EXPECT_TRUE(fr::bitBlt(dst, 10, 10, 32, 32, src, -8, -4));
    EXPECT_EQ(dst.pixel(18, 14), SheetColour(0, 0, true));
    EXPECT_EQ(dst.pixel(17, 14), fr::keyColour);
    EXPECT_EQ(dst.pixel(18, 13), fr::keyColour);
    EXPECT_EQ(dst.pixel(41, 41), SheetColour(0, 0, false));
    EXPECT_EQ(dst.pixel(42, 42), fr::keyColour);
    // Off the destination's right edge: clipped, no crash.
    EXPECT_TRUE(fr::bitBlt(dst, 48, 0, 32, 32, src, 32, 0));
    EXPECT_EQ(dst.pixel(48, 0), SheetColour(0, 1, true));
    // Wholly outside the source: nothing painted, and it says so.
    const QImage before = dst.snapshot();
    // Blocks lying wholly outside the source return false and paint nothing.
    EXPECT_FALSE(fr::bitBlt(dst, 0, 0, 32, 32, src, 0, 64));
    EXPECT_FALSE(fr::bitBlt(dst, 0, 0, 32, 32, src, 0, -96));
    EXPECT_EQ(dst.snapshot(), before);
}

TEST(Blit, TransparentCopySkipsPureBlueOnly)
{
    QImage marker(2, 1, QImage::Format_RGB32);
    marker.setPixel(0, 0, fr::keyColour);
    // One step short of pure blue, so it must be copied.
    marker.setPixel(1, 0, qRgb(0, 0, 254));
    fr::PicImage src;
    src.setPicture(marker);
    src.autoSize();
    fr::PicImage dst(qRgb(9, 9, 9));
    dst.resize(2, 1);
    dst.cls();
    // Pixels of exactly keyColour are skipped and leave the destination's colour.
    fr::transparentBlt(dst, 0, 0, 2, 1, src, 0, 0);
    EXPECT_EQ(dst.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(dst.pixel(1, 0), qRgb(0, 0, 254));
    // A cleared layer holds no pixels and lays nothing.
    fr::PicImage empty;
    // A cleared 4000 by 4000 layer reports isBlank.
    empty.resize(4000, 4000);
    empty.cls();
    EXPECT_TRUE(empty.isBlank());
    fr::transparentBlt(dst, 0, 0, 2, 1, empty, 0, 0);
    EXPECT_EQ(dst.pixel(0, 0), qRgb(9, 9, 9));
    // Reading from the blank layer must not fill it in.
    EXPECT_TRUE(empty.isBlank());
}

TEST(Pictures, ResizeKeepsTheDrawingAndClsRedrawsThePicture)
{
    // The constructor colour is the background that resize and cls fill with.
    fr::PicImage p(qRgb(1, 2, 3));
    p.resize(4, 4);
    p.image().setPixel(1, 1, qRgb(200, 0, 0));
    // Growing or shrinking keeps the pixels drawn so far, and new area gets the background.
    p.resize(8, 2);
    EXPECT_EQ(p.pixel(1, 1), qRgb(200, 0, 0));
    EXPECT_EQ(p.pixel(6, 1), qRgb(1, 2, 3));
    p.resize(8, 8);
    EXPECT_EQ(p.pixel(1, 3), qRgb(1, 2, 3));
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(qRgb(50, 60, 70));
    p.setPicture(pic);
    p.image().setPixel(5, 5, qRgb(0, 255, 0));
    // cls fills with the background and draws the set picture again at its own 2x2 size, wiping
    // later drawing.
    p.cls();
    EXPECT_EQ(p.pixel(0, 0), qRgb(50, 60, 70));
    EXPECT_EQ(p.pixel(5, 5), qRgb(1, 2, 3));
    EXPECT_EQ(p.picture().size(), QSize(2, 2));
    // bgr reads the number in blue-green-red order: 0xFF0000 is full blue, which is keyColour, and
    // 0x400000 is blue 64.
    EXPECT_EQ(fr::bgr(0xFF0000), fr::keyColour);
    EXPECT_EQ(fr::bgr(0x400000), qRgb(0, 0, 64));
}

TEST(Keys, CodesAsTheHandlersExpectThem)
{
    // code is the key number the handlers compare. shift adds 1 for Shift, 2 for Control and 4 for
    // Alt, so Control with Shift gives 3.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int code;
        int shift;
    } cases[] = {
        {Qt::Key_A, Qt::ControlModifier, 65, 2},
        {Qt::Key_A, Qt::ShiftModifier, 65, 1},
        {Qt::Key_3, Qt::NoModifier, 51, 0},
        {Qt::Key_NumberSign, Qt::ShiftModifier, 51, 1}, // Shift+3 acts like 3
        {Qt::Key_ParenRight, Qt::ShiftModifier, 48, 1},
        {Qt::Key_3, Qt::KeypadModifier, 99, 0},
        {Qt::Key_F1, Qt::NoModifier, 112, 0},
        {Qt::Key_F10, Qt::AltModifier, 121, 4},
        {Qt::Key_Escape, Qt::NoModifier, 27, 0},
        {Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, 32, 3},
        {Qt::Key_Delete, Qt::NoModifier, 46, 0},
        {Qt::Key_Question, Qt::NoModifier, 0, 0},
    };
    // Letters give their upper-case ASCII code and digits their ASCII digit. The keypad 3 gives
    // 99, and F1 to F10 run from 112 to 121. A shifted symbol on a digit key maps back to that
    // digit, and a key with no code gives 0. The keypad flag is masked off before shiftState.
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(fr::keyCode(&e), c.code) << c.key;
        EXPECT_EQ(fr::shiftState(e.modifiers() & ~Qt::KeypadModifier), c.shift) << c.key;
    }
}

TEST(Dialogs, FilterBecomesQtFilter)
{
    // Each description and pattern pair becomes "description (pattern)", pairs are joined by ";;",
    // and *.* becomes *.
    EXPECT_EQ(fr::filterToQt(QStringLiteral("地图文件|*.jmap|所有文件|*.*")),
              QStringLiteral("地图文件 (*.jmap);;所有文件 (*)"));
}

TEST(Timer, EnablingARunningTimerDoesNotRestartIt)
{
    fr::Timer t;
    int fired = 0;
    // The handler turns the timer off, so exactly one tick is counted.
    t.onTimer = [&] {
        ++fired;
        t.setEnabled(false);
    };
    t.setInterval(300);
    QElapsedTimer clock;
    clock.start();
    t.setEnabled(true);
    // Re-enabling every 50 ms must not push the first tick back.
    while (fired == 0 && clock.elapsed() < 2000) {
        QTest::qWait(50);
        // If each call restarted the countdown, 300 ms would never pass between 50 ms calls, and
        // the loop would end at 2000 ms with no tick.
        t.setEnabled(true);
        if (fired)
            break;
    }
    EXPECT_EQ(fired, 1);
    // The tick came within 1000 ms of the start.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(ErrorBoundary, ShowsTheErrorAndRepeatsOncePerCommand)
{
    ScriptedDialogs dialogs;
    // toInt16 throws on 1e6; guarded catches it and shows one message about the overflow.
    fr::guarded([] { fr::toInt16(1e6); });
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("溢出")));
    // Running out of memory is caught too and shown as a message of its own.
    fr::guarded([] { throw std::bad_alloc(); });
    EXPECT_TRUE(dialogs.messages.last().contains(QStringLiteral("内存不足")));
    dialogs.messages.clear();
    // 200 identical messages in one guarded command are shown once, and the different one after
    // them once, giving 2.
    fr::guarded([] {
        for (int i = 0; i < 200; ++i)
            fr::msgBox(QStringLiteral("GetAttribValue没找到变量lx"));
        fr::msgBox(QStringLiteral("另一条"));
    });
    EXPECT_EQ(dialogs.messages.size(), 2);
    // A new guarded command may show again a text shown in the previous one.
    fr::guarded([] { fr::msgBox(QStringLiteral("另一条")); });
    EXPECT_EQ(dialogs.messages.size(), 3);
}

namespace {

// Counts each form hook as the FormWindow base calls it, so the test can check when they fire.
class CountingForm : public fr::FormWindow<QWidget> {
public:
    void formActivate() override { ++activations; }
    void formLostFocus() override { ++lostFocus; }
    void formResize() override { ++resizes; }
    int activations = 0;
    int lostFocus = 0;
    int resizes = 0;
};

} // namespace

// qWaitForWindowActive waits until each window is really active before the counts are read.
TEST(Forms, ActivateFiresOnShowAndOnSwitchingBetweenForms)
{
    CountingForm a, b;
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    EXPECT_EQ(a.activations, 1);
    b.show();
    b.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    EXPECT_EQ(b.activations, 1);
    // Switching to b makes a lose focus at least once; the count is only bounded below.
    EXPECT_GE(a.lostFocus, 1);
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    EXPECT_EQ(a.activations, 2);
    // Showing it again while it is the active form does not count twice.
    a.hideAndShow();
    // The wait lets any queued activation arrive before counting.
    QTest::qWait(20);
    EXPECT_EQ(a.activations, 2);
    // A minimized form is not laid out.
    const int resizes = a.resizes;
    // Once minimized, a resize must not reach formResize.
    a.setWindowState(Qt::WindowMinimized);
    a.resize(300, 300);
    EXPECT_EQ(a.resizes, resizes);
}
