#include "game/board/PreCalculatedCurvedValTable.h"

namespace Vilo {

// The built-in curves by entry, in the curve notation: 'b', the flags
// character, "outMin,outMax,increment,inMax," and the points. Entries that
// are not listed keep the default curve; the configuration entries are set
// from the configuration files.
const BuiltInCurve kBuiltInCurves[] = {
    {0, "b+0,1,0.003333,1,#### Q~###      ~~### O####"}, // announcement, first line
    {1, "b+0,1,0.003333,1,#### Q~###       #~### O####"}, // announcement, second line
    {3, "b+0,1,0.02,1,####         ~~###"}, // board hyperspace events: board fades and slides
    {4, "b+0,1,0.02,1,####         ~~###"}, // board hyperspace events: board fades and slides
    {5, "b+0,1,0.02,1,####         ~~###"}, // board hyperspace events: board fades and slides
    {6, "b+0,1,0.01,1,####         ~~###"}, // quest board: goal panel motion
    {7, "b+0,1,0.01,1,####         ~~###"}, // quest board: goal panel motion
    {8, "b+0,1,0.01,1,####         ~~###"}, // quest board: goal panel motion
    {9, "b+0,1,0.004,1,~###   ~~###      ####"}, // backdrop animation speed: full, then settling to rest
    {10, "b+0,1,0.01,1,####         ~~###"}, // backdrop image fading in over the animation
    {11, "b+0,1,0.02,1,####    ~~###    ~####"}, // backdrop stage flash
    {12, "b30,1,0.033333,1,#         ~~"}, // badge menu: ceremony
    {13, "b+0,1,0.005,1,~###         ~####"}, // badge flight
    {14, "b+0,1,0.005,1,~###         ~#A?v"}, // badge overlay alpha
    {15, "b+0,1,0.005,1,~###         ~#A?v"}, // badge overlay fade
    {16, "b30,1,0.002,1,#         ~~"}, // badge menu: ceremony master
    {17, "b+0,1,0.005,1,~###         Q~###O####"}, // badge flight, elite
    {18, "b+0,1,0.005,1,#### 9~###        V~###4####"}, // overlay alpha, elite
    {19, "b+0,1,0.005,1,~###       P~###  $####O####"}, // overlay fade, elite
    {20, "b+0,2,0.033333,1,####         ~P###"}, // heading fade
    {23, "b+1,0,0.03,1,~###,####         u####"},
    {24, "b+0,1,0.02,1,####         ~~###"}, // the board showing
    {25, "b+0,1,0.005,1,####H####         *~###Q~###"}, // main menu scroll container showing
    {26, "b+0,1,0.01,1,####         ~~###"}, // the menu background showing in its special state
    {27, "b+0,1,0.03,1,~### )~###      g####  4####"},
    {28, "b+0,1,0.02,1,~###         ~####"}, // the menu background hiding
    {29, "b+1,0,0.06,1,~###         ~#########"},
    {30, "b+0,1,0.06,1,~###         ~#########"},
    {31, "b#0,1,0.015,1,#         ~~"}, // a mode button fading in
    {32, "b#0,1,0.015,1,~         ~#"}, // a mode button fading out
    {33, "b+0,1,0.02,1,####H####         *~###Q~###"},
    {34, "b+0,1,0.015,1,~### )~###      g####  4####"},
    {35, "b#1,-1,0.04,1,#         ~~"}, // a swap: each gem from its cell to the other's
    {36, "b#-1,1,0.04,1,#         ~~"}, // a failed swap travelling back
    {37, "b#0,1,0.04,1,#         ~~"}, // replays: swap timing
    {38, "b#0,1,0.04,1,#         ~~"}, // replays: swap timing
    {39, "b#1,1.15,0.04,1,#    ~~    ~#"}, // gem scale during a swap (3D)
    {40, "b#1,1.15,0.04,1,#    ~~    ~#"}, // the same on the way back
    {41, "b+0,1,0.01,1,####         ~~###"}, // the hyperspace transition
    {42, "b+0,1,0.005,1,####         ~~###"}, // whirlpool: warp, fade and portal timing
    {43, "b+0,1,0.005,1,####         ~~###"}, // whirlpool: warp, fade and portal timing
    {44, "b+0,1,0.005,1,####         ~~###"}, // whirlpool: warp, fade and portal timing
    {45, "b+0,1,0.02,1,####         ~~###"}, // unread
    {48, "b+0,1,0.02,1,####         ~~###"}, // unread
    {49, "b+0,1,0.02,1,####    ~~###    ~####"}, // match glow and score pop
    {50, "b+0,1,0.02,1,~###         ~####"}, // speed bonus ending
    {51, "b+0,1,0.02,1,####    ~~###    ~####"}, // match glow and score pop
    {52, "b+0,1,0.02,1,####    ~~###    ~####"}, // the help page's speed pulse
    {53, "b+0,1,0.02,1,~###         ~####"}, // speed bonus ending
    {54, "b+0,1,0.02,1,####         ~~###"}, // replay: match
    {55, "b+0,1,0.015,1,####    ~~###    ~####"}, // combo flash
    {56, "b+0,1,0.01,1,####         ~~###"}, // replay playback
    {57, "b+0,1,0.02,1,####         ~~###"}, // replay widget and dialogs sliding in
    {58, "b+0,1,0.02,1,~###         ~####"}, // replay widget sliding out
    {59, "b+0,1,0.01,1,####         ~~###"}, // replay playback
    {60, "b+0,1,0.01,1,####         ~~###"}, // replay playback
    {61, "b+1,1.5,0.02,1,####    ~~###    ~####"}, // point multiplier pops
    {62, "b+1,1.5,0.02,1,####    ~~###    ~####"}, // point multiplier pops
    {63, "b+1,1.5,0.02,1,####    ~~###    ~####"}, // point multiplier pops
    {64, "b+1,1.5,0.02,1,####    ~~###    ~####"}, // point multiplier pops
    {65, "b+1,1.5,0.02,1,####    ~~###    ~####"}, // point multiplier pops
    {66, "b+1,1.5,0.02,1,####    ~~###    ~####"}, // point multiplier pops
    {67, "b+0,1,0.01,1,####         ~~###"}, // game timing and game-over fades
    {68, "b+0,1,0.01,1,####         ~~###"}, // game timing and game-over fades
    {69, "b+0,1,0.01,1,####         ~~###"}, // game timing and game-over fades
    {70, "b+0,1,0.01,1,####         ~~###"}, // game timing and game-over fades
    {71, "b+0,1,0.01,1,####         ~~###"}, // game timing and game-over fades
    {72, "b+0,1,0.02,1,####         ~~###"}, // board initialisation and dialog fades
    {73, "b+0,1,0.02,1,####         ~~###"}, // board initialisation and dialog fades
    {74, "b+0,1,0.02,1,####    ~~###    ~####"}, // count popups
    {75, "b+0,1,0.02,1,####    ~~###    ~####"}, // count popups
    {76, "b+0,1,0.02,1,####    ~~###    ~####"}, // count popups
    {77, "b+0,1,0.02,1,####    ~~###    ~####"}, // count popups
    {79, "b+0,1,0.02,1,####    ~~###    ~####"}, // count popups
    {80, "b+0,1,0.015,1,####    ~~###    ~####"}, // complement announcements
    {81, "b+0,1,0.015,1,####    ~~###    ~####"}, // complement announcements
    {82, "b+0,1,0.02,1,####         ~~###"}, // tutorial dialogs
    {83, "b+0,1,0.02,1,####         ~~###"}, // board update fades
    {84, "b+0,1,0.02,1,####         ~~###"}, // board construction fade
    {85, "b+0,1,0.02,1,####         ~~###"}, // board update fades
    {86, "b+0,1,0.02,1,~###         ~####"}, // back to menu
    {87, "b+0,1,0.02,1,~###         ~####"}, // back to menu
    {88, "b+0,1,0.01,1,####         ~~###"}, // hyperspace event
    {89, "b+0,1,0.02,1,####         ~~###"}, // board update fades
    {92, "b+0,1,0.02,1,####         ~~###"}, // unread
    {93, "b+0,1,0.02,1,####         ~~###"}, // unread
    {94, "b+0,1,0.02,1,####         ~~###"}, // unread
    {95, "b+0,1,0.02,1,####         ~~###"}, // board update fades
    {98, "b#0,1,0.01,2,#         ~~"}, // an exploding bomb's timing, two units of input
    {99, "b+0,1,0.01,1,####    ~~###    ~####"}, // bomb explosion glow
    {100, "b#0,1,0.01,2,#    ~~     ~~"}, // its blast radius, reaching the whole board by the middle
    {101, "b+0,1,0.01,1,####    ~~###    ~####"}, // bomb explosion glow
    {102, "b+0,1,0.01,1,####    ~~###    ~####"}, // bomb explosion glow
    {103, "b+0,1,0.01,1,####    ~~###    ~####"}, // bomb explosion glow
    {104, "b+0,1,0.01,1,####         ~~###"}, // quest portals
    {105, "b+0,1,0.01,1,####         ~~###"}, // unread
    {106, "b+0,1,0.01,1,####         ~~###"}, // quest portals
    {107, "b+0,1,0.01,1,####         ~~###"}, // unread
    {108, "b+0,1,0.02,1,####    ~~###    ~####"}, // butterflies
    {112, "b+0,1,0.008,1,####    ~~###    ~####"}, // crystal-ball wobble
    {113, "b+0,1,0.011,1,~###    ~####    ~~###"}, // crystal-ball wobble, second axis
    {116, "b+0,1,0.02,1,####         ~~###"}, // dig board
    {117, "b+0,1,0.02,1,####         ~~###"}, // dig board
    {119, "b+0,1,0.01,1,####         ~~###"}, // dig goal: new game
    {120, "b+0,1,0.02,1,####         ~~###"}, // unread
    {121, "b+0,1,0.02,1,####         ~~###"}, // dig goal update
    {122, "b+0,1,0.02,1,####         ~~###"}, // unread
    {123, "b+0,1,0.02,1,####         ~~###"}, // unread
    {124, "b+0,1,0.02,1,####         ~~###"}, // dig goal update
    {125, "b+0,8,0.02,1,####  #~###       ~####"}, // dig goal: the shake of a scroll, up to 8 pixels and back
    {133, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {134, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {136, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {137, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {138, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {139, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {140, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {141, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {142, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {143, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {144, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {145, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {146, "b+0,1,0.02,1,####         ~~###"}, // dig coins, pieces and gold collection
    {147, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {148, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {149, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {150, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {151, "b+0,1,0.02,1,####         ~~###"}, // unread
    {152, "b+0,1,0.02,1,####         ~~###"}, // unread
    {153, "b+0,1,0.02,1,####         ~~###"}, // unread
    {154, "b+0,1,0.02,1,####         ~~###"}, // unread
    {155, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {156, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {157, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {158, "b+0,1,0.02,1,####    ~~###    ~####"}, // dig bar animation
    {159, "b#0,1,0.02,1,#         ~~"}, // chest path
    {163, "b+0,1,0.02,1,####         ~~###"}, // unread
    {165, "b+0,1,0.02,1,####         ~~###"}, // unread
    {166, "b+0,1,0.02,1,####         ~~###"}, // unread
    {167, "b+0,1,0.02,1,####         ~~###"}, // hypercube
    {168, "b+0,1,0.01,1,####  ~~###       ~####"}, // points effect: rise and fade
    {169, "b+0,1,0.02,1,####         ~~###"}, // unread
    {170, "b#0,1,0.005,1,#         ~~"}, // butterfly flight timing
    {171, "b+0,1,0.02,1,####         ~~###"}, // hypercube
    {172, "b+0,1,0.01,1,####  ~~###       ~####"}, // points effect: rise and fade
    {173, "b+0,1,0.02,1,####         ~~###"}, // unread
    {174, "b#0,1,0.01,1,#         ~~"}, // card gem life
    {175, "b+0,1,0.02,1,####         ~~###"}, // unread
    {176, "b+0,1,0.02,1,####         ~~###"}, // unread
    {177, "b+0,1,0.02,1,####         ~~###"}, // unread
    // A freed butterfly's flight over its two seconds (entry 170): up and
    // off the board's right-hand side, away from the score column at the left.
    {178, "b+1300,2100,0.005,1,####         ~~###"}, // butterfly path x
    {179, "b+590,-400,0.005,1,####    ~~###    ~~###"}, // butterfly path y
    {180, "b+590,-400,0.005,1,####  ~~###  ~####    ~~###"}, // butterfly path y, special
    {181, "b+0,1,0.02,1,####         ~~###"}, // speed collect effect
    {182, "b+0,1,0.02,1,####         ~~###"}, // speed collect effect
    {183, "b+0,1,0.02,1,####         ~~###"}, // unread
    {184, "b+0,1,0.02,1,####         ~~###"}, // unread
    {185, "b+0,1,0.01,1,####  ~~###       ~####"}, // points effect: rise and fade
    {186, "b+0,1,0,1,####  ~~###       ~~###"}, // card gem scale
    {187, "b+0,1,0,1,~###         ~####"}, // card gem flash
    {188, "b+0,1,0.02,1,####         ~~###"}, // unread
    {189, "b+0,1,0.02,1,####         ~~###"}, // unread
    {190, "b+0,1,0.02,1,####         ~~###"}, // unread
    {191, "b+0,1,0.02,1,####         ~~###"}, // unread
    {193, "b+0,1,0.02,1,####         ~~###"}, // unread
    {194, "b+0,1,0.02,1,####         ~~###"}, // options help
    {195, "b+0,1,0.02,1,####         ~~###"}, // unread
    {196, "b+0,1,0.02,1,####         ~~###"}, // unread
    {197, "b+0,1,0.02,1,####         ~~###"}, // unread
    {198, "b+0,1,0.02,1,####         ~~###"}, // unread
    {199, "b+0,1,0.02,1,####         ~~###"}, // unread
    {200, "b+0,1,0.02,1,####         ~~###"}, // unread
    {201, "b+0,1,0.02,1,####         ~~###"}, // unread
    {202, "b+0,1,0.02,1,####         ~~###"}, // unread
    {203, "b+0,1,0.02,1,####         ~~###"}, // unread
    {204, "b+0,1,0.02,1,####         ~~###"}, // unread
    {205, "b+0,1,0.02,1,####         ~~###"}, // unread
    {206, "b+0,1,0.02,1,####         ~~###"}, // unread
    {207, "b+0,1,0.02,1,####         ~~###"}, // unread
    {208, "b+0,1,0.02,1,####         ~~###"}, // unread
    {209, "b+0,1,0.02,1,####         ~~###"}, // unread
    {210, "b+0,1,0.02,1,####         ~~###"}, // unread
    {212, "b+0,1,0.02,1,####         ~~###"}, // unread
    {213, "b#0,1,0.004,1,#         ~~"}, // fallback transition: master
    {214, "b+0,1,0,1,####    ~~###    ~####"}, // fallback transition: crystal ball
    {216, "b+0,1,0.02,1,####         ~~###"}, // unread
    {217, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {218, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {219, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {220, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {221, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {223, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {224, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm: danger pulse rise
    {225, "b+0,1,0.01,1,~###         ~####"}, // Ice Storm: danger pulse fade
    {226, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {227, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {228, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {229, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {230, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {231, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {232, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {234, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {235, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {236, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {237, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {243, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {244, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {245, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {246, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {250, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {251, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {252, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {253, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {254, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {255, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {256, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {257, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {258, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {259, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {260, "b+0,1,0.02,1,####         ~~###"}, // Ice Storm
    {261, "b#0,1,0.01,1,#         ~~"}, // supernova: master
    {262, "b+0,1,0,1,~###         ~####"}, // supernova: nova alpha
    {263, "b+0,3,0,1,####         ~~###"}, // supernova: nuke scale
    {264, "b+0,1,0,1,~###    ~~###    ~####"}, // supernova: nuke alpha
    {265, "b+0,1,0.02,1,~###         ~####"}, // storm lighting of the gems
    {266, "b+0,1,0.015,1,~### )~###     S####   G####"}, // title fade-out
    {267, "b+0,1,0.015,1,####s####     S~###   X~###"}, // title fade-in
    {269, "b+0,1,0.01,1,####         ~~###"}, // main menu
    {270, "b+0,1,0.01,1,####         ~~###"}, // main menu
    {272, "b;0,1,0.005,1,####         ~~###"}, // loader fade-in
    {273, "b;0,1,0.006667,1,~###         ~####"}, // loader fade-out
    {274, "b;0,1,0.005,1,####         ~~###"}, // ring fade-in
    {275, "b;0,1,0.01,1,~###         ~####"}, // ring fade-out
    {276, "b;0,1,0.002,1,#### O####    R~###   }~###"}, // tip fade-in
    {277, "b;0,1,0.005,1,~###   R~###      N####"}, // tip fade-out
    {278, "b+0,1,0.02,1,####         ~~###"}, // main menu scroll container
    {279, "b#1,0,0.04,1,#         ~~"}, // a matched gem shrinking away after a swap
    {280, "b#1,0,0.035,1,#         ~~"}, // ... in a cascade
    {281, "b#1,0,0.035,1,#         ~~"}, // ... in a cascade without bulging
    {282, "b#1,1.3,0.05,1,#    ~~    ~#"}, // a held set bulging
    {283, "b#1,0,0.05,1,#         ~~"}, // a gem flying into a new special
    {284, "b#1.15,1,0.1,1,#         ~~"}, // a gem settling back to its size
    {285, "b+0,1,0.035,1,####         ~~###"}, // unread
    {286, "b+0,1,0.035,1,####         ~~###"}, // unread
    {287, "b#1,0,0.05,1,#         ~~"}, // the fly-in fading
    {288, "b#1,0,0.05,1,#         ~~"}, // a selection frame fading out
    {289, "b#1,0,0.02,1,#         ~~"}, // the scramble glide from the old cell to the new
    {290, "b#0,1,0.05,1,#         ~~"}, // the fly-in into the special's cell
    {291, "b+0,1,0.02,1,####    ~~###    ~####"}, // replays and butterflies
    {292, "b+0,1,0.02,1,####    ~~###    ~####"}, // replays and butterflies
    {293, "b#0,1,0.004,1,#    ~~    ~#"}, // the hint pulse, two and a half seconds
    {294, "b#58,72,0.004,1,#  ~~  ~#  ~~  ~#"}, // the hint wobble: the arrows' distance from the gem's centre
    {295, "b+0,1,0.02,1,####    ~~###    ~####"}, // a counter gem's danger pulse (looped)
    {297, "b+0,1,0.02,1,####    ~~###    ~####"}, // multiplier gem
    {298, "b+0,1,0.02,1,####    ~~###    ~####"}, // replays and butterflies
    {299, "b+0,1,0.05,1,####    ~~###    ~####"}, // butterfly wing flaps: one quick beat
    {300, "b+0,1,0.04,1,####  ~~###  ####  ~~###  ####"}, // two beats
    {301, "b+0,1,0.03,1,####  ~~###  ####  ~~###  ####  ~~###  ####"}, // three beats
    {302, "b+0,1,0.02,1,####         ~~###"}, // unread
    {303, "b+0,1,0.02,1,####         ~~###"}, // unread
    {304, "b;0,2,0.013333,1,####         ~~###"}, // Poker
    {305, "b+0,1,0.015152,1,####    #####     #~###~~###"}, // Poker
    {306, "b+0,1,0.015152,1,####   #####     #~### ~~###"}, // Poker
    {307, "b+0,1,0.015152,1,#### ~####     #~###  ~~###"}, // Poker
    {308, "b+0,1,0.015152,1,####~####     #~###   ~~###"}, // Poker
    {309, "b+0,1,0.015152,1,####     #~###     #~###"}, // Poker
    {310, "b+0,1,0.002222,1,####         ~~###"}, // Poker
    {311, "b+0,1,0.002857,1,####         ~~###"}, // Poker
    {312, "b+0,1,0.05,1,#5T8     $~###    }#=Pd"}, // Poker
    {313, "b+0,1,0.013333,1,~zc*         ~#@T="}, // Poker
    {314, "b30,1,0.013333,1,#         ~~"}, // Poker
    {315, "b;0,1,0.02,1,~###         ~####"}, // Poker
    {316, "b;0,1,0.02,1,####         ~~###"}, // Poker
    {317, "b#0,1,0.006667,1,#         ~~"}, // Poker
    {318, "b#0,1,0.004,1,#         ~~"}, // Poker
    {319, "b+0,1,0,1,#### #~###       #~### ~####"}, // Poker
    {320, "b+0,1,0,1,####  &~###       {~###"}, // Poker
    {321, "b+0,300,0,1,####~~###~####       ~####"}, // Poker
    {322, "b+0,1,0,1,####     P####  P~### ~~###"}, // Poker
    {323, "b+0,1,0,1,#### ~####}h###     $~### ~~###"}, // Poker
    {324, "b+0,1,0,1,#5f=     W~###    I3==["}, // Poker
    {325, "b+0,1,0,1,~###       P~###  P#;bE"}, // Poker
    {326, "b+0,1,0,1,#### ~~###       ~~###"}, // Poker
    {327, "b+0,1,0.02,1,####         ~~###"}, // unread
    {328, "b+0,1,0.02,1,####         ~~###"}, // unread
    {329, "b+0,1,0.02,1,####         ~~###"}, // unread
    {330, "b+0,1,0,1,####         ~~###"}, // Poker
    {331, "b+1,2,0,1,#5h@    }~###     $#=9("}, // Poker
    {332, "b+0,255,0,1,#### #~###       ~~###~####"}, // Poker
    {333, "b;0,1,0.01,1,#### ;~### 7P### >~### 7P### :~### 9P### 8~### :####"}, // Poker
    {334, "b+0,1,0,1,####     $~###    }P###"}, // Poker
    {335, "b+0,1,0,1,####  #~###     ~~### ~####"}, // Poker
    {336, "b+0,1,0,1,P### #h1}G    &~###   {ho%l~####"}, // Poker
    {337, "b+0,1,0,1,#### #}###       ~~###~####"}, // Poker
    {338, "b+0,1,0,1,#### #}###       ~~###~####"}, // Poker
    {339, "b+0,1,0,1,#### #}###       ~~###~####"}, // Poker
    {340, "b;0,1,0.0065,1,####     $~###    }####"}, // Poker
    {342, "b+0,1,0.02,1,####         ~~###"}, // unread
    {343, "b+0,1,0.02,1,####         ~~###"}, // unread
    {344, "b+0,1,0.02,1,####    ~~###    ~####"}, // the rank-up glow
    {345, "b+0,1,0.02,1,####         ~~###"}, // unread
    {346, "b30,1,0.028571,1,#         ~~"}, // rank-up
    {347, "b+1,1.5,0,1,####   P~###      P####"}, // rank-up scale
    {348, "b#1,2,0,1,#         ~~"}, // rank-up flash
    {349, "b+0,1,0,1,####     $~###    }####"}, // rank-up glow
    {353, "b+0,1,0.02,1,~###         ~####"}, // Lightning mode: the bonus bar emptying into a new period's clock
    {354, "b+0,1,0.02,1,####         ~~###"}, // Lightning mode
    {355, "b+0,1,0.02,1,####         ~~###"}, // Lightning mode
    {356, "b+0,1,0.02,1,####         ~~###"}, // Lightning mode: the Last Hurrah's caption coming in
    {357, "b+0,1,0.02,1,~###         ~####"}, // Lightning mode: the Last Hurrah's caption fading at the game's end
    {358, "b+0,1,0.02,1,####         ~~###"}, // speed collect effect
    {359, "b+0,1,0.02,1,####         ~~###"}, // Lightning mode
    {360, "b+0,1,0.02,1,####         ~~###"}, // speed collect effect
    {361, "b+0,1,0.02,1,####         ~~###"}, // Lightning mode
    {362, "b+0,1,0.1,1,####         ~~###"}, // a tooltip's fade shape
    {364, "b+0,1,0.01,1,####         ~~###"}, // Zen
    {365, "b+0,1,0.01,1,####         ~~###"}, // Zen
    {366, "b+0,1,0.01,1,####         ~~###"}, // Zen
    {367, "b+0,1,0.01,1,####         ~~###"}, // Zen
    {368, "b+0,1,0.01,1,####         ~~###"}, // Zen
    {369, "b+0,1,0.01,1,####         ~~###"}, // Zen
    {370, "b+0,1,0.01,1,####         ~~###"}, // Zen
    // Zen's slow-down after a flame explosion: the speed eases back to full
    // from a quarter, never from a standstill, since a swap, a match or a
    // flight keeps the pace it starts at to its end.
    {371, "b+0.25,1,0.01,1,####         ~~###"}, // Zen
    {372, "b+0,1,0.02,1,####         ~~###"}, // unread
    {373, "b+0,1,0.02,1,####         ~~###"}, // unread
    {374, "b+0,1,0.02,1,####         ~~###"}, // unread
    {375, "b+0,1,0.02,1,####         ~~###"}, // unread
    {376, "b+0,1,0.02,1,####         ~~###"}, // unread
    {377, "b+0,1,0.02,1,####         ~~###"}, // unread
    {378, "b+0,1,0.02,1,####         ~~###"}, // unread
    {379, "b+0,1,0.02,1,####         ~~###"}, // unread
    {380, "b+0,1,0.02,1,####         ~~###"}, // unread
};

const std::size_t kBuiltInCurveCount = sizeof(kBuiltInCurves) / sizeof(kBuiltInCurves[0]);

} // namespace Vilo
