// Saving, clearing and new maps: the bytes written, refusals, failures that
// must leave the old file whole, and the close question after a save.
#include "editor_fixture.h"

#include "shell/recent_map.h"
#include "shell/size_form.h"

#include "ui_support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tstest;
using namespace tilesmith;

namespace {

// A 20×15 map with tiles on every layer, an obstacle, a GBK event and a
// cell drawn away from its own place.
MapDocument SampleMap()
{
    // The map is 20 by 15, so each layer holds 300 cells, which the loop below fills for layer 0.
    MapDocument d = EmptyMap(20, 15, 2, 64, -1);
    for (int i = 0; i < 300; ++i) {
        TileRec& g = d.layers[0][i];
        g.sheet = 0;
        // Source column cycles through 8 tiles of 32 pixels; cell 9 gets srcX 32 and cell 16 gets
        // 0 again.
        g.srcX = (i % 8) * 32;
        // Cell i sits at column i % 20, row i / 20, in 32-pixel steps; cell 21 lands at (32, 32).
        g.mapX = (i % 20) * 32;
        g.mapY = (i / 20) * 32;
    }
    // Cell 21 is column 1, row 1 of the ground layer.
    d.layers[0][21].obstacle = 1;
    d.layers[0][22].event = G("宝箱");
    // Layers 1 to 6 each get one tile at index 40 + l, so every layer has non-empty content to
    // round-trip.
    for (int l = 1; l < 7; ++l)
        d.layers[l][40 + l] = TileRec{32, 64, int16_t(l % 3), int16_t(32 * l), 64, "N", 0};
    d.layers[2][10] = TileRec{0, 0, 2, 400, 100, "N", 0};
    return d;
}

// Splits bytes on LF but keeps any CR at each line's end, so callers can count CR LF endings
// themselves.
QList<QByteArray> Lines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // A file ending in LF leaves one empty last piece; dropping it makes "a\r\nb\r\n" give 2
    // lines, not 3.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Distinct lines, without their CR.
QSet<QByteArray> Distinct(const QList<QByteArray>& lines)
{
    QSet<QByteArray> out;
    for (QByteArray l : lines)
        out.insert(l.endsWith('\r') ? l.chopped(1) : l);
    return out;
}

class SaveMap : public EditorTest {
protected:
    // Queues the path as the scripted dialog's answer before the menu handler asks for it, and
    // returns it so callers can read the written file.
    QString saveAs(const QString& path)
    {
        dialogs.files = {path};
        main().Menu_SaveAsAnotherMap_Click();
        return path;
    }
    // Command1 is the size form's build button; a form still loaded after it means creation
    // failed, and the messages shown are joined with '|' into the failure text.
    void createNewMap()
    {
        main().Menu_NewMap_Click();
        ASSERT_TRUE(main().SizeForm.loaded());
        QTest::mouseClick(main().SizeForm.get().Command1, Qt::LeftButton);
        ASSERT_FALSE(main().SizeForm.loaded()) << dialogs.messages.join("|").toStdString();
    }
};

} // namespace

TEST(DemoFolder, EveryDemoMapSavesByteForByte)
{
    const QString demo = QStringLiteral(TEV_DEMO_DIR) + "/";
    // The app folder must point at the demo's editor folder before the session starts up.
    fr::setAppDir(demo + "editor/");
    ScriptedDialogs dialogs;
    EndProgramProbe ends;
    Session session;
    session.boot.Timer1.setEnabled(false);
    StartUp::run(session.boot, *session.data, session.procs, session.main);
    Main& main = session.main.get();
    // The copies go to a temporary folder that is removed when it goes out of scope, so the demo
    // files are only read.
    QTemporaryDir out;
    int maps = 0;
    // Only *.jmap files directly in the Map folder are taken; subfolders are not walked.
    QDirIterator it(demo + "Map", {"*.jmap"}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        ++maps;
        const QByteArray original = ReadBytes(path);
        // ASSERT ends the whole test at the first demo map that fails to open, since the save
        // checks after it would be meaningless.
        ASSERT_TRUE(main.OpenMapFile(path));
        const QString copy = out.path() + "/" + QFileInfo(path).fileName();
        dialogs.files = {copy};
        main.Menu_SaveAsAnotherMap_Click();
        EXPECT_EQ(ReadBytes(copy), original);
        // -1 is the saved mark; the edited state elsewhere in these tests is 0.
        EXPECT_EQ(main.MapSaved, -1);
        // Open the copy and save it under its own name.
        ASSERT_TRUE(main.OpenMapFile(copy));
        // Save writes back to the path just opened, which is now the copy, so the original demo
        // file is never written.
        main.Menu_SaveMap_Click();
        EXPECT_EQ(ReadBytes(copy), original);
        EXPECT_EQ(main.MapSaved, -1);
        EXPECT_EQ(main.TF_maininfo->text(), QStringLiteral("保存成功! "));
    }
    // Guards against an empty or missing Map folder passing with no map checked.
    EXPECT_GE(maps, 1);
    // Any message other than the Save As confirmation, such as a warning, fails here.
    for (const QString& m : dialogs.messages)
        EXPECT_TRUE(m.startsWith(QStringLiteral("已存为"))) << m.toStdString();
}

