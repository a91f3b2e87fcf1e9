/*
 * Runs every event handler inside one error boundary: exceptions are caught and shown in a message
 * box, and a nesting-depth counter marks one command. Within a command, a shared set of message
 * texts lets repeated messages show only once; the set is emptied when the outermost command
 * starts and ends. Ending the program sets a flag and either calls a test hook or leaves the event
 * loop. Screen size and work area come from a test override, the primary screen or an 800x600
 * fallback. An application-wide event filter, installed once, swallows pastes from an empty
 * clipboard or selection.
 */
#include "app.h"

#include "convert.h"
#include "dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTextEdit>

#include <new>

namespace fr {
namespace {

// Depth of nested guarded calls; zero means no command is running.
int g_depth = 0;
QSet<QString> g_shown;
bool g_endRequested = false;
std::function<void(int)> g_endHook;
QSize g_screenOverride;

// Stops the pastes that would take nothing from the clipboard: the paste
// keys in a text box, and the middle button (which pastes the X selection)
// in a multi-line one. Everything else passes on unchanged.
class PasteGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            if (!static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste) || !isTextBox(o))
                return false;
            // Returning true swallows the paste key only when the clipboard has no text.
            return !holdsText(QClipboard::Clipboard);
        }
        // A multi-line box takes the middle button on its viewport.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
            o->isWidgetType() && isTextBox(static_cast<QWidget*>(o)->parentWidget()))
            return QGuiApplication::clipboard()->supportsSelection() && !holdsText(QClipboard::Selection);
        return false;
    }

private:
    static bool isTextBox(QObject* o)
    {
        return qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o);
    }
    static bool holdsText(QClipboard::Mode mode) { return !QGuiApplication::clipboard()->text(mode).isEmpty(); }
};

} // namespace

void guardPastes()
{
    // The QPointer becomes null if the filter is destroyed, so a later call installs a new one; a
    // repeat call while it lives does nothing.
    static QPointer<QObject> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed)
        return;
    installed = new PasteGuard(app);
    app->installEventFilter(installed);
}

void guarded(const std::function<void()>& fn)
{
    if (g_depth == 0)
        g_shown.clear();
    ++g_depth;
    // Leave is destroyed after any catch block runs, so the message box is still shown inside the
    // command and is de-duplicated.
    struct Leave {
        ~Leave()
        {
            if (--g_depth == 0)
                g_shown.clear();
        }
    } leave;
    try {
        fn();
    } catch (const RuntimeError& e) {
        msgBox(QStringLiteral("运行时错误：%1").arg(e.text()), vbCritical);
    } catch (const std::bad_alloc&) {
        msgBox(QStringLiteral("内存不足，操作未能完成。"), vbCritical);
    } catch (const std::exception& e) {
        msgBox(QStringLiteral("运行时错误：%1").arg(QString::fromUtf8(e.what())), vbCritical);
    } catch (...) {
        msgBox(QStringLiteral("运行时错误：未知错误。"), vbCritical);
    }
}

bool inCommand()
{
    return g_depth > 0;
}

bool firstInCommand(const QString& text)
{
    // Outside a command every message counts as first.
    if (g_depth == 0)
        return true;
    if (g_shown.contains(text))
        return false;
    g_shown.insert(text);
    return true;
}

void endProgram(int code)
{
    // The flag is set before the hook runs, so the hook already sees endRequested() as true.
    g_endRequested = true;
    if (g_endHook)
        g_endHook(code);
    else
        QCoreApplication::exit(code);
}

bool endRequested()
{
    return g_endRequested;
}

void setEndProgramHook(std::function<void(int)> hook)
{
    g_endHook = std::move(hook);
    // Installing a hook clears any earlier request.
    g_endRequested = false;
}

QSize screenSize()
{
    // A default QSize is invalid (-1x-1), so setScreenSizeForTest(QSize()) removes the override.
    if (g_screenOverride.isValid())
        return g_screenOverride;
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->size();
    return {800, 600};
}

QRect workArea()
{
    if (g_screenOverride.isValid())
        return {QPoint(0, 0), g_screenOverride};
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {0, 0, 800, 600};
}

void setScreenSizeForTest(QSize size)
{
    g_screenOverride = size;
}

} // namespace fr
