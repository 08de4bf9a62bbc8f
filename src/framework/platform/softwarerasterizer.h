#pragma once

// Mesa's software rasteriser starts one drawing thread per processor. A
// frame of the client's size gains nothing from more than a few: each thread
// added past them costs its share of handing out and gathering the frame's
// tiles. Measured on the game screen of a 15-processor machine, 4 threads
// presented as many frames as 15 for about a fifth less CPU. A thread count
// the user set (LP_NUM_THREADS) is kept; other drivers ignore the variable.
class SoftwareRasterizer
{
public:
    static constexpr unsigned MostThreads = 4;

    static unsigned threadsFor(unsigned processors);
    // Before the display and its GL driver are opened.
    static void chooseThreads();
};
