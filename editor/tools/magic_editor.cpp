/*
 * Edits the game's list of magic kinds: formLoad reads the list file into M.MagicRecs, a panel of
 * boxes driven by the Boxes table shows and collects one record, and Command7_Click turns every
 * record back into script text for the script editor. List rows and record slots share one index,
 * and adding or deleting changes both together. A second window, MagicPictureForm, holds the
 * loaded sheet; dragging over it sets the frame grid and hands the editor its frame size, and the
 * editor's preview boxes copy frames out of that sheet. Timer1 steps the animation through the
 * grid kept in M, while Timer2 keeps the status line showing those values.
 */
#include "magic_editor.h"

#include "effective_area.h"
#include "statements.h"

#include "platform/blit.h"
#include "platform/convert.h"
#include "platform/gbk.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "shell/module2.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tilesmith {

// One text box of the panel: the box, its label, the record's field it
// shows (a number or a text) and its text when the form has just loaded.
struct MagicEditor::Box {
    // Member pointer to the editor field that holds this box; buildControls fills that field.
    QLineEdit* MagicEditor::*box;
    const char* name;
    // Caption in UTF-8, also used to name the box in refusal messages.
    const char* label;
    // Numeric field of MagicRec; each row of the table sets exactly one of this and text, the
    // other being nullptr.
    int16_t MagicRec::*number;
    QByteArray MagicRec::*text;
    // Text formLoad puts in the box before any record is picked.
    const char* atLoad;
};

// In the order of the record.
const MagicEditor::Box MagicEditor::Boxes[] = {
    {&MagicEditor::MagicIDBox, "MagicIDBox", "编号:", &MagicRec::ID, nullptr, "0"},
    {&MagicEditor::MagicNameBox, "MagicNameBox", "名称:", nullptr, &MagicRec::Name, "魔法"},
    {&MagicEditor::MagicSmallWidthBox, "MagicSmallWidthBox", "小图的尺寸Width:", &MagicRec::SmallWidth, nullptr, "0"},
    {&MagicEditor::MagicSmallHeightBox, "MagicSmallHeightBox", "小图的尺寸Height:", &MagicRec::SmallHeight, nullptr,
     "0"},
    {&MagicEditor::MagicLargeWidthBox, "MagicLargeWidthBox", "大图的尺寸Width:", &MagicRec::LargeWidth, nullptr, "0"},
    {&MagicEditor::MagicLargeHeightBox, "MagicLargeHeightBox", "大图的尺寸Height:", &MagicRec::LargeHeight, nullptr,
     "0"},
    {&MagicEditor::MagicRowCountsBox, "MagicRowCountsBox", "行桢数:", &MagicRec::RowCounts, nullptr, "0"},
    {&MagicEditor::MagicColCountsBox, "MagicColCountsBox", "列桢数:", &MagicRec::ColCounts, nullptr, "0"},
    {&MagicEditor::MagicDelayBox, "MagicDelayBox", "动画延时:", &MagicRec::Delay, nullptr, "100"},
    {&MagicEditor::MagicWaveNameBox, "MagicWaveNameBox", "播放声音:", nullptr, &MagicRec::WaveName, "NULL"},
    {&MagicEditor::MagicTimeIntervalBox, "MagicTimeIntervalBox", "每个魔法的间隔时间:", &MagicRec::TimeInterval, nullptr,
     "100"},
    {&MagicEditor::MagicInitSpeedBox, "MagicInitSpeedBox", "初速度:", &MagicRec::InitSpeed, nullptr, "15"},
    {&MagicEditor::MagicAccelerationBox, "MagicAccelerationBox", "加速度:", &MagicRec::Acceleration, nullptr, "0"},
    // (the movement style's drop-down list stands here)
    {&MagicEditor::MagicOnceCountsBox, "MagicOnceCountsBox", "一次发射的数量:", &MagicRec::OnceCounts, nullptr, "1"},
    {&MagicEditor::MagicTimeLifeBox, "MagicTimeLifeBox", "持续时间:", &MagicRec::TimeLife, nullptr, "0"},
    {&MagicEditor::MagicAttackBox, "MagicAttackBox", "攻击力:", &MagicRec::Attack, nullptr, "10"},
    {&MagicEditor::MagicAddAttackBox, "MagicAddAttackBox", "增加攻击力:", &MagicRec::AddAttack, nullptr, "10"},
    {&MagicEditor::MagicAddDefendBox, "MagicAddDefendBox", "增加防御力:", &MagicRec::AddDefend, nullptr, "0"},
    {&MagicEditor::MagicAddHpBox, "MagicAddHpBox", "回复HP:", &MagicRec::AddHp, nullptr, "0"},
    {&MagicEditor::MagicAddMpBox, "MagicAddMpBox", "回复MP:", &MagicRec::AddMp, nullptr, "0"},
    {&MagicEditor::MagicAttributeBox, "MagicAttributeBox", "魔法属性:", &MagicRec::Attribute, nullptr, "无"},
    {&MagicEditor::MagicELeftBox, "MagicELeftBox", "有效区域left:", &MagicRec::ELeft, nullptr, "0"},
    {&MagicEditor::MagicETopBox, "MagicETopBox", "有效区域top:", &MagicRec::ETop, nullptr, "26"},
    {&MagicEditor::MagicERightBox, "MagicERightBox", "有效区域right:", &MagicRec::ERight, nullptr, "32"},
    {&MagicEditor::MagicEBottomBox, "MagicEBottomBox", "有效区域bottom:", &MagicRec::EBottom, nullptr, "48"},
    {&MagicEditor::MagicAutoAimBox, "MagicAutoAimBox", "自动瞄准:", &MagicRec::AutoAim, nullptr, "false"},
    {&MagicEditor::MagicCrossObstacleBox, "MagicCrossObstacleBox", "穿越障碍:", &MagicRec::CrossObstacle, nullptr,
     "false"},
    {&MagicEditor::MagicCircleRadiusBox, "MagicCircleRadiusBox", "半径:", &MagicRec::CircleRadius, nullptr, "false"},
    {&MagicEditor::MagicCircleCountsBox, "MagicCircleCountsBox", "圈数:", &MagicRec::CircleCounts, nullptr, "1"},
    {&MagicEditor::MagicOneCycleBox, "MagicOneCycleBox", "只播放一个周期:", &MagicRec::OneCycle, nullptr, "0"},
    {&MagicEditor::MagicCostMpBox, "MagicCostMpBox", "消耗MP:", &MagicRec::CostMp, nullptr, "1"},
};

namespace {

// A preview box never grows beyond this many pixels a side, whatever a
// record or a box says (a magic frame larger than the game's screen has no
// use).
constexpr int PreviewLimit = 2048;

// Command2's caption doubles as the play state: Command2_Click compares it with Play to decide
// whether to start or stop Timer1.
const QString Play = QStringLiteral("播放动画");
const QString Stop = QStringLiteral("停止播放");

// Side of a preview box from a size box: cint16's result is ignored and the value is clamped, so a
// negative side becomes 0 and a huge one 2048.
int previewSide(QLineEdit* box)
{
    int16_t v = 0;
    fr::cint16(box->text(), v);
    return std::clamp<int>(v, 0, PreviewLimit);
}

} // namespace

