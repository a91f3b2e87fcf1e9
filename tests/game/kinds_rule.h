#pragma once
// A small model of which magic kinds a game has, fed the events a game's log
// records, one at a time, and written from the rule alone:
//
// - a boundary is the process's start, a return to the title
//   ("LaunchTitle"), or a click on the title that runs a script while no
//   game is on; a script the pointer resting on a string runs is no click;
// - a game begins when play begins ("LaunchGame" turning the state to
//   in-game, or the main loop starting in play) while no game is on, or at
//   a load;
// - a game's kinds are the first kinds, then its own start's (begun by play:
//   what was listed since the last boundary before it began; by a load: what
//   the load's list lists), then what is listed in its play;
// - the first kinds are what was listed before the process's first game
//   began, less that game's own start's.
//
// Besides the kinds it notes, for each game, what made its start: the click
// that ran the script whose run began it (with nothing listed by that run
// before the start's boundary), or the click that loaded it. A fresh process
// can make the same start by the same click.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tevtest {

class KindsRule {
public:
    // What made a game's start: the script a click ran ("LOAD" for a load
    // clicked), the pass of the click, and whether the title was up then.
    struct Cause {
        std::string script;
        int pass = 0;
        bool onTitle = false;
    };
    struct Game {
        bool byLoad = false;
        int beganAt = 0; // pass
        // Its start is whole at this event: the beginning itself, or for a
        // load the end of the list the load runs.
        size_t startEvent = 0;
        int startPass = 0;
        std::vector<std::string> start; // its own start's kinds
        std::optional<Cause> cause;
    };

    // One event, as logged (without the pass and the tick), its pass, and
    // the events before and after it (for calls and returns).
    void Feed(const std::vector<std::string>& events, size_t at, int pass)
    {
        const std::string& e = events[at];
        const std::string prev = at > 0 ? events[at - 1] : std::string();
        const std::string next = at + 1 < events.size() ? events[at + 1] : std::string();
        if (Starts(e, "magic list ")) {
            listed_.push_back(e.substr(11));
        } else if (Starts(e, "state ")) {
            const size_t arrow = e.find("->");
            if (arrow != std::string::npos)
                state_ = std::stoi(e.substr(arrow + 2));
        } else if (e == "loop start") {
            if (state_ == 3 && !on_)
                BeginByPlay(pass, at);
        } else if (Starts(e, "stmt ") && Ends(e, " LaunchTitle")) {
            on_ = false;
            Boundary();
            state_ = 1;
        } else if (Starts(e, "stmt ") && Ends(e, " LaunchGame")) {
            if (state_ != 3 && !on_)
                BeginByPlay(pass, at);
            state_ = 3;
        } else if (Starts(e, "ui script ")) {
            run_ = Cause{e.substr(10), pass, state_ == 1 && !on_};
            runListedFrom_ = listed_.size();
            if (state_ == 1 && !on_)
                Boundary();
        } else if (Starts(e, "ui hover script ")) {
            // A run of its own, begun by no click: no boundary, no cause.
            run_.reset();
        } else if (Starts(e, "save load ")) {
            loadByScript_ = Starts(prev, "stmt ") && Ends(prev, " LoadGame");
            loadOnTitle_ = state_ == 1;
        } else if (Starts(e, "save read ")) {
            on_ = true;
            state_ = 3;
            if (!first_)
                first_ = listed_.size();
            ownFrom_ = listed_.size();
            Game g;
            g.byLoad = true;
            g.beganAt = g.startPass = pass;
            g.startEvent = at;
            if (!loadByScript_)
                g.cause = Cause{"LOAD", pass, loadOnTitle_};
            else if (run_ && listed_.size() == runListedFrom_)
                g.cause = run_;
            games_.push_back(g);
            inLoadList_ = true;
        } else if (e == "script end MagicKindList" || e == "script open MagicKindList failed") {
            if (inLoadList_) {
                // The load's list has run: its start is whole.
                inLoadList_ = false;
                Game& g = games_.back();
                g.startEvent = at;
                g.startPass = pass;
                g.start.assign(listed_.begin() + static_cast<std::ptrdiff_t>(ownFrom_), listed_.end());
            }
            run_.reset();
        } else if (Starts(e, "script end ")) {
            run_.reset();
        } else if (Starts(e, "script open ")) {
            // A script opened by nothing the model follows (a clock turn, a
            // tile, a talk, a load going back to the script it stopped)
            // begins a run of its own.
            const std::string name = e.substr(12);
            if (prev != "script call " + name && next != "script return " + name && next != "ui script " + name)
                run_.reset();
        }
    }

    bool On() const { return on_; }
    // The kinds of the game on.
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> k(listed_.begin(), listed_.begin() + static_cast<std::ptrdiff_t>(*first_));
        k.insert(k.end(), listed_.begin() + static_cast<std::ptrdiff_t>(ownFrom_), listed_.end());
        return k;
    }
    const std::vector<Game>& Games() const { return games_; }

private:
    static bool Starts(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
    static bool Ends(const std::string& s, const std::string& p)
    {
        return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
    }
    void Boundary()
    {
        boundary_ = listed_.size();
        boundaryRun_ = run_;
        boundaryRunListedFrom_ = runListedFrom_;
    }

    void BeginByPlay(int pass, size_t at)
    {
        on_ = true;
        if (!first_)
            first_ = boundary_;
        ownFrom_ = boundary_;
        Game g;
        g.beganAt = g.startPass = pass;
        g.startEvent = at;
        g.start.assign(listed_.begin() + static_cast<std::ptrdiff_t>(boundary_), listed_.end());
        // The click whose run made the boundary, when that run had listed
        // nothing before it.
        if (boundaryRun_ && boundary_ == boundaryRunListedFrom_)
            g.cause = boundaryRun_;
        games_.push_back(g);
    }

    std::vector<std::string> listed_;
    std::optional<size_t> first_;
    size_t boundary_ = 0, ownFrom_ = 0;
    bool on_ = false;
    int state_ = 0;
    std::vector<Game> games_;
    // The run a click began, and how many kinds were listed when it began.
    std::optional<Cause> run_, boundaryRun_;
    size_t runListedFrom_ = 0, boundaryRunListedFrom_ = 0;
    bool loadByScript_ = false, loadOnTitle_ = false, inLoadList_ = false;
};

} // namespace tevtest
