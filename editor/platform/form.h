#pragma once
// Forms: top-level windows with the event procedures the editor's code is
// written against (load, activate, resize, query-unload, unload, lost focus,
// key down). `Form` is a plain mixin (a class can have only one QObject
// base); `FormWindow<QMainWindow>` or `FormWindow<QWidget>` joins it to a
// window. `FormRef` creates a form on first use, as a first reference does.
#include "app.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMoveEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWidget>

#include <functional>
#include <memory>

namespace fr {

class Form {
public:
    virtual ~Form() = default;

    virtual void formLoad() {}
    virtual void formActivate() {}
    virtual void formResize() {}
    virtual void formQueryUnload(bool& cancel) {}
    virtual void formUnload() {}
    virtual void formLostFocus() {}
    // True when the key was handled (it then goes no further).
    virtual bool formKeyDown(int keyCode, int shift) { return false; }

    virtual QWidget* formWidget() = 0;

    // Brings the form to the front and repaints it, as hiding and showing it
    // again would, without unmapping the window.
    void hideAndShow();
};

// Where a window stood when it was last hidden: its client area on the
// screen in its normal state (neither maximized nor full screen), and
// whether it was maximized or full screen then.
struct WindowPlace {
    QRect normal;
    Qt::WindowStates state;
    bool known() const { return normal.isValid(); }
};

// The frame a window manager puts around the top-level window `w` (its
// title bar and borders): none before it is framed, and none on the
// offscreen platform, which reports a frame that nothing draws.
QMargins windowFrame(const QWidget& w);

namespace detail {
// A window shown again with no position of its own is placed anew by a
// window manager (at the screen's centre or a free corner), wherever the
// user had put it. `keepPlace` gives the window the place and size it had
// when it was hidden (`kept`, its client area on the screen), as its own
// explicit position, so it comes back where it stood.
void keepPlace(QWidget* w, const QRect& kept);

// The client area `want` of a window framed by `frame`, made smaller where
// its frame would not fit `area` (never below `minimum`) and, with `move`,
// moved so that its frame lies inside `area` (its top-left corner first,
// where even the smallest size does not fit).
QRect fitInside(const QRect& want, const QMargins& frame, const QRect& area, const QSize& minimum, bool move);

// Every form's window passes here on its way to the screen, so every
// window opens inside the screen's work area. `place` (when given) becomes
// its normal geometry, as its own position; then its normal geometry is
// fitted to the work area with the frame the window manager puts around the
// program's windows (the last one seen). A window with no position of its
// own is only made smaller: the window manager places it. Returns the
// place's state (maximized, full screen), which the window takes once it is
// framed: a window manager keeps the normal size of a window that it
// maximizes on screen, while one mapped maximized has none to go back to.
Qt::WindowStates placeForShow(QWidget* w, const WindowPlace* place);
// Once a shown window is framed: its frame fitted to the work area. False
// while the frame is not known yet.
bool fitFramed(QWidget* w);
// Calls `fn` once, from the event loop, when the window manager has framed
// the shown window `w` (its frame is known); never when `w` hides first.
void whenFramed(QWidget* w, std::function<void()> fn);
} // namespace detail

namespace detail {
// Called when a form's window becomes active or is shown; fires
// formActivate when the form differs from the last active form of the
// program, or was just shown.
void formShown(Form* f);
void formFocusIn(Form* f);
void formGone(Form* f);
} // namespace detail

template <class Base>
class FormWindow : public Base, public Form {
public:
    using Base::Base;
    ~FormWindow() override { detail::formGone(this); }
    QWidget* formWidget() override { return this; }

    // Hidden and shown again, the form keeps its place, its normal size and
    // its state (maximized or not); whenever it shows, it opens inside the
    // screen's work area.
    void setVisible(bool visible) override
    {
        if (this->isWindow()) {
            if (!visible && this->isVisible()) {
                place_->normal = normal_.isValid() ? normal_ : this->geometry();
                place_->state = this->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
                hidden_ = true;
            } else if (visible && !this->isVisible()) {
                const Qt::WindowStates later =
                    detail::placeForShow(this, hidden_ && place_->known() ? place_.get() : nullptr);
                normal_ = this->geometry();
                Base::setVisible(true);
                detail::whenFramed(this, [this, later] { framed(later); });
                return;
            }
        }
        Base::setVisible(visible);
    }

    // Where the window stood, kept beyond this form by its owner (a FormRef
    // hands every form it loads the same one): a form loaded again comes
    // back where the last one stood, as it was (maximized or not).
    void sharePlace(std::shared_ptr<WindowPlace> place)
    {
        place_ = std::move(place);
        if (!this->isVisible() && place_->known()) {
            this->setGeometry(place_->normal);
            this->setWindowState((this->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen)) |
                                 place_->state);
        }
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        Base::resizeEvent(e);
        placeChanged();
        if (!(this->windowState() & Qt::WindowMinimized))
            guarded([this] { formResize(); });
    }
    void moveEvent(QMoveEvent* e) override
    {
        Base::moveEvent(e);
        placeChanged();
    }
    void closeEvent(QCloseEvent* e) override
    {
        bool cancel = false;
        guarded([&] { formQueryUnload(cancel); });
        if (cancel) {
            e->ignore();
            return;
        }
        guarded([this] { formUnload(); });
        e->accept();
    }
    void showEvent(QShowEvent* e) override
    {
        Base::showEvent(e);
        if (!e->spontaneous())
            detail::formShown(this);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate)
            detail::formFocusIn(this);
        else if (e->type() == QEvent::WindowDeactivate)
            guarded([this] { formLostFocus(); });
        return Base::event(e);
    }

private:
    // The shown window's normal geometry follows every move and resize made
    // in its normal state.
    void placeChanged()
    {
        if (!this->isWindow() || !this->isVisible() ||
            (this->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        normal_ = this->geometry();
    }

    // Framed after a show: the frame fitted to the work area, then the
    // state the window comes back in.
    void framed(Qt::WindowStates state)
    {
        if (this->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        detail::fitFramed(this);
        normal_ = this->geometry();
        if (state)
            this->setWindowState(this->windowState() | state);
    }

    std::shared_ptr<WindowPlace> place_ = std::make_shared<WindowPlace>();
    QRect normal_;
    bool hidden_ = false; // hidden since it was shown: it comes back at place_
};

// A form created on first use: get() creates it and runs its load handler;
// unload() runs the unload handler and destroys it.
template <class T>
class FormRef {
public:
    using Factory = std::function<T*()>;
    explicit FormRef(Factory make = [] { return new T; }) : make_(std::move(make)) {}
    ~FormRef() { delete form_.data(); }
    FormRef(const FormRef&) = delete;
    FormRef& operator=(const FormRef&) = delete;

    T& get()
    {
        if (!form_) {
            form_ = make_();
            ++loads_;
            if constexpr (requires(T& f) { f.sharePlace(place_); })
                form_->sharePlace(place_);
            form_->formLoad();
        }
        return *form_;
    }
    bool loaded() const { return !form_.isNull(); }
    T* peek() const { return form_.data(); }
    int loads() const { return loads_; }
    void unload()
    {
        if (!form_)
            return;
        T* f = form_.data();
        guarded([f] { f->formUnload(); });
        form_.clear();
        f->hide();
        f->deleteLater();
    }

private:
    Factory make_;
    QPointer<T> form_;
    int loads_ = 0;
    // Where the form's window stood, through every load and unload.
    std::shared_ptr<WindowPlace> place_ = std::make_shared<WindowPlace>();
};

} // namespace fr