// Timer2 ticks every 10 ms to refresh the status line; Timer1 drives the animation and takes its
// interval from the delay box in formLoad and Command2_Click.
MagicEditor::MagicEditor(Module1& m, ToolFormsImpl& tools) : M(m), tools_(tools)
{
    // Closing the window unloads it; its next showing loads the list again.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("魔法编辑器"));
    buildControls();
    Timer2.setInterval(10);
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer1.setInterval(100);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

MagicEditor::~MagicEditor() = default;

// Creates every widget once, placed for rows 27 pixels high; formResize may move them afterwards
// through layOutPanel.
void MagicEditor::buildControls()
{
    auto* file = menuBar()->addMenu(QStringLiteral("文件"));
    file->setObjectName(QStringLiteral("Menu_File"));
    Menu_Exit = file->addAction(QStringLiteral("退出编辑器"));
    Menu_Exit->setObjectName(QStringLiteral("Menu_Exit"));
    QObject::connect(Menu_Exit, &QAction::triggered, this, fr::guard([this](bool) { Menu_Exit_Click(); }));
    menuBar()->addAction(QStringLiteral("帮助"))->setObjectName(QStringLiteral("Menu_Help"));

    // The list, the panel and the preview scroll where the window is smaller
    // than they are (a small screen); the row of buttons and the status
    // line below them stay in sight at the window's foot.
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // Body scrolls the widget c holding the list, panel and previews; Bar holds the buttons and
    // status line and is placed by formResize.
    Body = new QScrollArea(central);
    Body->setObjectName(QStringLiteral("Body"));
    Body->setFrameShape(QFrame::NoFrame);
    Body->viewport()->setBackgroundRole(QPalette::Window);
    auto* c = new QWidget;
    Body->setWidget(c);
    Bar = new QWidget(central);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    // Buttons are 26 high and 96 wide unless told otherwise.
    auto button = [&](const char* name, const QString& text, QWidget* parent, int x, int y, int w = 96) {
        auto* b = new QPushButton(text, parent);
        named(b, name);
        b->setGeometry(x, y, w, 26);
        return b;
    };

    Frame2 = new QGroupBox(QStringLiteral("魔法列表"), c);
    Frame2->setGeometry(8, 4, 170, 536);
    List1 = new ListBox(Frame2);
    named(List1, "List1")->setGeometry(8, 22, 154, 476);
    Label15 = new QLabel(QStringLiteral("魔法数量:"), Frame2);
    Label15->setGeometry(8, 504, 70, 24);
    Label16 = new QLabel(QStringLiteral("0"), Frame2);
    named(Label16, "Label16")->setGeometry(80, 504, 80, 24);
    // Only the user's choice of a row selects a kind: rows the program adds,
    // removes or makes current, and the focus the list takes when the form
    // is shown, never do.
    List1->onUserRowChange = [this](int row) { List1_Click(row); };

    Frame1 = new QGroupBox(QStringLiteral("魔法结构"), c);
    Frame1->setGeometry(186, 4, 470, 536);
    constexpr int rowH = 27, labelW = 136, boxW = 86, colW = 232;
    int slot = 0;
    // Places a label and its box in the next slot: 17 slots fill a column top to bottom, then the
    // next column starts 232 pixels right. Slot 20 is column 1, row 3: label at x 240, box at x
    // 376, both at y 103.
    auto place = [&](const QString& label, QWidget* box) {
        const int col = slot / 17, row = slot % 17;
        auto* l = new QLabel(label, Frame1);
        l->setGeometry(8 + col * colW, 22 + row * rowH, labelW, 24);
        box->setParent(Frame1);
        box->setGeometry(8 + col * colW + labelW, 22 + row * rowH, boxW, 24);
        // Kept so layOutPanel can move each pair when the row height changes.
        panelSlots_.emplace_back(l, box);
        ++slot;
    };
    MagicFileNameBox = new QLabel;
    named(MagicFileNameBox, "MagicFileNameBox");
    MagicFileNameBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    place(QStringLiteral("文件名:"), MagicFileNameBox);
    for (const Box& b : Boxes) {
        auto* e = new QLineEdit;
        named(e, b.name);
        // Stores the new box in the member this row names, so code reaches it both by name and
        // through the table.
        this->*b.box = e;
        place(QString::fromUtf8(b.label), e);
        // The drop-down takes the slot right after the acceleration box, giving 33 slots: 17 in
        // the first column, 16 in the second.
        if (b.box == &MagicEditor::MagicAccelerationBox) {
            MagicAnimiTypeBox = new QComboBox;
            named(MagicAnimiTypeBox, "MagicAnimiTypeBox");
            place(QStringLiteral("动画样式:"), MagicAnimiTypeBox);
        }
    }
    // The picture's and the sound's buttons under the boxes.
    Command6 = button("Command6", QStringLiteral("打开图片"), Frame1, 8, 22 + 17 * rowH + 12);
    Command3 = button("Command3", QStringLiteral("重选区域"), Frame1, 110, 22 + 17 * rowH + 12);
    Command9 = button("Command9", QStringLiteral("选择"), Frame1, 8 + colW, 22 + 17 * rowH + 12);
    Command10 = button("Command10", QStringLiteral("播放"), Frame1, 110 + colW, 22 + 17 * rowH + 12);
    Command9->setToolTip(QStringLiteral("选择播放声音"));
    Command10->setToolTip(QStringLiteral("试听播放声音"));

    // Both preview boxes start 64×64 and disabled; SetUpPreview sizes and enables them once a
    // frame size is known.
    SinglePicture = new fr::PicBox(c, qRgb(64, 64, 64));
    named(SinglePicture, "SinglePicture");
    AnimiMagicPicture = new fr::PicBox(c, qRgb(64, 64, 64));
    named(AnimiMagicPicture, "AnimiMagicPicture");
    AnimiMagicPicture->setToolTip(QStringLiteral("单击播放动画"));
    for (fr::PicBox* p : {SinglePicture, AnimiMagicPicture}) {
        p->setBoxSize(64, 64);
        p->setEnabled(false);
    }
    // A button-1 stroke on the still frame becomes the effective area.
    SinglePicture->onMouseDown = [this](int b, int s, int x, int y) { SinglePicture_MouseDown(b, s, x, y); };
    SinglePicture->onMouseMove = [this](int b, int s, int x, int y) { SinglePicture_MouseMove(b, s, x, y); };
    SinglePicture->onMouseUp = [this](int b, int s, int x, int y) { SinglePicture_MouseUp(b, s, x, y); };
    // Drawn over the frame: the effective area in red, and while a stroke lasts the stroke in
    // white.
    SinglePicture->onPaintOver = [this](QPainter& p) {
        if (Shape1Visible) {
            p.setPen(QPen(Qt::red, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(Shape1.x(), Shape1.y(), Shape1.width(), Shape1.height());
        }
        if (Line11.visible) {
            p.setPen(QPen(Qt::white, 1));
            p.drawLine(Line11.x1, Line11.y1, Line11.x2, Line11.y2);
        }
    };
    // A click is only button 1 released inside the box, so a release dragged outside does nothing.
    AnimiMagicPicture->onMouseUp = [this](int b, int, int x, int y) {
        if (b == 1 && AnimiMagicPicture->rect().contains(x, y))
            AnimiMagicPicture_Click();
    };

    Label11 = new QLabel(QStringLiteral("当前编辑魔法:"), Bar);
    Label11->setGeometry(8, 0, 90, 26);
    Label12 = new QLabel(QStringLiteral("0"), Bar);
    named(Label12, "Label12")->setGeometry(100, 0, 40, 26);
    Command1 = button("Command1", QStringLiteral("保存数据"), Bar, 146, 0, 84);
    Command4 = button("Command4", QStringLiteral("添加数据"), Bar, 236, 0, 84);
    Command5 = button("Command5", QStringLiteral("删除数据"), Bar, 326, 0, 84);
    Command7 = button("Command7", QStringLiteral("加入到脚本"), Bar, 416, 0, 96);
    Command8 = button("Command8", QStringLiteral("返回"), Bar, 518, 0, 70);
    Command2 = button("Command2", Play, Bar, 664, 0, 96);
    Label10 = new QLabel(QStringLiteral("0"), Bar);
    named(Label10, "Label10")->setGeometry(768, 0, 60, 26);
    InfoLabel = new QLabel(Bar);
    named(InfoLabel, "InfoLabel")->setGeometry(8, 32, 820, 22);

    auto click = [this](QPushButton* b, void (MagicEditor::*f)()) {
        QObject::connect(b, &QPushButton::clicked, this, fr::guard([this, f](bool) { (this->*f)(); }));
    };
    click(Command1, &MagicEditor::Command1_Click);
    click(Command4, &MagicEditor::Command4_Click);
    click(Command5, &MagicEditor::Command5_Click);
    click(Command7, &MagicEditor::Command7_Click);
    click(Command8, &MagicEditor::Command8_Click);
    click(Command6, &MagicEditor::Command6_Click);
    click(Command3, &MagicEditor::Command3_Click);
    click(Command2, &MagicEditor::Command2_Click);
    click(Command9, &MagicEditor::Command9_Click);
    click(Command10, &MagicEditor::Command10_Click);
    resize(1000, 640);
}

namespace {
// Where the row of buttons stands below the panel, and its height with the
// status line.
constexpr int BarTop = 548, BarHeight = 56;
} // namespace

// The bar sits at y 548 when there is room and higher otherwise, never above 0, and the row height
// follows from the space above it: a central widget 500 high puts the bar at 444, and (444 - 85) /
// 17 = 21 is raised to 24, while 604 or more gives 27.
void MagicEditor::formResize()
{
    QWidget* c = centralWidget();
    const int top = std::max(0, std::min(BarTop, c->height() - BarHeight));
    // A short window draws the panel's rows closer together first.
    layOutPanel(std::clamp((top - 85) / 17, 24, 27));
    Body->setGeometry(0, 0, c->width(), top);
    Bar->setGeometry(0, top, c->width(), BarHeight);
    // In a narrow window the play button and the frame number close up to
    // the other buttons, and the status line takes the width there is.
    Command2->move(std::clamp(c->width() - 172, 596, 664), 0);
    Label10->move(Command2->x() + 104, 0);
    InfoLabel->resize(std::clamp(c->width() - 16, 0, 820), InfoLabel->height());
    // Last, after the panel may have changed height, so the scrolled content matches it.
    fitBody();
}

void MagicEditor::layOutPanel(int rowH)
{
    // An unchanged height moves nothing, so repeated resizes cost nothing.
    if (rowH == rowH_)
        return;
    rowH_ = rowH;
    for (size_t i = 0; i < panelSlots_.size(); ++i) {
        // Only y and height change: each pair keeps its column's x, and rows of 24 give boxes 22
        // high.
        const int y = 22 + int(i % 17) * rowH;
        for (QWidget* w : {panelSlots_[i].first, panelSlots_[i].second})
            w->setGeometry(w->x(), y, w->width(), std::min(24, rowH - 2));
    }
    const int buttons = 22 + 17 * rowH + 12;
    for (QPushButton* b : {Command6, Command3, Command9, Command10})
        b->move(b->x(), buttons);
    // With rows of 27 the frames are 22 + 459 + 12 + 26 + 17 = 536 high, the height buildControls
    // gave them; the list fills all but 60 pixels and the count labels sit 32 above the foot.
    const int frameH = buttons + 26 + 17;
    Frame1->resize(Frame1->width(), frameH);
    Frame2->resize(Frame2->width(), frameH);
    List1->resize(List1->width(), frameH - 60);
    Label15->move(Label15->x(), frameH - 32);
    Label16->move(Label16->x(), frameH - 32);
}

void MagicEditor::fitBody()
{
    // Sizes the scrolled widget to just past its children so the scroll area reaches exactly as
    // far as they do.
    QWidget* body = Body->widget();
    const QRect used = body->childrenRect();
    body->resize(used.right() + 9, used.bottom() + 5);
}

QString MagicEditor::gameFolder() const
{
    // The game folder is one level above M.AppDir.
    return GetParentPath(M.AppDir, 1);
}

QString MagicEditor::listPath() const
{
    return fr::ci::resolve(gameFolder() + QStringLiteral("script/magickindlist.jsr"));
}

void MagicEditor::showCount()
{
    Label16->setText(QString::number(M.MagicCount));
}

// Starts from nothing each time: list, count, current kind, panel texts, grid values in M and
// every record slot are reset before the list file is read.
void MagicEditor::formLoad()
{
    List1->clear();
    M.MagicCount = 0;
    M.CurMagic = 0;
    Label12->setText(QStringLiteral("0"));
    // The preview beside the panel, the animation below it.
    SinglePicture->move(Frame1->x() + Frame1->width() + 5, Frame1->y());
    AnimiMagicPicture->move(SinglePicture->x(), SinglePicture->y() + SinglePicture->height() + 5);
    MagicFileNameBox->clear();
    for (const Box& b : Boxes)
        (this->*b.box)->setText(QString::fromUtf8(b.atLoad));
    int16_t delay = 100;
    fr::cint16(MagicDelayBox->text(), delay);
    Timer1.setInterval(delay);
    Timer1.setEnabled(false);
    M.MagicFramesPerRow = M.MagicFramesPerCol = 0;
    M.MagicFrameWidth = M.MagicFrameHeight = 0;
    M.MagicSheetWidth = M.MagicSheetHeight = 0;
    for (int i = 0; i < MagicSlots; ++i)
        InitStruct(i);

    const QString path = listPath();
    // Cleared before reading so the mark reflects only this reading; Command7_Click checks it
    // before overwriting the list.
    M.PartlyReadFiles.remove(path);
    if (!QFileInfo::exists(path)) {
        fr::msgBox(QStringLiteral("找不到魔法列表 %1，魔法列表为空。\n加入到脚本并保存为MagicKindList.jsr即可建立它。")
                       .arg(path));
    } else {
        QByteArray data;
        QString error;
        // 16ll << 20 is 16 MiB. A failed read marks the path as partly read, so Command7_Click
        // won't overwrite a list this form never saw.
        if (!fr::readWholeFile(path, data, error, 16ll << 20)) {
            M.PartlyReadFiles.insert(path);
            fr::msgBox(QStringLiteral("无法读取魔法列表：%1\n为免丢失它的内容，“加入到脚本”不会改写它。").arg(error));
        } else {
            MagicListRead read = ReadMagicList(data);
            std::copy(read.recs.begin(), read.recs.end(), M.MagicRecs.begin());
            M.MagicCount = static_cast<int16_t>(read.count);
            // A partial read keeps the records read but blocks writing the list back.
            if (read.partial)
                M.PartlyReadFiles.insert(path);
            if (!read.problems.isEmpty())
                fr::msgBox(QStringLiteral("魔法列表 %1 有问题：\n%2%3")
                               .arg(path, read.problems.join(QLatin1Char('\n')),
                                    read.partial ? QStringLiteral("\n为免丢失其余内容，“加入到脚本”不会改写它；"
                                                                  "请在脚本编辑器中修正后重新打开魔法编辑器。")
                                                 : QString()));
        }
    }
    // Every kind read is listed, whatever its name, so that row i is
    // always record i.
    for (int i = 0; i < M.MagicCount; ++i)
        List1->addItem(fr::gbk::decode(M.MagicRecs[i].Name));
    showCount();
    MagicAnimiTypeBox->clear();
    // The row order is the stored AnimiType: 0 shoot, 1 circle, 2 fall.
    MagicAnimiTypeBox->addItems({QStringLiteral("shoot"), QStringLiteral("circle"), QStringLiteral("fall")});
    MagicAnimiTypeBox->setCurrentIndex(0);
    Timer2.setEnabled(true);
    // Lays out the freshly loaded form at the window's current size.
    formResize();
}

void MagicEditor::formUnload()
{
    // Both timers stop first, as each writes to this form's widgets.
    Timer1.setEnabled(false);
    Timer2.setEnabled(false);
    // Nothing else may be on screen: the script editor then comes back.
    tools_.afterToolClosed(this);
}

void MagicEditor::InitStruct(int index)
{
    // Out-of-range indexes are ignored; the qualified name calls the namespace's InitStruct for a
    // fresh record, not this member.
    if (index >= 0 && index < MagicSlots)
        M.MagicRecs[index] = tilesmith::InitStruct();
}

// Fills r from the panel and gathers every refusal rather than stopping at the first, so one
// message lists them all. On refusal r is partly filled; both callers hold it in a local and drop
// it.
bool MagicEditor::panelToRecord(MagicRec& r)
{
    QStringList refused;
    auto refuse = [&](const QString& label, const QString& text, const QString& why) {
        refused << QStringLiteral("“%1”的“%2”%3").arg(label, text, why);
    };
    QByteArray file;
    const QString fileProblem = TypedValueProblem(MagicFileNameBox->text(), file);
    if (!fileProblem.isEmpty())
        refuse(QStringLiteral("文件名:"), MagicFileNameBox->text(), fileProblem);
    // Stored even when refused; the refusal still makes the whole call fail.
    r.FileName = file;
    for (const Box& b : Boxes) {
        const QString text = (this->*b.box)->text();
        if (b.text) {
            const QString why = TypedValueProblem(text, r.*b.text);
            if (!why.isEmpty())
                refuse(QString::fromUtf8(b.label), text, why);
        } else if (!fr::cint16(text, r.*b.number)) {
            refuse(QString::fromUtf8(b.label), text, QStringLiteral("不是-32768到32767之间的数字"));
        }
    }
    // currentIndex is -1 with nothing selected, and that -1 is stored as it is.
    r.AnimiType = static_cast<int16_t>(MagicAnimiTypeBox->currentIndex());
    if (refused.isEmpty())
        return true;
    fr::msgBox(refused.join(QLatin1Char('\n')) + QStringLiteral("\n没有保存，请改正后再试。"));
    return false;
}

bool MagicEditor::SaveStructToBox(int index)
{
    MagicRec r;
    // The slot is written only after every box passed, so a refused save leaves the stored record
    // as it was.
    if (index < 0 || index >= MagicSlots || !panelToRecord(r))
        return false;
    M.MagicRecs[index] = r;
    return true;
}

void MagicEditor::recordToPanel(const MagicRec& r)
{
    MagicFileNameBox->setText(fr::gbk::decode(r.FileName));
    for (const Box& b : Boxes)
        (this->*b.box)->setText(b.text ? fr::gbk::decode(r.*b.text) : QString::number(r.*b.number));
    // A stored style outside the drop-down's rows leaves nothing selected.
    MagicAnimiTypeBox->setCurrentIndex(r.AnimiType >= 0 && r.AnimiType < MagicAnimiTypeBox->count() ? r.AnimiType
                                                                                                     : -1);
}

// Runs only for the user's choice of a row. CurMagic is 1-based: row 0 shows as 1 in Label12.
void MagicEditor::List1_Click(int row)
{
    if (row < 0 || row >= MagicSlots)
        return;
    M.CurMagic = static_cast<int16_t>(row + 1);
    Label12->setText(QString::number(M.CurMagic));
    const MagicRec r = M.MagicRecs[row];
    // A record with no picture name changes only the current number; the panel keeps what it
    // showed before.
    if (r.FileName.isEmpty())
        return;
    // The sheet opens before the panel is filled: OpenMagicPicture writes the sheet's name and
    // size into the boxes, and recordToPanel then replaces them with the record's stored values.
    const bool shown = OpenMagicPicture(fr::gbk::decode(r.FileName));
    recordToPanel(r);
    if (!shown) {
        // The sheet on hand is another kind's: show no frames of it.
        Timer1.setEnabled(false);
        SinglePicture->pic().cls();
        AnimiMagicPicture->pic().cls();
        Shape1Visible = false;
        SinglePicture->refresh();
        AnimiMagicPicture->refresh();
        return;
    }
    // The preview of the kind: its effective area and frame grid.
    int16_t l = 0, t = 0, rt = 0, b = 0;
    fr::cint16(MagicELeftBox->text(), l);
    fr::cint16(MagicETopBox->text(), t);
    fr::cint16(MagicERightBox->text(), rt);
    fr::cint16(MagicEBottomBox->text(), b);
    // An area stored right to left or bottom to top is shown the right way.
    Shape1 = QRect(QPoint(std::min(l, rt), std::min(t, b)), QSize(std::abs(rt - l), std::abs(b - t)));
    Shape1Visible = true;
    // The grid values come from the record, overriding the sheet size OpenMagicPicture just
    // stored; Timer1 steps through them and Timer2 shows them.
    M.MagicFrameWidth = r.SmallWidth;
    M.MagicFrameHeight = r.SmallHeight;
    M.MagicSheetWidth = r.LargeWidth;
    M.MagicSheetHeight = r.LargeHeight;
    M.MagicFramesPerRow = r.RowCounts;
    M.MagicFramesPerCol = r.ColCounts;
    SetUpPreview();
    Timer1.setEnabled(true);
    Command2->setText(Stop);
}

// Both previews take the frame size from the small size boxes, the animation box stays 5 pixels
// under the still one, and the still one shows the sheet's top-left frame.
void MagicEditor::SetUpPreview()
{
    const int w = previewSide(MagicSmallWidthBox);
    const int h = previewSide(MagicSmallHeightBox);
    SinglePicture->setBoxSize(w, h);
    AnimiMagicPicture->setBoxSize(w, h);
    AnimiMagicPicture->move(SinglePicture->x(), SinglePicture->y() + SinglePicture->height() + 5);
    drawFrame(SinglePicture, 0, 0, w, h);
    SinglePicture->setEnabled(true);
    AnimiMagicPicture->setEnabled(true);
    fitBody();
}

// Clears the box, then copies a w×h frame from (sx, sy) of the sheet held by the picture window;
// with no sheet the box stays cleared.
void MagicEditor::drawFrame(fr::PicBox* box, int sx, int sy, int w, int h)
{
    box->pic().cls();
    const QImage& sheet = tools_.MagicPicture.get().Picture1->pic().picture();
    if (!sheet.isNull())
        fr::bitBlt(box->pic().image(), 0, 0, w, h, sheet, sx, sy);
    box->refresh();
}

void MagicEditor::Command1_Click()
{
    const int i = List1->currentRow();
    // Saves into the selected row's slot; with no row selected nothing is saved.
    if (i < 0 || !SaveStructToBox(i))
        return;
    // The row takes the name as typed, once the record has accepted it.
    List1->item(i)->setText(MagicNameBox->text());
}

void MagicEditor::Command4_Click()
{
    const int i = List1->currentRow();
    // An empty list gains its first kind from the panel; otherwise the new
    // kind needs a selected one.
    if (M.MagicCount >= MagicSlots || List1->count() >= MagicSlots || (i < 0 && M.MagicCount > 0))
        return;
    MagicRec r;
    if (!panelToRecord(r))
        return;
    // With three kinds the new one goes into slot 3 with ID 3, and the count becomes 4.
    const int place = M.MagicCount;
    // The game finds a kind's data by its ID and its picture by its place:
    // a new kind is numbered by its place.
    r.ID = static_cast<int16_t>(place);
    const QString shown = i >= 0 ? fr::gbk::decode(M.MagicRecs[i].Name) : MagicNameBox->text();
    M.MagicCount += 1;
    showCount();
    M.MagicRecs[place] = r;
    // The ID box shows the number the kind got, not what was typed.
    MagicIDBox->setText(QString::number(place));
    List1->addItem(shown);
    if (i < 0) {
        // The first kind of an empty list is the one selected next.
        List1->setCurrentRow(place);
        // Shown as a user's pick would be, since setCurrentRow alone selects no kind.
        List1_Click(place);
    }
}

// Removes the selected kind and shifts later records down a slot, so rows and records keep sharing
// an index.
void MagicEditor::Command5_Click()
{
    const int i = List1->currentRow();
    if (i < 0)
        return;
    if (fr::msgBox(QStringLiteral("是否决定删除?"), fr::vbYesNo) != fr::vbYes)
        return;
    // takeItem hands the row to the caller, which deletes it.
    delete List1->takeItem(i);
    List1->restoreRow(-1);
    const int n = std::clamp<int>(M.MagicCount, 0, MagicSlots);
    // Four kinds, row 1 deleted: slot 1 takes slot 2, slot 2 takes slot 3, slot 3 is reset and the
    // count is 3. The clamped count keeps the loop inside the array.
    for (int k = i; k < n - 1; ++k)
        M.MagicRecs[k] = M.MagicRecs[k + 1];
    if (n > 0)
        InitStruct(n - 1);
    M.MagicCount = static_cast<int16_t>(std::max(0, n - 1));
    showCount();
}

// Writes the whole list as script text into the script editor, only when its current file is
// MagicKindList.jsr in its script folder and the list was read whole; in every case this editor
// then hides and the script editor shows.
void MagicEditor::Command7_Click()
{
    ScriptEditor& se = tools_.ScriptEditorForm.get();
    // Only the magic list in the game's script folder may receive the list.
    const QString cur = se.CurScriptPath;
    // Folders compare by canonical path, so two spellings of one folder match; a script folder
    // with no canonical path, as one that doesn't exist, never matches.
    const bool isList = GetFileName(cur) == QStringLiteral("MagicKindList.jsr") &&
                        QFileInfo(QFileInfo(cur).absolutePath()).canonicalFilePath() ==
                            QFileInfo(se.scriptFolder()).canonicalFilePath() &&
                        !QFileInfo(se.scriptFolder()).canonicalFilePath().isEmpty();
    if (!isList) {
        fr::msgBox(QStringLiteral("请先在脚本编辑器的脚本列表中选中 MagicKindList.jsr，再加入到脚本。\n%1没有写入。")
                       .arg(cur.isEmpty() ? QString() : QStringLiteral("当前文件是 %1，").arg(cur)));
    } else if (M.PartlyReadFiles.contains(listPath())) {
        fr::msgBox(QStringLiteral("魔法列表 %1 只读入了一部分，改写它会丢失其余内容，没有写入。\n"
                                  "请在脚本编辑器中修正它，再重新打开魔法编辑器。")
                       .arg(listPath()));
    } else {
        const StatementText s = MagicListStatements(M.MagicRecs, M.MagicCount);
        // A statement error writes nothing; problems found afterwards only warn, and the text is
        // written anyway.
        if (!s.error.isEmpty()) {
            fr::msgBox(s.error);
        } else {
            const QStringList problems = MagicListProblems(M.MagicRecs, M.MagicCount);
            if (!problems.isEmpty())
                fr::msgBox(QStringLiteral("魔法列表已加入到脚本，但游戏会这样读它：\n") +
                           problems.join(QLatin1Char('\n')));
            se.setScriptText(s.text);
        }
    }
    hide();
    tools_.showScriptEditor();
}

void MagicEditor::Command8_Click()
{
    hide();
    tools_.showScriptEditor();
}

void MagicEditor::Menu_Exit_Click()
{
    close();
}

void MagicEditor::Timer2_Timer()
{
    // Refreshed every 10 ms so the line follows the grid values in M whichever code changes them.
    InfoLabel->setText(QStringLiteral("rowcounts:%1  colcounts:%2  swidth:%3  sheight:%4  lwidth:%5  lheight:%6")
                           .arg(fr::numText(M.MagicFramesPerRow))
                           .arg(M.MagicFramesPerCol)
                           .arg(fr::numText(M.MagicFrameWidth))
                           .arg(M.MagicFrameHeight)
                           .arg(fr::numText(M.MagicSheetWidth))
                           .arg(M.MagicSheetHeight));
}

// ---- Picture, preview and sound ---------------------------------------------------

bool MagicEditor::OpenMagicPicture(const QString& name)
{
    // Opens the named sheet from the game's resource/bmp folder and hands it to the picture
    // window. Every refusal shows a message and returns false before anything changes, so the
    // previous sheet and boxes stay.
    QImage sheet;
    QString error;
    if (name.isEmpty()) {
        fr::msgBox(QStringLiteral("没有图片名，无法打开魔法图片。"));
        return false;
    }
    const QString path = fr::gameFile(gameFolder(), pictureName(name), error);
    if (path.isEmpty()) {
        fr::msgBox(error);
        return false;
    }
    // A picture the game would refuse is refused here, with the game's
    // reason: in the game it would raise a box and show no magic.
    if (!fr::checkGameBmp(path, error) || !fr::loadPicture(path, sheet, error, true)) {
        fr::msgBox(QStringLiteral("无法打开魔法图片“%1”：%2").arg(name, error) + readAs(name));
        return false;
    }
    MagicFileNameBox->setText(name);
    MagicPictureForm& f = tools_.MagicPicture.get();
    f.Picture1->setBoxSize(sheet.width(), sheet.height());
    // The picture window keeps the sheet and its name; Command3_Click compares sheetName with the
    // file name box to tell whether the window still holds this kind's sheet.
    f.Picture1->pic().setPicture(sheet);
    f.sheetName = name;
    M.MagicSheetWidth = sheet.width();
    M.MagicSheetHeight = static_cast<int16_t>(sheet.height());
    MagicLargeWidthBox->setText(fr::numText(M.MagicSheetWidth));
    MagicLargeHeightBox->setText(QString::number(M.MagicSheetHeight));
    f.setScrollMaxima();
    Timer1.setEnabled(false);
    return true;
}

// The list stores only the picture's title, read as the game reads it, so the file opened is the
// one the game would open.
void MagicEditor::Command6_Click()
{
    Dialog1.initDir = fr::ci::resolve(gameFolder() + QStringLiteral("resource/bmp"));
    Dialog1.filter = QStringLiteral("bmp|*.bmp");
    const QString file = fr::dialogs().openFile(Dialog1);
    if (file.isEmpty())
        return; // cancelled: nothing changes
    // The name as the game will read it from the list.
    const QString title = GetFileTitle(file);
    // A title with a trailing space is read without it, and that shorter name is what gets checked
    // and opened.
    const QString name = ValueAsTheGameReads(title);
    QByteArray gbk;
    const QString why = TypedValueProblem(name, gbk);
    if (!why.isEmpty()) {
        fr::msgBox(QStringLiteral("图片名“%1”%2，不能写入魔法列表；请换一个名字。").arg(name, why));
        return;
    }
    // readAs begins with a line break; mid(1) drops it since its text opens the message here.
    if (name != title)
        fr::msgBox(readAs(title).mid(1) + QStringLiteral("\n打开的是游戏会读取的图片 %1。")
                                               .arg(fr::ci::resolve(gameFolder() + pictureName(name))));
    // A picture refused leaves the sheet there was, and opens no window.
    if (!OpenMagicPicture(name))
        return;
    MagicPictureForm& f = tools_.MagicPicture.get();
    f.show();
    f.raise();
}

void MagicEditor::Command3_Click()
{
    // The picture window is opened to pick the frame grid again; this needs a sheet size in M.
    if (!(M.MagicSheetWidth > 0 && M.MagicSheetHeight > 0))
        return;
    // The picture window unloaded by its close box (or holding another
    // sheet) gets the picture named in the panel again; a picture that can
    // no longer be opened is said, and no empty window shows.
    const MagicPictureForm* open = tools_.MagicPicture.peek();
    if (!open || open->Picture1->pic().picture().isNull() || open->sheetName != MagicFileNameBox->text()) {
        if (!OpenMagicPicture(MagicFileNameBox->text()))
            return;
    }
    // The frame counters go back to the top-left and the animation stops while the grid is picked.
    AnimiCol = 0;
    AnimiRow = 0;
    Timer1.setEnabled(false);
    MagicPictureForm& f = tools_.MagicPicture.get();
    f.show();
    f.raise();
    f.activateWindow();
}

// Applies the delay box first: an empty box keeps the interval silently, an unparsable or
// non-positive one keeps it with a message. Then the caption decides: Play starts Timer1, anything
// else stops it.
void MagicEditor::Command2_Click()
{
    if (!MagicDelayBox->text().isEmpty()) {
        int16_t ms = 0;
        if (fr::cint16(MagicDelayBox->text(), ms) && ms >= 1)
            Timer1.setInterval(ms);
        else
            fr::msgBox(QStringLiteral("“动画延时:”的“%1”不是1到32767之间的毫秒数，动画仍按%2毫秒播放。")
                           .arg(MagicDelayBox->text())
                           .arg(Timer1.interval()));
    }
    if (Command2->text() == Play) {
        Timer1.setEnabled(true);
        Command2->setText(Stop);
    } else {
        Timer1.setEnabled(false);
        Command2->setText(Play);
    }
}

void MagicEditor::AnimiMagicPicture_Click()
{
    Command2_Click();
}

// Steps one frame along a row, then to the next row's start, wrapping after the last row. With 4
// frames per row and 2 per column, (3, 0) goes to (0, 1), and (3, 1) goes to (0, 2), which wraps
// to (0, 0). Nothing runs until the sheet and frame sizes are positive.
void MagicEditor::Timer1_Timer()
{
    if (!(M.MagicSheetWidth > 0 && M.MagicSheetHeight > 0 && M.MagicFrameWidth > 0 && M.MagicFrameHeight > 0))
        return;
    if (AnimiCol < M.MagicFramesPerRow - 1) {
        AnimiCol += 1;
    } else {
        AnimiCol = 0;
        AnimiRow = static_cast<int16_t>(AnimiRow + 1);
    }
    if (AnimiRow >= M.MagicFramesPerCol)
        AnimiRow = 0;
    // Positions in 32 bits: a tall sheet goes beyond 16 bits.
    const int w = static_cast<int>(M.MagicFrameWidth);
    const int h = M.MagicFrameHeight;
    const long long sx = static_cast<long long>(M.MagicFrameWidth * AnimiCol);
    const long long sy = static_cast<long long>(h) * AnimiRow;
    drawFrame(AnimiMagicPicture, static_cast<int>(std::min<long long>(sx, INT32_MAX)),
              static_cast<int>(std::min<long long>(sy, INT32_MAX)), w, h);
    // Frames count along rows: column 1 of row 1 with 4 per row is 5.
    Label10->setText(fr::numText(M.MagicFramesPerRow * AnimiRow + AnimiCol));
}

// A left press starts a stroke at the press point and hides the area until the stroke ends.
void MagicEditor::SinglePicture_MouseDown(int button, int, int x, int y)
{
    if (button != 1)
        return;
    Shape1Visible = false;
    Line11.x1 = Line11.x2 = x;
    Line11.y1 = y;
    Line11.visible = true;
    SinglePicture->refresh();
}

// Only the stroke's end y follows the mouse: the stroke stays vertical at the press's x.
void MagicEditor::SinglePicture_MouseMove(int button, int, int, int y)
{
    if (!(button & 1) || !Line11.visible)
        return;
    Line11.y2 = y;
    SinglePicture->refresh();
}

void MagicEditor::SinglePicture_MouseUp(int button, int, int, int)
{
    if (button != 1 || !Line11.visible)
        return;
    Line11.visible = false;
    Shape1 = StrokeArea(SinglePicture->width(), Line11.x1, Line11.y1, Line11.y2);
    Shape1Visible = true;
    // The four boxes take the new area's edges, right and bottom as position plus size.
    MagicELeftBox->setText(QString::number(Shape1.x()));
    MagicETopBox->setText(QString::number(Shape1.y()));
    MagicERightBox->setText(QString::number(Shape1.x() + Shape1.width()));
    MagicEBottomBox->setText(QString::number(Shape1.y() + Shape1.height()));
    SinglePicture->refresh();
}

// Picks a sound and makes sure the game will find it: the name is read as the game reads it and
// checked for the list, and the file is copied into resource/wav unless it already is the one the
// game plays.
void MagicEditor::Command9_Click()
{
    Dialog1.initDir = fr::ci::resolve(gameFolder() + QStringLiteral("resource/wav"));
    Dialog1.filter = QStringLiteral("音效文件|*.wav");
    const QString file = fr::dialogs().openFile(Dialog1);
    if (file.isEmpty())
        return; // cancelled: the box keeps its sound
    // The name as the game will read it from the list: the file it plays.
    const QString chosenName = StripExtension(GetFileName(file));
    const QString name = ValueAsTheGameReads(chosenName);
    QByteArray gbk;
    const QString why = TypedValueProblem(name, gbk);
    if (!why.isEmpty()) {
        fr::msgBox(QStringLiteral("声音名“%1”%2，不能写入魔法列表；请换一个名字。").arg(name, why));
        return;
    }
    // The game plays the kind's sound from its resource/wav folder and from
    // nowhere else: that file is the one that must hold the sound.
    QString error;
    const QString target = fr::gameFile(gameFolder(), soundName(name), error);
    if (target.isEmpty()) {
        fr::msgBox(error);
        return;
    }
    // A sound the game would refuse is refused here, with the game's reason.
    QByteArray bytes;
    // The chosen file's bytes are read once, both for comparing with the target and for the copy.
    if (!fr::readWaveFile(file, bytes, error)) {
        fr::msgBox(error);
        return;
    }
    if (!isTheFileTheGameReads(file, target, bytes)) {
        // Chosen elsewhere: the game would not find it. Copied, with the
        // map maker's leave, it is; a file of that name already there is
        // another sound, kept unless the map maker says otherwise.
        const bool replaces = fr::fileExists(target);
        const QString where = fr::ci::resolve(target);
        const QString question =
            QStringLiteral("游戏只从 %1 读取这个声音，选择的文件 %2 不在那里，游戏找不到它。\n")
                .arg(where, file) +
            (name != chosenName ? readAs(chosenName).mid(1) + QLatin1Char('\n') : QString()) +
            (replaces ? QStringLiteral("那里已有另一个同名的声音文件。是否用选择的文件替换它？")
                      : QStringLiteral("是否把选择的文件复制到那里？"));
        // When another file would be replaced, No is the default button.
        const int style = fr::vbYesNo | fr::vbQuestion | (replaces ? fr::vbDefaultButton2 : 0);
        if (fr::msgBox(question, style) != fr::vbYes)
            return; // refused: the box keeps its sound
        if (!fr::writeOwnFile(gameFolder(), where, bytes, error)) {
            fr::msgBox(QStringLiteral("声音文件没有复制：%1").arg(error));
            return;
        }
    }
    // Reached only after the file was found in place or copied there.
    MagicWaveNameBox->setText(name);
}

QString MagicEditor::soundName(const QString& name)
{
    // "fire" gives "resource/wav/fire.wav"; the name goes through the game's reading again, as a
    // box text may not have.
    return QStringLiteral("resource/wav/") + ValueAsTheGameReads(name) + QStringLiteral(".wav");
}

QString MagicEditor::pictureName(const QString& name)
{
    return QStringLiteral("resource/bmp/") + ValueAsTheGameReads(name) + QStringLiteral(".bmp");
}

// Empty when the game reads the name unchanged; otherwise a note starting with a line break, which
// callers drop with mid(1) when it opens their message.
QString MagicEditor::readAs(const QString& name)
{
    const QString read = ValueAsTheGameReads(name);
    if (read == name)
        return {};
    return QStringLiteral("\n游戏从魔法列表读名字时去掉两端的空格（以及“//”后的注释），“%1”读作“%2”。").arg(name, read);
}

// The chosen file counts as the game's when both paths lead to one file, or when the file the game
// reads already holds exactly the chosen bytes.
bool MagicEditor::isTheFileTheGameReads(const QString& chosen, const QString& target, const QByteArray& bytes)
{
    const QString real = fr::ci::resolve(target);
    if (QFileInfo(fr::ci::resolve(chosen)).absoluteFilePath() == QFileInfo(real).absoluteFilePath())
        return true;
    const QString a = QFileInfo(chosen).canonicalFilePath();
    if (!a.isEmpty() && a == QFileInfo(real).canonicalFilePath())
        return true;
    // A copy of the same sound already there does as well.
    if (!fr::fileExists(real))
        return false;
    QByteArray there;
    QString ignored;
    // The read is capped at the chosen file's size; a failed read counts as a different file.
    return fr::readWholeFile(real, there, ignored, static_cast<qint64>(bytes.size())) && there == bytes;
}

void MagicEditor::Command10_Click()
{
    QString error;
    // Plays the file the game would play for the box's name, after the same wave check.
    const QString path = fr::gameFile(gameFolder(), soundName(MagicWaveNameBox->text()), error);
    if (path.isEmpty() || !fr::checkWaveFile(path, error)) {
        fr::msgBox(error);
        return;
    }
    fr::soundPreview().play(path);
}

// ---- The picture window -----------------------------------------------------------

MagicPictureForm::MagicPictureForm(Module1& m, ToolFormsImpl& tools) : M(m), tools_(tools)
{
    // Closing the window unloads it, as the forms runtime does.
    setAttribute(Qt::WA_DeleteOnClose);
    // Picture1 sits inside PictureFrame; the scroll bars shift it by negative offsets, in steps of
    // 32 pixels, to show its other parts.
    setWindowTitle(QStringLiteral("魔法图片"));
    PictureFrame = new QWidget(this);
    PictureFrame->setObjectName(QStringLiteral("PictureFrame"));
    PictureFrame->setAutoFillBackground(true);
    Picture1 = new fr::PicBox(PictureFrame, qRgb(64, 64, 64));
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setBoxSize(0, 0);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* s : {HScroll1, VScroll1}) {
        s->setRange(0, 0);
        s->setSingleStep(32);
        s->setPageStep(32);
    }
    // Change and Scroll alike: the sheet follows the thumb while it moves.
    QObject::connect(HScroll1, &QScrollBar::valueChanged, this, fr::guard([this](int) { HScroll1_Change(); }));
    QObject::connect(VScroll1, &QScrollBar::valueChanged, this, fr::guard([this](int) { VScroll1_Change(); }));
    Picture1->onMouseDown = [this](int b, int s, int x, int y) { Picture1_MouseDown(b, s, x, y); };
    Picture1->onMouseMove = [this](int b, int s, int x, int y) { Picture1_MouseMove(b, s, x, y); };
    Picture1->onMouseUp = [this](int b, int s, int x, int y) { Picture1_MouseUp(b, s, x, y); };
    // The selection is drawn dashed in yellow over the sheet.
    Picture1->onPaintOver = [this](QPainter& p) {
        p.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(Shape1.x(), Shape1.y(), Shape1.width(), Shape1.height());
    };
    resize(640, 480);
}

QString MagicPictureForm::sizeCaption() const
{
    return QStringLiteral("魔法图片:") + fr::numText(M.MagicSheetWidth) + QStringLiteral("×") +
           QString::number(M.MagicSheetHeight);
}

void MagicPictureForm::formLoad()
{
    setWindowTitle(sizeCaption());
    // The selection starts at the sheet's top-left.
    Shape1.moveTo(0, 0);
}

void MagicPictureForm::formResize()
{
    // The bars take their hinted thickness along the right and bottom edges; the frame gets the
    // rest.
    const int bar = VScroll1->sizeHint().width();
    PictureFrame->setGeometry(0, 0, std::max(0, width() - bar), std::max(0, height() - bar));
    VScroll1->setGeometry(width() - bar, 0, bar, std::max(0, height() - bar));
    HScroll1->setGeometry(0, height() - bar, std::max(0, width() - bar), bar);
    // A larger window shows more of the sheet, a smaller one must still
    // reach its far edge.
    setScrollMaxima();
    setWindowTitle(sizeCaption());
    Shape1.moveTo(0, 0);
    Picture1->refresh();
}

void MagicPictureForm::formUnload()
{
    tools_.afterToolClosed(this);
}

void MagicPictureForm::setScrollMaxima()
{
    // A sheet 800 wide in a frame 600 wide scrolls up to 200; a sheet smaller than the frame can't
    // scroll.
    const int w = Picture1->pic().width();
    const int h = Picture1->pic().height();
    VScroll1->setMaximum(std::max(0, h - PictureFrame->height()));
    HScroll1->setMaximum(std::max(0, w - PictureFrame->width()));
}

void MagicPictureForm::HScroll1_Change()
{
    Picture1->move(-HScroll1->value(), Picture1->y());
}

void MagicPictureForm::VScroll1_Change()
{
    Picture1->move(Picture1->x(), -VScroll1->value());
}

// Button 1 moves the selection's origin to the press point, button 2 puts it back at the top-left;
// the size stays until the next move.
void MagicPictureForm::Picture1_MouseDown(int button, int, int x, int y)
{
    if (button == 1)
        Shape1.moveTo(x, y);
    else if (button == 2)
        Shape1.moveTo(0, 0);
    Picture1->refresh();
}

// Any move, pressed or not, sizes the selection by the distance from its origin, so a drag up or
// left still grows it down and right from the origin.
void MagicPictureForm::Picture1_MouseMove(int, int, int x, int y)
{
    Shape1.setWidth(std::abs(x - Shape1.x()));
    Shape1.setHeight(std::abs(y - Shape1.y()));
    QString caption = sizeCaption() + QStringLiteral("  ") + QString::number(Shape1.width()) + QStringLiteral("×") +
                      QString::number(Shape1.height());
    // No ratio to a selection without width or height.
    if (Shape1.width() > 0 && Shape1.height() > 0) {
        // Rounded to two decimals: a 256-high sheet over a 150-high selection shows 1.71.
        auto two = [](double v) { return fr::numText(std::nearbyint(v * 100) / 100); };
        caption += QStringLiteral("  比例:") + two(M.MagicSheetWidth / Shape1.width()) + QStringLiteral("×") +
                   two(double(M.MagicSheetHeight) / Shape1.height());
    }
    setWindowTitle(caption);
    Picture1->refresh();
}

// On release the selection becomes a frame grid: the counts are the sheet's sides over the
// selection's, rounded. A 512×256 sheet with a 128×126 selection gives 4 per row and round(2.03) =
// 2 per column, so frames of 128×128; the editor then shows the preview and starts the animation.
void MagicPictureForm::Picture1_MouseUp(int button, int, int, int)
{
    if (button != 1)
        return;
    const int w = Shape1.width();
    const int h = Shape1.height();
    // A selection without width or height, or one that holds no whole
    // frame of the sheet, gives no grid: the release changes nothing.
    if (w <= 0 || h <= 0)
        return;
    const double perRow = std::nearbyint(M.MagicSheetWidth / w);
    const double perCol = std::nearbyint(double(M.MagicSheetHeight) / h);
    if (perRow < 1 || perCol < 1)
        return;
    Shape1.moveTo(0, 0);
    Picture1->refresh();
    MagicEditor& e = tools_.MagicEditorForm.get();
    M.MagicFrameWidth = w;
    M.MagicFrameHeight = static_cast<int16_t>(h);
    e.MagicRowCountsBox->setText(fr::numText(perRow));
    e.MagicColCountsBox->setText(fr::numText(perCol));
    M.MagicFramesPerRow = perRow;
    M.MagicFramesPerCol = static_cast<int16_t>(perCol);
    // Frames of 30 pixels or less are no magic's: the window stays for
    // another try.
    const double frameW = M.MagicSheetWidth / perRow;
    // The counts are already in the editor by now; the size boxes are filled only for frames over
    // 30 pixels.
    if (!(frameW > 30))
        return;
    e.MagicSmallWidthBox->setText(fr::numText(frameW));
    const double frameH = M.MagicSheetHeight / perCol;
    if (!(frameH > 30))
        return;
    e.MagicSmallHeightBox->setText(fr::numText(frameH));
    e.SetUpPreview();
    hide();
    e.show();
    e.raise();
    e.Timer1.setEnabled(true);
    e.Command2->setText(Stop);
}

} // namespace tilesmith
