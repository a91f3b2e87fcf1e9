#include "form.h"

#include <QGuiApplication>
#include <QWindow>

namespace fr {
namespace {

Form* g_lastActive = nullptr;
Form* g_justShown = nullptr;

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

void formGone(Form* f)
{
    if (g_lastActive == f)
        g_lastActive = nullptr;
    if (g_justShown == f)
        g_justShown = nullptr;
}

} // namespace detail
} // namespace fr
