// The program's answers to what the lower floors ask of the floors above
// them: the window procedure, the interpreter and the UI frames.
#include "upcalls.h"

#include "globals.h"
#include "platform/winmsg.h"
#include "scene.h"
#include "winmain.h"
#include "world/upcalls.h"

namespace {

// Turns the platform's activation notice into the same Activate message the message loop delivers,
// so WindowProc handles both paths alike.
class WindowActivationImpl final : public WindowActivation {
public:
    void Activated(bool active) override
    {
        WindowProc(plat::WinMsg{plat::MsgType::Activate, active ? plat::WA_ACTIVE : plat::WA_INACTIVE});
    }
    bool WindowMade() override { return g_hWnd != 0; }
};

class DialogWatchImpl final : public DialogWatch {
public:
    // Marks the dialog as opening on every paint, but returns true only on the first paint while
    // dialogStarted is 0. A caller therefore acts once per dialog until something clears
    // dialogStarted.
    bool FramePainted() override
    {
        g_Script.dialogOpening = 1;
        if (g_Script.dialogStarted != 0)
            return false;
        g_Script.dialogStarted = 1;
        return true;
    }
    void FrameOpening(bool opening) override { g_Script.dialogOpening = opening ? 1 : 0; }
};

class SceneComposerImpl final : public SceneComposer {
public:
    // These forward to scene's painters, which paint through CurrentParts, so doubles installed
    // with UseParts are used here too.
    void PaintTitle() override { scene::PaintTitle(); }
    void PaintLayToBuffer() override { scene::PaintLayToBuffer(); }
    void PaintUIFrames() override { scene::PaintUIFrames(); }
};

class InputRoutesImpl final : public InputRoutes {
public:
    // A nonzero g_UiFocus sends input to the frames instead of to play.
    bool FramesHaveFocus() override { return g_Ui.g_UiFocus != 0; }
    void KeyToFrames(GameKey key) override { g_Ui.OnKey(key); }
    void MouseToFrames(MouseInfo info) override
    {
        // Each mouse event reaches the frames as a move and then as a click.
        g_Ui.OnMouseMove();
        g_Ui.OnMouseClick(info);
    }
    void KeyToPlay(GameKey key, bool openMenu) override
    {
        // Order in play: cheat keys, the optional main menu, then movement, script keys, magic
        // selection and the cast. The last three get an empty mouse record.
        g_Role.CheatKey(key);
        if (openMenu)
            g_Ui.LoadFrame("mainmenu_frame");
        const MouseInfo none{0, 0, 'n'};
        g_Role.KeyMove(key);
        g_Control.ScriptKey(key, none);
        g_Role.SelectMagic(key);
        CastMagic(&g_Role, key, none);
    }
    void MouseToPlay(MouseInfo info) override
    {
        g_Role.MouseMove(info);
        // Mouse input in play carries gamekey::kNone as its key, the mirror of the key path's
        // empty mouse record.
        g_Control.ScriptKey(gamekey::kNone, info);
        CastMagic(&g_Role, gamekey::kNone, info);
    }
    void DismissTalk() override
    {
        // A talk is dismissed only while a script runs and talkMinShown is set; otherwise the
        // press is ignored.
        if (g_Script.running && g_Script.talkMinShown)
            g_Script.talkDismissed = 1;
    }
};

class ScriptOpenerImpl final : public ScriptOpener {
public:
    void OpenScript(const std::string& name) override { g_Script.OpenScript(name); }
};

class ScriptWatchImpl final : public ScriptWatch {
public:
    bool ScriptRunning() override { return g_Script.running != 0; }
    std::string ScriptName() override { return g_Script.scriptName; }
};

class ActorNoticesImpl final : public ActorNotices {
public:
    // Recorded as the script's local int "<name>_astar" = 1; an actor named "guard" sets
    // "guard_astar".
    void PathEnded(const std::string& actorName) override { g_Script.SetLocalVar("int", actorName + "_astar", 1); }
    void MonsterDied(const std::string& monsterName) override
    {
        // Set as a static variable, unlike the local "<name>_dead" that the scene's removal of a
        // dead monster sets, and then the clock script is prompted to take its turn.
        g_Script.SetStaticVar("int", monsterName + "_dead", 1);
        g_Script.PromptClockTurn();
    }
    // The role's death is handed to the interpreter as the "clock" control.
    void RoleDied() override { g_Script.Control("clock"); }
};

class StatusFramesImpl final : public StatusFrames {
public:
    void OpenFrame(const std::string& frameName) override { g_Ui.LoadFrame(frameName); }
    // An empty name when no frame is open.
    std::string TopFrame() override { return g_Ui.frames.empty() ? std::string() : g_Ui.frames.back().name; }
    void SetText(const std::string& name, const std::string& text) override { g_Ui.SetText(name, text); }
    int32_t ImageBaseSize(const std::string& name, int32_t which) override
    {
        return g_Ui.GetImageBaseSize(name, which);
    }
    void SetImageSize(const std::string& name, int32_t width, int32_t height) override
    {
        g_Ui.SetImageSize(name, width, height);
    }
    void SetTextIn(const std::string& frame, const std::string& name, const std::string& text) override
    {
        // A frame name that is not loaded is ignored; the size query below returns 0 for it.
        if (FRAMESTRUCT* f = g_Ui.FrameNamed(frame))
            ui::SetTextIn(*f, name, text);
    }
    int32_t ImageBaseSizeIn(const std::string& frame, const std::string& name, int32_t which) override
    {
        const FRAMESTRUCT* f = g_Ui.FrameNamed(frame);
        return f ? ui::GetImageBaseSizeIn(*f, name, which) : 0;
    }
    void SetImageSizeIn(const std::string& frame, const std::string& name, int32_t width, int32_t height) override
    {
        if (FRAMESTRUCT* f = g_Ui.FrameNamed(frame))
            ui::SetImageSizeIn(*f, name, width, height);
    }
    void ShowTopImage(const std::string& name) override
    {
        // Only the top frame is searched, and only the first image with that name is made visible;
        // with no match or no frames, nothing changes.
        if (g_Ui.frames.empty())
            return;
        for (UIIMAGEBOX& img : g_Ui.frames.back().images)
            if (img.name == name) {
                img.visible = 1;
                return;
            }
    }
};

// Without state to tear down, so reports raised while the globals are
// destroyed may still call through them.
WindowActivationImpl g_windowActivation;
DialogWatchImpl g_dialogWatch;
SceneComposerImpl g_sceneComposer;
InputRoutesImpl g_inputRoutes;
ScriptOpenerImpl g_scriptOpener;
ScriptWatchImpl g_scriptWatch;
ActorNoticesImpl g_actorNotices;
StatusFramesImpl g_statusFrames;

} // namespace

// Each of the eight interfaces gets its file-level instance. The instances are static objects, so
// the installed pointers stay valid for the program's whole run.
void InstallUpcalls()
{
    Upcall<WindowActivation>::Install(&g_windowActivation);
    Upcall<DialogWatch>::Install(&g_dialogWatch);
    Upcall<SceneComposer>::Install(&g_sceneComposer);
    Upcall<InputRoutes>::Install(&g_inputRoutes);
    Upcall<ScriptOpener>::Install(&g_scriptOpener);
    Upcall<ScriptWatch>::Install(&g_scriptWatch);
    Upcall<ActorNotices>::Install(&g_actorNotices);
    Upcall<StatusFrames>::Install(&g_statusFrames);
}
