-- The client's message modes as the game's talk functions take them and its
-- talk and text-message events carry them, and the directions of a step.
MessageModes = {
  None = 0, Say = 1, Whisper = 2, Yell = 3, PrivateFrom = 4, PrivateTo = 5,
  ChannelManagement = 6, Channel = 7, ChannelHighlight = 8, Spell = 9,
  NpcFrom = 10, NpcTo = 11, GamemasterBroadcast = 12, GamemasterChannel = 13,
  GamemasterPrivateFrom = 14, GamemasterPrivateTo = 15, Login = 16, Warning = 17,
  Game = 18, Failure = 19, Look = 20, DamageDealed = 21, DamageReceived = 22,
  Heal = 23, Exp = 24, DamageOthers = 25, HealOthers = 26, ExpOthers = 27,
  Status = 28, Loot = 29, TradeNpc = 30, Guild = 31, PartyManagement = 32,
  Party = 33, BarkLow = 34, BarkLoud = 35, Report = 36, HotkeyUse = 37,
  TutorialHint = 38, Thankyou = 39, Market = 40, Mana = 41,
}

Directions = {
  North = 0, East = 1, South = 2, West = 3,
  NorthEast = 4, SouthEast = 5, SouthWest = 6, NorthWest = 7,
}
