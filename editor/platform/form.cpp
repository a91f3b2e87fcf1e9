#include "form.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

namespace fr {
namespace {

Form* g_lastActive = nullptr;
Form* g_justShown = nullptr;
// The frame the window manager put around the last framed window of the
// program: the frame a window about to show will get.
QMargins g_frame;

// The frame of `w` when it has one, else the program's windows' frame.
QMargins frameOf(const QWidget& w)
{
    const QMargins own = windowFrame(w);
    if (!own.isNull())
        g_frame = own;
    return own.isNull() ? g_frame : own;
}

// The smallest size the window's layout lets it have.
QSize minimumOf(const QWidget& w)
{
    return w.minimumSize().expandedTo(w.minimumSizeHint());
}

} // namespace

void Form::hideAndShow()
{
    QWidget* w = formWidget();
    w->show();
    w->raise();
    w->activateWindow();
    w->update();
}

QMargins windowFrame(const QWidget& w)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    // The platform window knows its frame as soon as the window manager
    // sets it; the widget's own record of it may lag behind a window shown
    // again.
    if (const QWindow* window = w.windowHandle())
        return window->frameMargins();
    const QRect inner = w.geometry();
    const QRect outer = w.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

namespace detail {

void formShown(Form* f)
{
    g_justShown = f;
    if (f->formWidget()->isActiveWindow())
        formFocusIn(f);
}

void formFocusIn(Form* f)
{
    if (f == g_lastActive && f != g_justShown)
        return;
    g_lastActive = f;
    if (g_justShown == f)
        g_justShown = nullptr;
    guarded([f] { f->formActivate(); });
}

void keepPlace(QWidget* w, const QRect& kept)
{
    if (w->geometry() != kept)
        w->setGeometry(kept);
    // Setting the same geometry again still makes the position the
    // window's own, which is what the window manager is told when the window
    // is mapped.
    if (QWindow* window = w->windowHandle())
        window->setGeometry(kept);
}

QRect fitInside(const QRect& want, const QMargins& frame, const QRect& area, const QSize& minimum, bool move)
{
    const QRect room = area.marginsRemoved(frame);
    QRect r(want.topLeft(), want.size().boundedTo(room.size()).expandedTo(minimum));
    if (move) {
        if (r.right() > room.right())
            r.moveRight(room.right());
        if (r.bottom() > room.bottom())
            r.moveBottom(room.bottom());
        if (r.left() < room.left())
            r.moveLeft(room.left());
        if (r.top() < room.top())
            r.moveTop(room.top());
    }
    return r;
}

Qt::WindowStates placeForShow(QWidget* w, const WindowPlace* place)
{
    const QMargins frame = frameOf(*w);
    const Qt::WindowStates sizes = Qt::WindowMaximized | Qt::WindowFullScreen;
    // Without a window manager (the offscreen platform) nothing frames the
    // window: it takes its state at once.
    const bool framed = QGuiApplication::platformName() != QLatin1String("offscreen");
    Qt::WindowStates later;
    if (place) {
        later = framed ? place->state : Qt::WindowStates();
        const Qt::WindowStates now = (w->windowState() & ~sizes) | (framed ? Qt::WindowStates() : place->state);
        if (w->windowState() != now)
            w->setWindowState(now);
        keepPlace(w, fitInside(place->normal, frame, workArea(), minimumOf(*w), true));
        return later;
    }
    if (framed && (w->windowState() & sizes)) {
        // Loaded maximized (where its last load stood so): shown normal first.
        later = w->windowState() & sizes;
        w->setWindowState(w->windowState() & ~sizes);
    }
    const bool own = w->testAttribute(Qt::WA_Moved);
    const QRect fitted = fitInside(w->geometry(), frame, workArea(), minimumOf(*w), own);
    if (fitted.topLeft() != w->geometry().topLeft())
        w->setGeometry(fitted);
    else if (fitted.size() != w->size())
        w->resize(fitted.size());
    return later;
}

bool fitFramed(QWidget* w)
{
    const QMargins frame = windowFrame(*w);
    if (frame.isNull())
        return false;
    frameOf(*w);
    const QRect fitted = fitInside(w->geometry(), frame, workArea(), minimumOf(*w), true);
    if (fitted != w->geometry())
        w->setGeometry(fitted);
    return true;
}

namespace {

// Watches a shown window's platform window until its frame is known.
class FramingWatch : public QObject {
public:
    FramingWatch(QWidget* w, std::function<void()> fn) : QObject(w), w_(w), fn_(std::move(fn)) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
            check();
            break;
        case QEvent::Hide:
            deleteLater();
            break;
        default:
            break;
        }
        return false;
    }
    void check()
    {
        if (done_ || !w_->isVisible() || windowFrame(*w_).isNull())
            return;
        done_ = true;
        // Out of the platform's event: the window may change its geometry.
        QMetaObject::invokeMethod(w_, [fn = fn_] { guarded(fn); }, Qt::QueuedConnection);
        deleteLater();
    }

private:
    QWidget* w_;
    std::function<void()> fn_;
    bool done_ = false;
};

} // namespace

void whenFramed(QWidget* w, std::function<void()> fn)
{
    QWindow* window = w->windowHandle();
    if (!window || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // Only what the platform says after the window is mapped counts: a
    // frame known before is the one of its last showing.
    window->installEventFilter(new FramingWatch(w, std::move(fn)));
}

void formGone(Form* f)
{
    if (g_lastActive == f)
        g_lastActive = nullptr;
    if (g_justShown == f)
        g_justShown = nullptr;
}

} // namespace detail
} // namespace fr
