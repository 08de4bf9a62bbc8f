#include <client/game/session/game.h>

#include "client/game/recordingprotocolgame.h"

// Apart from the unity batches: the protocol tests' recording protocol has the same name.
namespace protocoltest
{
    void loginRecordingWorld()
    {
        g_game.setProtocolGameFactory([] { return std::make_shared<RecordingProtocolGame>(); });
        g_game.loginWorld("acc", "secret", "World", "host", 7172, "Knight", "", "", "");
    }
}
