/*
 * Implements the two-column attribute forms of the NPC, monster and role editors, and the holder
 * that builds and shows the editor's tool windows. An AttribForm shows names on the left and
 * values on the right, and keeps both lists on the same row and scroll position. Values are edited
 * in a line box laid over the value list and written through the pointers `b_` binds: the
 * attribute records, the per-instance value table, the current instance and the edit log. Keys 1
 * and 2 move an attribute while the order is unlocked. ToolFormsImpl gives each tool form a
 * factory, binds the NPC, monster and role forms to Module1's arrays and Module2's save functions,
 * and brings forms to the front on request.
 */
#include "tool_forms.h"

#include "placement_form.h"

#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "shell/module2.h"
#include "platform/gbk.h"
#include "platform/paths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tilesmith {

namespace {

// Rows of one height whatever script their text is in (Chinese glyphs come
// from a taller font than digits), so that a name and its value stand on
// one line in the two lists.
class EvenRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Measures a sample that mixes a Chinese glyph with Latin letters, one tall and one
    // descending, so every row is tall enough for both fonts. The width still comes from the row's
    // own text.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem sample = option;
        initStyleOption(&sample, index);
        sample.text = QStringLiteral("种Ag");
        const QWidget* w = option.widget;
        // Without a view widget, the application style measures the row.
        const QStyle* style = w ? w->style() : QApplication::style();
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(style->sizeFromContents(QStyle::CT_ItemViewItem, &sample, QSize(), w).height());
        return s;
    }
};

} // namespace

// With a Main accessor the program leaves through Main's exit command; without one it ends at once
// with code 0.
void ExitEditor(const std::function<Main&()>& main)
{
    if (main)
        main().Menu_Exit_Click();
    else
        fr::endProgram(0);
}

// `placing` is -1 while a placement is armed and is reset to 0 in every case. Only an armed
// placement with a Main accessor restores the brush cursor and hides the box.
void EndPlacement(int16_t& placing, const std::function<Main&()>& main)
{
    const bool armed = placing == -1;
    placing = 0;
    if (!armed || !main)
        return;
    Main& m = main();
    m.ShowBrushCursor();
    // The box still stands where the last click placed the sprite, and the
    // pointer is in another window: the brush tile it shows now would hide
    // the sprite's upper cell (on grass, unseen as a cursor). It comes back
    // when the pointer moves over the map.
    m.MainPic->hide();
}

AttribForm::AttribForm(const QString& title, const AttribArray& attribs, const int16_t& count)
    : attribs_(attribs), count_(count)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose); // closing the window unloads the form
    // The menu bar takes the top MenuH pixels, so the height and every control's top edge add
    // MenuH.
    resize(420, 520 + MenuH);
    MenuBar = new QMenuBar(this);
    MenuBar->setGeometry(0, 0, 420, MenuH);
    ListCaption = new ListBox(this);
    ListCaption->setObjectName(QStringLiteral("ListCaption"));
    ListCaption->setGeometry(10, 10 + MenuH, 190, 500);
    ListData = new ListBox(this);
    ListData->setObjectName(QStringLiteral("ListData"));
    ListData->setGeometry(210, 10 + MenuH, 200, 500);
    Frame1 = new QLabel(this);
    Frame1->setGeometry(10, MenuH, 190, 10);
    TextInput = new QLineEdit(this);
    TextInput->setObjectName(QStringLiteral("TextInput"));
    // The box stays hidden until a left press or Enter on the value list opens it.
    TextInput->hide();
    QObject::connect(ListCaption, &QListWidget::itemClicked, this,
                     fr::guard([this](QListWidgetItem* it) { listCaptionClick(ListCaption->row(it)); }));
    QObject::connect(ListData, &QListWidget::itemClicked, this,
                     fr::guard([this](QListWidgetItem* it) { listDataClick(ListData->row(it)); }));
    QObject::connect(ListCaption, &QListWidget::itemDoubleClicked, this,
                     fr::guard([this](QListWidgetItem*) { listCaptionDblClick(); }));
    // Each list reports its current row to rowChosen, which moves the other list to the same row.
    for (ListBox* list : {ListCaption, ListData}) {
        list->setItemDelegate(new EvenRows(list));
        QObject::connect(list, &QListWidget::currentRowChanged, this, fr::guard([this](int row) { rowChosen(row); }));
        // A name and its value stand on one line: the lists scroll together.
        ListBox* other = list == ListCaption ? ListData : ListCaption;
        // Each scroll bar sets the other. QScrollBar::setValue emits nothing when the value is
        // unchanged, so the pair does not loop.
        QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, other->verticalScrollBar(),
                         &QScrollBar::setValue);
    }
    // The caption list is filtered for keys 1 and 2 and the value list for Enter. Mouse presses
    // arrive at the value list's viewport, so that is filtered too.
    ListCaption->installEventFilter(this);
    ListData->installEventFilter(this);
    ListData->viewport()->installEventFilter(this);
    QObject::connect(TextInput, &QLineEdit::returnPressed, this, fr::guard([this] { commitTextInput(); }));
}

