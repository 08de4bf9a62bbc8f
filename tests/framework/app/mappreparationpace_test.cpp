#include <gtest/gtest.h>

#include <string>

#include <framework/app/mappreparationpace.h>

namespace
{
    // Plays turns: 'c' a turn at which the map changes (seen by the first
    // preparation from then on), 'u' one at which it does not, 'w' a wake
    // before the next turn. Answers which turns prepared ('+') and which
    // were skipped ('-').
    std::string play(MapPreparationPace& pace, const std::string& turns)
    {
        std::string answer;
        bool changed = false;
        for (const char turn : turns) {
            if (turn == 'w') {
                pace.wake();
                continue;
            }
            changed = changed || turn == 'c';
            const bool due = pace.due();
            answer += due ? '+' : '-';
            if (due)
                pace.prepared(changed);
            else
                pace.skipped();
            changed = changed && !due;
        }
        return answer;
    }
}

TEST(MapPreparationPace, SlowsToEveryOtherTurnOnlyAfterQuietTurns)
{
    const std::string quiet(MapPreparationPace::QuietTurns, 'u');
    struct Case
    {
        const char* what;
        std::string turns;
        std::string prepared;
    };
    const Case cases[] = {
        { "changing all along", std::string(40, 'c'), std::string(40, '+') },
        { "quiet: every other turn", quiet + "uuuuu", std::string(MapPreparationPace::QuietTurns, '+') + "-+-+-" },
        // A change at a turn skipped is seen at the next, and every turn
        // prepares again.
        { "a change ends the quiet", quiet + "uucuuu", std::string(MapPreparationPace::QuietTurns, '+') + "-+-+++" },
        // Input or the network: the next turn prepares, and the quiet goes on.
        { "a wake is never skipped", quiet + "uuwuwuu", std::string(MapPreparationPace::QuietTurns, '+') + "-+++-" },
    };
    for (const Case& c : cases) {
        MapPreparationPace pace;
        EXPECT_EQ(play(pace, c.turns), c.prepared) << c.what;
    }
}