TEST_F(SaveMap, SaveAsThenSaveWriteTheSameBytesAndReportOnlyAfterwards)
{
    start();
    const QString path = writeMap("a.jmap", SampleMap());
    openMap(path);
    // Recorded so the end of the first part can show Save As leaves the recent-map file untouched.
    const QByteArray recent = ReadBytes(game.path("editor/RecentMap.txt"));
    main().Dialog1.fileName = "/somewhere/last.jmap";
    const QString out = saveAs(game.path("Map/out.jmap"));
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    const fr::CommonDialogState& asked = dialogs.fileDialogs[0];
    EXPECT_EQ(asked.initDir, game.path("Map/")); // the remembered folder is gone
    EXPECT_EQ(asked.title, QStringLiteral("另存地图"));
    EXPECT_EQ(asked.filter, QStringLiteral("地图文件|*.jmap|所有文件|*.*"));
    EXPECT_EQ(asked.fileName, "/somewhere/last.jmap"); // the name field keeps the last name
    EXPECT_EQ(ReadBytes(out), ReadBytes(path));
    EXPECT_EQ(M().MapPath, out);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("已存为") + out});
    EXPECT_EQ(main().TF_maininfo->text(), QStringLiteral("另存成功! "));
    EXPECT_EQ(main().MapSaved, -1);
    EXPECT_EQ(ReadBytes(game.path("editor/RecentMap.txt")), recent);

    // Ctrl+S now writes there without asking.
    main().markEdited();
    // Removing the file first proves Ctrl+S really rewrote it rather than leaving the old copy.
    QFile::remove(out);
    press(Qt::Key_S, Qt::ControlModifier);
    // Still one dialog: Save on a map with a path asks nothing.
    EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(ReadBytes(out), ReadBytes(path));
    EXPECT_EQ(main().MapSaved, -1);
    EXPECT_EQ(main().TF_maininfo->text(), QStringLiteral("保存成功! "));

    // A cancelled dialog changes nothing; a name without ".jmap" is kept.
    main().markEdited();
    // An empty answer stands for a cancelled dialog.
    dialogs.files = {""};
    main().Menu_SaveAsAnotherMap_Click();
    EXPECT_EQ(M().MapPath, out);
    // Stays 0 from markEdited, since the cancelled Save As wrote nothing.
    EXPECT_EQ(main().MapSaved, 0);
    // The scripted dialog returns the name exactly as given, so the editor itself adds no suffix.
    saveAs(game.path("Map/plain"));
    EXPECT_EQ(ReadBytes(game.path("Map/plain")), ReadBytes(path));
}