// The object names let MenuItem find the actions. The lock item starts checked; after that,
// toggleOrderLock sets its mark from OrderLocked.
void AttribForm::buildFileMenu(const char* addName, const QString& lockText, const char* exitName,
                               std::function<Main&()> main)
{
    QMenu* file = MenuBar->addMenu(QStringLiteral("文件"));
    file->setObjectName(QStringLiteral("Menu_File"));
    QAction* add = file->addAction(QStringLiteral("添加属性"));
    add->setObjectName(QString::fromLatin1(addName));
    QObject::connect(add, &QAction::triggered, this, fr::guard([this](bool) { addNewAttrib(); }));
    Menu_AttribOrderLock = file->addAction(lockText);
    Menu_AttribOrderLock->setObjectName(QStringLiteral("Menu_AttribOrderLock"));
    Menu_AttribOrderLock->setCheckable(true);
    Menu_AttribOrderLock->setChecked(true);
    QObject::connect(Menu_AttribOrderLock, &QAction::triggered, this,
                     fr::guard([this](bool) { toggleOrderLock(); }));
    QAction* exit = file->addAction(QStringLiteral("退出"));
    exit->setObjectName(QString::fromLatin1(exitName));
    QObject::connect(exit, &QAction::triggered, this, fr::guard([main = std::move(main)](bool) { ExitEditor(main); }));
}

// Searches all children by object name and gives null when no action has that name.
QAction* AttribForm::MenuItem(const QString& name) const { return findChild<QAction*>(name); }

bool AttribForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListCaption && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // The keys 1 and 2 of the main keyboard, not the keypad's.
        if ((k->key() == Qt::Key_1 || k->key() == Qt::Key_2) && !(k->modifiers() & Qt::KeypadModifier)) {
            // 49 and 50 are the Windows key codes of '1' and '2', the codes moveAttribute tests.
            // Returning true keeps the list from treating the key as a keyboard search.
            fr::guarded([&] { moveAttribute(k->key() == Qt::Key_1 ? 49 : 50); });
            return true;
        }
    }
    if (o == ListData && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            fr::guarded([&] { openTextInput(); });
            return true;
        }
    }
    const bool mouse = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick ||
                       e->type() == QEvent::MouseButtonRelease;
    // Every press, double click and release of a non-left button is swallowed. Only the press
    // hides the box.
    if (o == ListData->viewport() && mouse && static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton) {
        // Another button only hides the box: the list never sees the
        // press, so the row under the pointer is not selected.
        if (e->type() == QEvent::MouseButtonPress)
            fr::guarded([&] { openTextInput(2); });
        return true;
    }
    // A left press is not swallowed: after the box opens at the pointer, the list handles the
    // press too.
    if (o == ListData->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(e);
        const QPoint pos = me->position().toPoint();
        // The press selects its row first, as the list does on a press.
        if (QListWidgetItem* it = ListData->itemAt(pos))
            ListData->setCurrentItem(it);
        fr::guarded([&] { openTextInput(1, pos.x(), pos.y()); });
        // The list's own handling of this press may take the focus back
        // from the box: give it back once the press is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (TextInput->isVisible()) {
                    TextInput->setFocus();
                    TextInput->selectAll();
                }
            },
            Qt::QueuedConnection);
    }
    return fr::FormWindow<QWidget>::eventFilter(o, e);
}

