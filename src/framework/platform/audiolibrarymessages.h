#pragma once

#include <string>

// The audio libraries print their own complaints to the terminal: the ALSA
// library a line for each step that fails on a machine without a sound card,
// the OpenAL library its errors. Taking them puts ALSA's lines into the
// program's debug log and keeps the last one as the reason sound is off, and
// turns OpenAL's own log off unless the user asked for it (ALSOFT_LOGLEVEL).
class AudioLibraryMessages
{
public:
    // Before the audio device is first opened.
    static void take();
    // The last complaint of the ALSA library, or "" when it said nothing.
    static std::string lastMessage();
};
