#pragma once

// Makes every way out of the process stop the engine's threads before any
// global engine object is destroyed: a return from main, a call of exit()
// from anywhere (the windowing library calls it when the display goes away),
// and a script's os.exit, which only asks the application to stop.
class ExitGuard
{
public:
    // Called at the start of main, after every global exists, so that its
    // handler runs before their destructors.
    static void arm();

private:
    static void onExit();
};