// Setting the other list's row emits currentRowChanged again, which would call back here.
// `syncing_` ends that second call at once. A list shorter than `row` keeps its row, and -1 (a
// cleared list) changes nothing.
void AttribForm::rowChosen(int row)
{
    if (syncing_ || row < 0)
        return;
    syncing_ = true;
    for (ListBox* list : {ListCaption, ListData})
        if (row < list->count())
            list->setCurrentRow(row);
    syncing_ = false;
    if (b_.sel)
        *b_.sel = static_cast<int16_t>(row);
}

void AttribForm::listCaptionClick(int row)
{
    // A caption row with no value row beside it is ignored.
    if (row < 0 || row >= ListData->count())
        return;
    rowChosen(row);
}

void AttribForm::listDataClick(int row) { listCaptionClick(row); }

void AttribForm::openTextInput(int button, int x, int y)
{
    // Any button but 1 only hides the box.
    if (button != 1) {
        TextInput->hide();
        return;
    }
    // x and y are viewport positions, so the list's own position is added. The box runs to the
    // list's right edge but is never narrower than 80: with a list 200 wide and x = 150 it is 80,
    // not 50.
    TextInput->setGeometry(ListData->x() + x, ListData->y() + y, std::max(80, ListData->width() - x), 22);
    QListWidgetItem* it = ListData->currentItem();
    TextInput->setText(it ? it->text() : QString());
    TextInput->show();
    TextInput->setFocus();
    TextInput->selectAll();
}

void AttribForm::commitTextInput()
{
    // The row is read before the box hides and the focus moves; with no current row (after
    // removeRow) nothing is committed.
    const int row = ListData->currentRow();
    TextInput->hide();
    ListData->setFocus();
    if (row < 0)
        return;
    const QString text = TextInput->text();
    QByteArray enc;
    // The value goes into list files and statements as one field.
    const QString why = TypedValueProblem(text, enc);
    // A value TypedValueProblem rejects leaves both the list and the data unchanged; the message
    // names the attribute, or the row number when it has no caption row.
    if (!why.isEmpty()) {
        const QListWidgetItem* name = ListCaption->item(row);
        fr::msgBox(QStringLiteral("属性“%1”的值“%2”%3，没有改动。")
                       .arg(name ? name->text() : QString::number(row), text, why));
        return;
    }
    ListData->item(row)->setText(text);
    if (!b_.attribs)
        return;
    // A form bound without a value table (the role form) stores the value in the attribute record
    // itself.
    if (!b_.values) {
        // The role's values are the records' data fields.
        if (row < AttribSlots)
            (*b_.attribs)[row].data = enc;
        return;
    }
    // Otherwise the value goes to the current instance's column for this attribute, within both
    // slot limits, and the edit log notes that cell.
    if (b_.cur && *b_.cur >= 0 && *b_.cur < InstanceSlots && row < AttribSlots) {
        (*b_.values)[*b_.cur][row] = enc;
        if (b_.edits)
            b_.edits->noteValue(*b_.cur, row);
    }
}

