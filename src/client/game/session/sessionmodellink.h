#pragma once

#include <client/game/sessioninterface.h>

class Game;

// The session as the model reaches it through g_sessionInterface: the
// actions go to the game it was made for, the drawing factors and the map
// widget to g_client.
class SessionModelLink : public SessionInterface
{
public:
    explicit SessionModelLink(Game& game) : m_game(game) {}

    void sendTyping(bool typing) override;
    void autoWalk(const std::vector<Bsq::Direction>& directions, const Position& startPosition) override;
    void stop() override;
    void forgetTarget(const CreaturePtr& creature) override;
    const absl::flat_hash_map<int32_t, ContainerPtr>& getContainers() override;
    ContainerPtr getContainer(int32_t id) override;
    float getEffectAlpha(int source) override;
    float getMissileAlpha() override;
    UIWidgetPtr getMapWidget() override;

private:
    Game& m_game;
};
