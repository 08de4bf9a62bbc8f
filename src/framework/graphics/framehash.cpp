#include "framehash.h"

#include "drawhash.h"

bool FrameHash::put(uint64_t value)
{
    if (value == lastObject)
        return false;
    lastObject = value;
    drawhash::combine(current, value);
    return true;
}

void FrameHash::reset()
{
    if (current != 1)
        last = current;
    current = 0;
    lastObject = 0;
}