void AttribForm::moveAttribute(int keyCode)
{
    // Moves happen only while OrderLocked is 0 and the form has been bound.
    if (OrderLocked != 0 || !b_.attribs || !b_.sel || !b_.count)
        return;
    const int s = *b_.sel;
    // Example: count 5 and sel 0 — key 49 does nothing, key 50 gives t = 1.
    const int n = std::min<int>(*b_.count, AttribSlots);
    if (s < 0 || s > n - 1)
        return;
    int t;
    if (keyCode == 49 && s > 0)
        t = s - 1;
    else if (keyCode == 50 && s < n - 1)
        t = s + 1;
    else
        return;
    // Every instance's values swap columns along with the records, so each value stays with its
    // attribute.
    auto swapAll = [&] {
        if (b_.values && b_.instances)
            for (int i = 0; i < std::min<int>(*b_.instances, InstanceSlots); ++i)
                std::swap((*b_.values)[i][t], (*b_.values)[i][s]);
        std::swap((*b_.attribs)[t], (*b_.attribs)[s]);
    };
    swapAll();
    if (b_.save && !b_.save()) {
        // A swap undoes itself, so running it twice restores the order.
        swapAll(); // the file keeps the old order, and so does the form
        return;
    }
    // Only the two swapped rows change text.
    for (int r : {s, t})
        if (r < ListCaption->count() && r < ListData->count()) {
            ListCaption->item(r)->setText(fr::gbk::decode((*b_.attribs)[r].name));
            ListData->item(r)->setText(fr::gbk::decode((*b_.attribs)[r].data));
        }
    // The highlight goes with the moved attribute, so the row shown
    // selected is the one the next key moves.
    rowChosen(t);
    *b_.sel = static_cast<int16_t>(t);
}

void AttribForm::toggleOrderLock()
{
    // -1 is locked and 0 unlocked.
    OrderLocked = OrderLocked ? 0 : -1;
    // The item's check mark shows the lock.
    if (Menu_AttribOrderLock)
        Menu_AttribOrderLock->setChecked(OrderLocked != 0);
}

void AttribForm::addNewAttrib()
{
    // Mode -1 asks the dialog for a new attribute.
    if (b_.openDialog)
        b_.openDialog(-1);
}

void AttribForm::listCaptionDblClick()
{
    // The double-clicked row becomes the selection before the dialog opens in mode 0 for it.
    if (b_.sel && ListCaption->currentRow() >= 0)
        *b_.sel = static_cast<int16_t>(ListCaption->currentRow());
    if (b_.openDialog)
        b_.openDialog(0);
}

void AttribForm::removeRow(int i)
{
    // The lists would make a neighbour of the removed row current, and an
    // open box would then commit the removed attribute's value into it:
    // after a removal no row is selected and the box is hidden.
    TextInput->hide();
    // Taking an item out makes a neighbour current, and its currentRowChanged would reach
    // rowChosen. `syncing_` stops that while both lists lose the row and their selection.
    syncing_ = true;
    for (ListBox* list : {ListCaption, ListData}) {
        if (i >= 0 && i < list->count())
            delete list->takeItem(i);
        list->setCurrentRow(-1);
        list->clearSelection();
    }
    syncing_ = false;
    // No attribute stays selected after a removal.
    if (b_.sel)
        *b_.sel = -1;
}

void AttribForm::formLoad()
{
    ListCaption->clear();
    ListData->clear();
    // At most 50 rows, up to the first free record.
    const int n = std::clamp<int>(count_, 0, SearchedSlots);
    // Rows stop at the first record with a negative index: a count of 10 with record 3 free shows
    // rows 0 to 2.
    for (int i = 0; i < n && attribs_[i].index >= 0; ++i) {
        ListCaption->addItem(fr::gbk::decode(attribs_[i].name));
        ListData->addItem(fr::gbk::decode(attribs_[i].data));
    }
}

void AttribForm::setRow(int i, const QString& caption, const QString& data)
{
    if (i < 0)
        return;
    // Records added after the form was loaded have no rows yet.
    while (ListCaption->count() <= i)
        ListCaption->addItem(QString());
    while (ListData->count() <= i)
        ListData->addItem(QString());
    ListCaption->item(i)->setText(caption);
    ListData->item(i)->setText(data);
}

