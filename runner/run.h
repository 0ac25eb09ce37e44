// run.h -- one run of the game: what the program sets up around it before WinMain, the objects
// the platform is handed, and what is checked and finished after it
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "runner/options.h"

class KeptWindow;
class Progress;
class Recording;
class Replay;
class Screenshots;

class GameRun : public DisplayLoss {
public:
    GameRun();
    GameRun(const GameRun &) = delete;
    GameRun &operator=(const GameRun &) = delete;
    ~GameRun() override;

    // Reads what the options name before anything opens (a bad demo is refused here), starts
    // the replay and the recording, and fills the host. False with the reason in *error.
    bool Prepare(const RunOptions &options, std::string *error);
    // Shows every frame to sink as well, after the run's own (the page keeps the last one); the
    // sink is the caller's and must outlive the run.
    void ShowFramesTo(FrameSink *sink);
    // Ends the run, as closing its window does, whenever notice says the program was asked to
    // end; notice is the caller's and must outlive the run.
    void ListenForEnd(EndNotice *notice);
    // What the platform is handed; its objects are this run's.
    const Host &host() const { return host_; }

    // Finishes the recording, keeps the settings and checks the screenshots asked for, once; a
    // file that was asked for and not written turns a status of 0 into 1. Returns the status to
    // exit with.
    int Finish(int status);

    // The display gone: the recording is finished and the screenshots checked before the end.
    void DisplayLost() override;

private:
    Host host_;
    bool finished_ = false;
    std::unique_ptr<KeptWindow> window_;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<Replay> replay_;
    std::unique_ptr<Recording> recording_;
    std::unique_ptr<Screenshots> shots_;
};
