#pragma once

// The order in which the global objects are built before main (and destroyed,
// in reverse, after it). Objects without a place here are built after all of
// these. Values must stay within 101..65535.
namespace InitOrder
{
    enum : int
    {
        // Read by constructors further down (the frame counters of g_app).
        ClockBase = 1000,
        AttachedEffects = 1010,
        Client = 1020,
        Game = 1030,
        GameConfig = 1040,
        ConnectionContext = 1050,
        Logger = 1060,
        Modules = 1070,
        Resources = 1080,
        Http = 1090,
        HtmlTags = 1110,
        Html = 1120,
        CssTables = 1130,
        Application = 1140,
        CleanupTimers = 1150,
        Mouse = 1160,
        DeviceNames = 1170,
        Platform = 1175,
        Window = 1180,
        Clock = 1195,
        ColorConstants = 1200,
        Crypt = 1210,
        Stats = 1220,
        Minimap = 1230,
        SatelliteMap = 1240,
        EmptyRace = 1250,
        Things = 1260,
        Proxy = 1270,
        DrawPools = 1280,
        Fonts = 1290,
        NullTile = 1300,
        Map = 1310,
        Particles = 1320,
        Textures = 1330,
        Shaders = 1340,
        MessageModes = 1350,
        Paperdolls = 1360,
        SpriteAppearances = 1370,
        Sprites = 1380,
        LayoutScratch = 1390,
        Ui = 1400,
        TextEvents = 1410,
        ThreadPool = 1420,
        Configs = 1430,
        Dispatchers = 1440,
        Graphics = 1460,
        Painter = 1470,
        ReverbPresets = 1480,
        Sounds = 1490,
        Lua = 1500
    };
}

#if defined(__GNUC__) || defined(__clang__)
#define BRISQUEL_INIT_ORDER(place) __attribute__((init_priority(place)))
#else
#define BRISQUEL_INIT_ORDER(place)
#endif