namespace {

// PlacementKind is built by aggregate initialization, so these values must follow the order of its
// members.
const PlacementKind NpcKindDef{AttribKind::Npc,
                                "npc",
                                3,
                                32,
                                48,
                                8,
                                256,
                                96,
                                QStringLiteral("Npc"),
                                QStringLiteral("超过一张地图内最大npc数目！"),
                                QStringLiteral("个活动NPC"),
                                QStringLiteral("NPC"),
                                false,
                                "Menu_AddNewAttrib",
                                "Menu_exit"};
// The monster kind fills the same members in the same order, with its own numbers, texts, flag and
// menu object names.
const PlacementKind MonsterKindDef{AttribKind::Monster,
                                    "monster",
                                    4,
                                    64,
                                    64,
                                    3,
                                    192,
                                    512,
                                    QStringLiteral("怪物"),
                                    QStringLiteral("超过一张地图内最大Monster数目！"),
                                    QStringLiteral("个活动Monster"),
                                    QStringLiteral("Monster"),
                                    true,
                                    "Menu_NewAtrribute",
                                    "Menu_Exit"};

} // namespace

// Each form gets a factory. The placement and role forms reach the script editor through
// ScriptEditorForm.get() when they need it, not when they are built.
ToolFormsImpl::ToolFormsImpl(Module1& m, Module2& p, std::function<void()> showMain, std::function<Main&()> main)
    : m_(m), ScriptEditorForm([this, &m, showMain, main] { return new ScriptEditor(m, *this, showMain, main); }),
      ActiveNpc([this, &m, &p, main] {
          auto* f = new PlacementForm(QStringLiteral("添加活动NPC(随机走动型)"), NpcKindDef, m, p, main,
                                      [this]() -> ScriptEditor& { return ScriptEditorForm.get(); });
          // bind ties the form to the kind's records, count, value table, instance count, current
          // instance, selection, list save and edit log, and routes its dialog requests to
          // showAddNewAttribute for the kind.
          f->bind({AttribKind::Npc, &m.NpcAttribs, &m.NpcAttribCount, &m.NpcValues, &m.NpcCount, &m.CurNpc,
                   &m.NpcAttribSel, [&p] { return p.SaveNpcAttribList(); },
                   [this](int mode) { showAddNewAttribute(AttribKind::Npc, mode); }, &m.NpcEdits});
          return f;
      }),
      ActiveMonster([this, &m, &p, main] {
          auto* f = new PlacementForm(QStringLiteral("添加活动Monster(随机走动型)"), MonsterKindDef, m, p, main,
                                      [this]() -> ScriptEditor& { return ScriptEditorForm.get(); });
          f->bind({AttribKind::Monster, &m.MonsterAttribs, &m.MonsterAttribCount, &m.MonsterValues,
                   &m.MonsterCount, &m.CurMonster, &m.MonsterAttribSel,
                   [&p] { return p.SaveMonsterAttribList(); },
                   [this](int mode) { showAddNewAttribute(AttribKind::Monster, mode); }, &m.MonsterEdits});
          return f;
      }),
      AddRole([this, &m, &p, main] {
          auto* f = new RoleForm(
              m, p, main, [this]() -> ScriptEditor& { return ScriptEditorForm.get(); },
              [this](QWidget* w) { afterToolClosed(w); });
          // The null value table, instance count and current instance make commitTextInput write
          // into the role records and make moveAttribute swap only the records.
          f->bind({AttribKind::Role, &m.RoleAttribs, &m.RoleAttribCount, nullptr, nullptr, nullptr,
                   &m.RoleAttribSel, [&p] { return p.SaveRoleAttribList(); },
                   [this](int mode) { showAddNewAttribute(AttribKind::Role, mode); }});
          return f;
      }),
      AddNewAttributeForm([this, &m, &p] { return new AddNewAttribute(m, p, *this); }),
      MagicEditorForm([this, &m] { return new MagicEditor(m, *this); }),
      MagicPicture([this, &m] { return new MagicPictureForm(m, *this); })
{
}