// "另存地图" starts where maps belong: in the game's map folder while the
// dialog remembers no name, otherwise beside the name it remembers.
TEST_F(SaveMap, SaveAsStartsInTheGameMapFolder)
{
    start();
    createNewMap();
    // Cancelling first records only the dialog's starting state for a map that has no file yet.
    dialogs.files = {""};
    main().Menu_SaveAsAnotherMap_Click();
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].initDir, game.path("Map/"));
    EXPECT_TRUE(dialogs.fileDialogs[0].fileName.isEmpty());
    // Saving into the Script folder makes that name the one the dialog remembers for the next
    // opening.
    saveAs(game.path("Script/x.jmap"));
    dialogs.files = {""};
    main().Menu_SaveAsAnotherMap_Click();
    EXPECT_EQ(dialogs.fileDialogs.back().initDir, game.path("Script/"));
    EXPECT_EQ(dialogs.fileDialogs.back().fileName, game.path("Script/x.jmap"));
}

// The save dialog itself, as a hand uses it: the name typed into its name
// box and Enter, under the filter it opens with ("地图文件 (*.jmap)") or with
// "所有文件" chosen in its type box. A name without a suffix gets ".jmap"
// under the map filter only; a suffix typed is kept.
TEST_F(SaveMap, SaveAsGivesATypedNameWithoutSuffixTheMapSuffix)
{
    start();
    openMap(writeMap("a.jmap", SampleMap()));
    const QByteArray bytes = ReadBytes(game.path("Map/a.jmap"));
    main().show();
    // A real QFileDialog is shown here and driven through its own widgets instead of the scripted
    // answers.
    dialogs.realFileDialogs = true;
    struct Case {
        const char* typed;
        bool allFiles;
        const char* written;
    } cases[] = {
        {"newsmall", false, "newsmall.jmap"},
        {"other.map", false, "other.map"},
        {"again.jmap", false, "again.jmap"},
        {"plain", true, "plain"},
        {"kept.txt", true, "kept.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The handler is registered before the menu is triggered, because the dialog opens inside
        // that trigger.
        WhenShown<QFileDialog>([&](QFileDialog* d) {
            if (c.allFiles) {
                // "fileTypeCombo" and "fileNameEdit" are the object names of the widgets inside
                // Qt's own non-native file dialog.
                auto* types = d->findChild<QComboBox*>("fileTypeCombo");
                ASSERT_TRUE(types);
                ClickAt(types, types->rect().center());
                // A release as soon as the list opens is taken for the end
                // of the click that opened it; a hand is slower.
                QTest::qWait(QApplication::doubleClickInterval() + 100);
                QAbstractItemView* list = types->view();
                // Row 1 is the second filter in the list, "所有文件".
                ClickAt(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
                ASSERT_EQ(types->currentIndex(), 1);
            }
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            ClickAt(name, name->rect().center());
            QWidget* box = QApplication::focusWidget();
            ASSERT_EQ(box, name);
            // Ctrl+A selects whatever the box already holds, so the typed name replaces it instead
            // of being appended.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromUtf8(c.typed));
            QTest::keyClick(box, Qt::Key_Return);
        });
        main().MenuItem("Menu_SaveAsAnotherMap")->trigger();
        const QString written = game.path("Map/") + QString::fromUtf8(c.written);
        EXPECT_EQ(M().MapPath, written);
        EXPECT_EQ(ReadBytes(written), bytes);
        EXPECT_TRUE(dialogs.saw(QStringLiteral("已存为") + written));
    }
    // Each typed name produced only one file: "newsmall" was written only with the suffix, and
    // "plain" under all files only without it.
    EXPECT_FALSE(QFileInfo::exists(game.path("Map/newsmall")));
    EXPECT_FALSE(QFileInfo::exists(game.path("Map/plain.jmap")));
}

TEST_F(SaveMap, NewMapWritesEveryRecordEmpty)
{
    start();
    createNewMap();
    const QString out = saveAs(game.path("Map/new.jmap"));
    const QList<QByteArray> lines = Lines(ReadBytes(out));
    // 2101 lines: one header, 300 seven-field records, then 1800 (6 × 300) five-field records.
    ASSERT_EQ(lines.size(), 2101);
    int crs = 0;
    for (const QByteArray& l : lines)
        crs += l.endsWith('\r');
    // Every line, including the last, ends in CR LF.
    EXPECT_EQ(crs, 2101);
    EXPECT_EQ(lines[0], "20,15,0,-1,-1\r");
    // A one-element set means all 300 records are identical empty records.
    EXPECT_EQ(Distinct(lines.mid(1, 300)), QSet<QByteArray>{"0,0,0,0,0,-1,N"});
    EXPECT_EQ(Distinct(lines.mid(301)), QSet<QByteArray>{"0,0,0,0,-1"});
}

TEST_F(SaveMap, ClearedMapKeepsItsSizePathAndDirection)
{
    start();
    const QString path = writeMap("a.jmap", SampleMap());
    game.write("Script/a_npc.jsr", PlacementBytes("AddNpc(", {NpcEntry(0, 0, 32, 32)}));
    openMap(path);
    ASSERT_EQ(M().NpcCount, 1);
    // Marked saved first, so the 0 after the clear shows that clearing counts as an edit.
    main().MapSaved = -1;
    // Each of these is set away from its default so the checks after the clear show it was reset.
    M().LargeMode = true;
    M().EraserMode = -1;
    M().BrushWidth = 96;
    M().StepX = 96;
    // What the clear leaves alone: the eraser and obstacle tools' own state,
    // the edit layer, the fine step.
    main().EraserOn = 1;
    main().ObstacleOn = 1;
    M().EditLay = 5;
    M().SpinnerMode = 1;
    press(Qt::Key_Delete); // no question
    EXPECT_EQ(main().EraserOn, 1);
    EXPECT_EQ(main().ObstacleOn, 1);
    EXPECT_EQ(M().EditLay, 5);
    EXPECT_EQ(M().SpinnerMode, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(M().MapPath, path);
    EXPECT_EQ(M().NpcCount, 1);
    EXPECT_EQ(main().MapSaved, 0);
    EXPECT_FALSE(M().LargeMode);
    EXPECT_EQ(M().EraserMode, 0);
    EXPECT_EQ(M().BrushWidth, 32);
    EXPECT_EQ(M().StepX, 32);
    EXPECT_EQ(main().MainPic->size(), QSize(32, 32));
    // The canvas pixel far from the origin is the key colour, showing nothing is drawn any more.
    EXPECT_EQ(main().Picture1->pic().pixel(100, 100), fr::keyColour);
    EXPECT_EQ(main().Ground_Lay.pixel(5, 5), fr::keyColour);
    // Save goes to the kept path without a dialog and overwrites the sample map.
    main().Menu_SaveMap_Click();
    const QList<QByteArray> lines = Lines(ReadBytes(path));
    ASSERT_EQ(lines.size(), 2101);
    // The header's third field stays 2, where a newly created map writes 0, while every record is
    // empty.
    EXPECT_EQ(lines[0], "20,15,2,-1,-1\r");
    EXPECT_EQ(Distinct(lines.mid(1, 300)), QSet<QByteArray>{"0,0,0,0,0,-1,N"});
    EXPECT_EQ(Distinct(lines.mid(301)), QSet<QByteArray>{"0,0,0,0,-1"});
}

// "新建地图" only asks for the size: "取消" leaves the open map, its path,
// its saved mark, its placements and the screen exactly as they were, saved
// or not; "建立" then clears them for the new map.
TEST_F(SaveMap, CancelledNewMapLeavesTheMapAsItWas)
{
    start();
    const QString path = writeMap("a.jmap", SampleMap());
    game.write("Script/a_npc.jsr", PlacementBytes("AddNpc(", {NpcEntry(0, 0, 32, 32)}));
    openMap(path);
    const QByteArray before = ReadBytes(path);
    // Set to the map's path so the check after cancelling shows the dialog's remembered name is
    // not cleared.
    main().Dialog1.fileName = path;
    M().BrushWidth = 64;
    const QImage screen = main().Picture1->pic().snapshot();
    // Both the edited (0) and saved (-1) states are run, since cancelling must keep either one.
    for (int16_t saved : {int16_t(0), int16_t(-1)}) {
        SCOPED_TRACE(saved);
        main().MapSaved = saved;
        // Copies of the ground and top layers taken before the size form opens, to compare after
        // Cancel.
        const std::vector<TileRec> ground = M().LayData(1), sky = M().LayData(7);
        main().Menu_NewMap_Click();
        // Main is hidden while the size form is up and shown again by Cancel.
        EXPECT_FALSE(main().isVisible());
        EXPECT_EQ(M().MapPath, path);
        // Command2 is the size form's cancel button.
        QTest::mouseClick(main().SizeForm.get().Command2, Qt::LeftButton);
        EXPECT_TRUE(main().isVisible());
        EXPECT_EQ(M().MapPath, path);
        EXPECT_EQ(main().MapSaved, saved);
        EXPECT_EQ(M().NpcCount, 1);
        EXPECT_EQ(M().TileCount, 300);
        EXPECT_EQ(M().RoleX, 64);
        EXPECT_EQ(M().BrushWidth, 64);
        EXPECT_EQ(M().LayData(1), ground);
        EXPECT_EQ(M().LayData(7), sky);
        EXPECT_EQ(main().Picture1->pic().snapshot(), screen);
        EXPECT_EQ(main().TF_mapdir->text(), "a");
        EXPECT_EQ(main().TF_mapsize->text(), QStringLiteral("20 × 15"));
        EXPECT_EQ(main().Dialog1.fileName, path);
    }
    // Ctrl+S still writes the open map's own file, without a dialog.
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.fileDialogs.empty());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(main().MapSaved, -1);
    // "建立" clears: the new map has no file, no placements, no role.
    main().Menu_NewMap_Click();
    QTest::mouseClick(main().SizeForm.get().Command1, Qt::LeftButton);
    EXPECT_TRUE(M().MapPath.isEmpty());
    EXPECT_TRUE(main().Dialog1.fileName.isEmpty());
    EXPECT_EQ(main().MapSaved, 0);
    EXPECT_EQ(M().NpcCount, 0);
    EXPECT_EQ(M().RoleX, -1);
    EXPECT_EQ(M().BrushWidth, 32);
    // Building the new map never touches the old file on disk.
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(SaveMap, NothingToSaveWithoutAMap)
{
    start();
    press(Qt::Key_S, Qt::ControlModifier);
    // The menu action is triggered directly, with no map loaded, so both routes are checked.
    main().MenuItem("Menu_SaveAsAnotherMap")->trigger();
    EXPECT_TRUE(dialogs.fileDialogs.empty());
    EXPECT_EQ(dialogs.count(QStringLiteral("没有可保存的内容")), 2);
    // The Map folder still holds only its backup folder, and no map file appeared in the editor
    // folder either.
    EXPECT_EQ(FolderEntries(game.path("Map")), QStringList{"BMap"});
    EXPECT_EQ(FolderEntries(game.editorDir()).filter(".jmap").size(), 0);
    EXPECT_NE(main().TF_maininfo->text(), QStringLiteral("保存成功! "));
}

TEST_F(SaveMap, FailedSavesLeaveTheOldFileWholeAndSaySo)
{
    start();
    struct Case {
        const char* what;
        std::function<QString()> arrange; // returns the Save As target, or "" for Ctrl+S
        const char* reason;
    };
    const QString path = game.path("Map/a.jmap");
    QByteArray before;
    // Held outside the cases so the limit outlives the case's setup and lasts through the save,
    // until it is reset afterwards.
    std::unique_ptr<FileSizeLimit> limit;
    const Case cases[] = {
        {"read-only target",
         [&] {
             // Removes every write permission; it is restored at the end of each pass so the next
             // case can rewrite the map.
             QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
             return QString();
         },
         "只读"},
        {"disk full midway",
         [&] {
             limit = std::make_unique<FileSizeLimit>(4096);
             return QString();
         },
         "文件超出允许的大小"},
        {"path through a file", [&] { return path + "/b.jmap"; }, "不是文件夹"},
        {"vanished folder", [&] { return game.path("Gone/b.jmap"); }, "文件夹不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites and reopens the sample map so a failed save cannot leave state for
        // the next case.
        writeMap("a.jmap", SampleMap());
        openMap(path);
        before = ReadBytes(path);
        main().markEdited();
        // A status of "x" that survives shows a failed save does not report success.
        main().SetStatus(QStringLiteral("x"));
        dialogs.messages.clear();
        const QString target = c.arrange();
        if (target.isEmpty())
            press(Qt::Key_S, Qt::ControlModifier);
        else
            saveAs(target);
        limit.reset();
        EXPECT_EQ(main().MapSaved, 0);
        EXPECT_EQ(main().TF_maininfo->text(), QStringLiteral("x"));
        EXPECT_EQ(M().MapPath, path);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("地图没有保存"))) << dialogs.messages[0].toStdString();
        EXPECT_TRUE(dialogs.messages[0].contains(QString::fromUtf8(c.reason))) << dialogs.messages[0].toStdString();
        EXPECT_EQ(ReadBytes(path), before);
        // The folder holds exactly what it held before, so a failed write leaves no partial or
        // temporary file behind.
        EXPECT_EQ(FolderEntries(game.path("Map")), (QStringList{"BMap", "a.jmap"}));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // The map folder itself vanishes while the map is open.
    openMap(path);
    // The folder is removed after opening, so the editor still holds a path whose folder is gone.
    QDir(game.path("Map")).removeRecursively();
    dialogs.messages.clear();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(main().MapSaved, 0);
    EXPECT_TRUE(dialogs.saw(QStringLiteral("文件夹不存在")));
    // The failed save did not recreate the folder.
    EXPECT_FALSE(QFileInfo::exists(game.path("Map")));
}

TEST_F(SaveMap, EventNameTheGameCannotReadBackIsRefused)
{
    start();
    const QString path = writeMap("a.jmap", SampleMap());
    openMap(path);
    const QByteArray before = ReadBytes(path);
    // Each name holds a comma or a line break, the characters that separate fields and records in
    // the map file.
    for (const QByteArray& bad : {QByteArray("a,b"), QByteArray("a\r\nb"), QByteArray("x\n")}) {
        M().GroundLayData[45].event = bad;
        dialogs.messages.clear();
        main().Menu_SaveMap_Click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        // Cell 45 of a 20-wide map is 2 × 20 + 5, so column 5, row 2, both counted from 0.
        EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("第 45 格（第 5 列第 2 行）"))) << dialogs.messages[0].toStdString();
        EXPECT_EQ(ReadBytes(path), before);
        // Any state but -1 passes: the refused save must not mark the map saved.
        EXPECT_NE(main().MapSaved, -1);
    }
}

TEST_F(SaveMap, CloseQuestionFollowsSavesAndEdits)
{
    start();
    main().show();
    // A fresh editor asks; No keeps it running.
    dialogs.yesNo = {fr::vbNo};
    // close() returns false when the question is answered No, so the window stays.
    EXPECT_FALSE(main().close());
    EXPECT_EQ(dialogs.count(QStringLiteral("地图没有保存过，确定退出吗？")), 1);
    EXPECT_TRUE(ends.codes.empty());

    openMap(writeMap("a.jmap", SampleMap()));
    main().Menu_SaveMap_Click();
    ASSERT_EQ(main().MapSaved, -1);
    EXPECT_TRUE(main().close());
    EXPECT_EQ(dialogs.count(QStringLiteral("确定退出")), 1);
    ASSERT_FALSE(ends.codes.empty());
    // A Yes ends the program with exit code 0.
    EXPECT_EQ(ends.codes.front(), 0);

    // An edit, and a tool switch through the canvas, ask again.
    ends.codes.clear();
    main().show();
    // Two different edits: a direct edit mark, and the Q key reaching the canvas to switch tool.
    for (auto edit : {std::function<void()>([&] { main().markEdited(); }), std::function<void()>([&] { press(Qt::Key_Q); })}) {
        main().Menu_SaveMap_Click();
        edit();
        // The queue was used by the previous question, so each pass supplies a fresh No.
        dialogs.yesNo = {fr::vbNo};
        EXPECT_FALSE(main().close());
    }
    EXPECT_EQ(dialogs.count(QStringLiteral("确定退出")), 3);
    // "退出" asks the same question; Yes ends.
    dialogs.yesNo = {fr::vbYes};
    // The Exit menu goes through the same question as closing the window.
    main().MenuItem("Menu_Exit")->trigger();
    EXPECT_EQ(dialogs.count(QStringLiteral("确定退出")), 4);
    ASSERT_FALSE(ends.codes.empty());
    EXPECT_EQ(ends.codes.front(), 0);
}