ToolFormsImpl::~ToolFormsImpl() = default;

// Role falls to the end, so any kind but Npc and Monster gives the role form.
AttribForm& ToolFormsImpl::attribForm(AttribKind kind)
{
    switch (kind) {
    case AttribKind::Npc: return ActiveNpc.get();
    case AttribKind::Monster: return ActiveMonster.get();
    case AttribKind::Role: break;
    }
    return AddRole.get();
}

void ToolFormsImpl::showAddNewAttribute(AttribKind kind, int mode)
{
    // The kind and the mode are set each time. An open dialog that serves
    // the same request only comes to the front; one open for another kind,
    // mode or record loads again for this one, so that its boxes and its
    // commands always belong to the same record.
    Module1& m = m_;
    // The selection is read before the check, so a dialog open for another record of the same kind
    // and mode loads again.
    const char* name = kind == AttribKind::Npc ? "npc" : kind == AttribKind::Monster ? "monster" : "role";
    const int16_t sel = kind == AttribKind::Npc       ? m.NpcAttribSel
                        : kind == AttribKind::Monster ? m.MonsterAttribSel
                                                      : m.RoleAttribSel;
    if (AddNewAttributeForm.loaded() && !AddNewAttributeForm.get().serves(name, mode, sel))
        AddNewAttributeForm.unload();
    // The kind's name and mode are written before get() fetches the dialog.
    m.AttribKindName = name;
    int16_t& md = kind == AttribKind::Npc       ? m.NpcAttribMode
                  : kind == AttribKind::Monster ? m.MonsterAttribMode
                                                : m.RoleAttribMode;
    md = static_cast<int16_t>(mode);
    AddNewAttribute& f = AddNewAttributeForm.get();
    f.show();
    f.raise();
}

void ToolFormsImpl::showScriptEditor()
{
    ScriptEditor& f = ScriptEditorForm.get();
    f.show();
    f.raise();
    f.activateWindow();
}

namespace {

template <class F>
void bringUp(F& f)
{
    f.show();
    f.raise();
    f.activateWindow();
}

} // namespace

void ToolFormsImpl::showNpcEditor() { bringUp(ActiveNpc.get()); }

void ToolFormsImpl::showMonsterEditor() { bringUp(ActiveMonster.get()); }

void ToolFormsImpl::showRoleEditor() { bringUp(AddRole.get()); }

void ToolFormsImpl::showMagicEditor() { bringUp(MagicEditorForm.get()); }

// Ends a placement in progress by setting it to 0. When no other visible top-level window remains,
// popups and tooltips aside, the script editor comes up, so a window stays on screen.
void ToolFormsImpl::afterToolClosed(QWidget* closing, int16_t* placing)
{
    if (placing)
        *placing = 0;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anyVisible = std::any_of(windows.begin(), windows.end(), [closing](QWidget* w) {
        return w != closing && w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup &&
               w->windowType() != Qt::ToolTip;
    });
    if (!anyVisible)
        showScriptEditor();
}

// Same fallback as attribForm: anything not Npc or Monster gives the role form.
AttribRows& ToolFormsImpl::rows(AttribKind kind)
{
    switch (kind) {
    case AttribKind::Npc: return ActiveNpc.get();
    case AttribKind::Monster: return ActiveMonster.get();
    case AttribKind::Role: break;
    }
    return AddRole.get();
}

void ToolFormsImpl::showAttribForm(AttribKind kind)
{
    // The forms have different types, so each branch is cast to AttribForm to give the conditional
    // one type.
    AttribForm& f = kind == AttribKind::Npc       ? static_cast<AttribForm&>(ActiveNpc.get())
                    : kind == AttribKind::Monster ? static_cast<AttribForm&>(ActiveMonster.get())
                                                  : static_cast<AttribForm&>(AddRole.get());
    f.show();
    f.raise();
    f.activateWindow();
}

} // namespace tilesmith
