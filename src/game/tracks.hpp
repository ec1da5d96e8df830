/*
 * Holds compile-time data only: each piece array is wrapped by a Table, which track::build or
 * track::shapeOf turns into surfaces, volumes, walls and a driving line. The order of an array is
 * the order along the road, so changing a piece moves and turns all that follows it. Every road
 * table keeps some habits: it opens and closes on a straight, each climb is matched by an equal
 * descent so the road ends at y = 0, and each jump has a straight of at least 40 m before it and
 * one of 30 m after it.
 */
#pragma once

#include <array>

#include "game/track.hpp"

// The tracks of the shipped levels and free-roam maps, as tables of pieces. The level list
// (level_content.hpp) names each level's track.
namespace sd::tracks {

using namespace sd::track;

// Of the tables here only the free-roam map reads this. The road tracks give their widths as
// literals from 10 to 14, so changing it leaves even the 12 m ones as they are.
inline constexpr float kRoad = 12.0f;  // the usual road width

// The modes' characters: Riro Dedo teaches, on a wide road with gentle curves, hills and first
// small jumps; Color Ramp climbs and drops over ramps; Stunt Road mixes everything on a narrowing
// road with banked curves and longer gaps; Parkour crosses beams and platforms; Season sweeps
// through wide banked curves at speed to big jumps. Within a mode each track is harder than the
// one before (track::difficulty): longer, tighter, narrower, with wider gaps.

// Riro Dedo 1: the first level is driven with the throttle alone: straight over hills, a wide
// beam and platforms with narrow gaps.
inline constexpr Piece kRiroDedo1[] = {
    straight(60),           ramp(40, 2),  ramp(40, -2), straight(40), beam(40, 8),  straight(40),
    platforms(3, 30, 1.5f), straight(40), ramp(50, 3),  ramp(50, -3), straight(60),
};
// A Table holds a span, which points at the array and doesn't own it. That works because the array
// has static storage; a span over a temporary array would dangle. With no fourth value openArea
// stays 0, which makes the pieces the road itself and not a tour over open ground. With no curve
// in the list, the car heads along +z from start to finish.
inline constexpr Table kRiroDedo1Track{"Riro Dedo 1", 14.0f, kRiroDedo1};

// Riro Dedo 2: 508 m, difficulty 11.3.
inline constexpr Piece kRiroDedo2[] = {
    straight(50), straight(40),  straight(50), curve(87, 63.75f), beam(40, 9),
    straight(40), jump(6, 1.5f), straight(30), curve(82, -60),    straight(40),
};
// A curve's length follows from its radius and angle: 87 m through 63.75 degrees is about 96.8 m.
// The left curve then takes back 60 degrees, so the finish heads 3.75 degrees right of the start.
// The metres and difficulty noted above are plain text that a changed piece doesn't update.
inline constexpr Table kRiroDedo2Track{"Riro Dedo 2", 14.0f, kRiroDedo2};

// Riro Dedo 3: 569 m, difficulty 12.9.
inline constexpr Piece kRiroDedo3[] = {
    straight(50), curve(79, 67.5f), straight(50), jump(6, 1.5f), straight(30),
    walls(40, 1), ramp(40, 3),      straight(20), ramp(40, -3),  beam(40, 8),
    straight(40), straight(50),     straight(40),
};
// The wall's side of 1 puts it on the right. The beam carries its own width of 8 m, so changing
// the 14 m here would leave it as narrow as before.
inline constexpr Table kRiroDedo3Track{"Riro Dedo 3", 14.0f, kRiroDedo3};

// Riro Dedo 4: 645 m, difficulty 16.0.
inline constexpr Piece kRiroDedo4[] = {
    straight(50), straight(50),  straight(50), ramp(40, 4),   straight(20), ramp(40, -4),
    ramp(40, 4),  straight(20),  ramp(40, -4), curve(75, 45), straight(50), curve(74, -30),
    straight(40), jump(8, 1.5f), straight(30), straight(40),
};
// The first descent takes back its full 4 m before the second climb starts, so both hills peak at
// 4 m and the second doesn't stack to 8 m.
inline constexpr Table kRiroDedo4Track{"Riro Dedo 4", 13.0f, kRiroDedo4};

// Riro Dedo 5: 713 m, difficulty 17.9.
inline constexpr Piece kRiroDedo5[] = {
    straight(50),  straight(50),   jump(8, 1.5f), straight(30), straight(30),
    walls(40, -1), curve(68, -30), ramp(40, 3),   straight(20), ramp(40, -3),
    straight(30),  ramp(40, 3),    straight(20),  ramp(40, -3), beam(40, 8),
    straight(30),  ramp(40, 3),    straight(20),  ramp(40, -3), straight(40),
};
// The two opening straights form one run-up of 100 m to the jump, which comes before the only
// curve. Each of the three hills takes 40 + 20 + 40 = 100 m.
inline constexpr Table kRiroDedo5Track{"Riro Dedo 5", 13.0f, kRiroDedo5};

// Riro Dedo 6: 794 m, difficulty 25.6.
inline constexpr Piece kRiroDedo6[] = {
    straight(50),  beam(40, 7),   straight(30), straight(30),  beam(40, 7),  ramp(40, 3),
    straight(20),  ramp(40, -3),  straight(50), straight(50),  ramp(40, 4),  straight(20),
    ramp(40, -4),  curve(59, 45), straight(40), jump(9, 1.5f), straight(30), straight(40),
    jump(9, 1.5f), straight(30),  straight(40),
};
// Both jumps have the same 9 m gap and each gets its own 40 m straight, so the second run-up
// doesn't depend on speed carried over from the first landing.
inline constexpr Table kRiroDedo6Track{"Riro Dedo 6", 13.0f, kRiroDedo6};

// Riro Dedo 7: 850 m, difficulty 28.8.
inline constexpr Piece kRiroDedo7[] = {
    straight(50),   straight(50),  ramp(40, 3),   straight(20),   ramp(40, -3), straight(40),
    jump(10, 1.5f), straight(30),  walls(40, -1), curve(60, -45), straight(40), jump(11, 1.5f),
    straight(30),   straight(30),  walls(40, -1), beam(40, 7),    ramp(40, 4),  straight(20),
    ramp(40, -4),   curve(54, 45), straight(50),  straight(40),
};
// The curves turn 45 degrees left and then 45 right, so the finish is parallel to the start but
// shifted towards +x, the left side.
inline constexpr Table kRiroDedo7Track{"Riro Dedo 7", 12.0f, kRiroDedo7};

// Riro Dedo 8: 923 m, difficulty 32.9.
inline constexpr Piece kRiroDedo8[] = {
    straight(50), beam(40, 6),  straight(50),   straight(30),      straight(40), jump(11, 1.5f),
    straight(30), straight(40), jump(10, 1.5f), straight(30),      ramp(40, 4),  straight(20),
    ramp(40, -4), beam(40, 6),  ramp(40, 4),    straight(20),      ramp(40, -4), straight(40),
    ramp(40, 3),  straight(20), ramp(40, -3),   curve(55, 86.25f), straight(30), straight(40),
};
// The single curve, about 82.8 m of arc, comes after every jump, beam and hill, so all of those
// lie on the starting heading. Moving it earlier would swing them all round by 86.25 degrees.
inline constexpr Table kRiroDedo8Track{"Riro Dedo 8", 12.0f, kRiroDedo8};

// Riro Dedo 9: 1026 m, difficulty 34.8.
inline constexpr Piece kRiroDedo9[] = {
    straight(50),   ramp(40, 5),  straight(20),   ramp(40, -5),   curve(49, -30), straight(40),
    jump(12, 1.5f), straight(30), straight(40),   jump(11, 1.5f), straight(30),   straight(30),
    straight(50),   ramp(40, 4),  straight(20),   ramp(40, -4),   straight(30),   curve(44, 30),
    walls(40, 1),   straight(30), straight(50),   beam(40, 6),    ramp(40, 4),    straight(20),
    ramp(40, -4),   straight(30), curve(48, -30), straight(40),   straight(40),
};
// The wider gap comes first, 12 m and then 11 m. With the same kicker for both, the first jump is
// the one that needs more speed. The curves sum to 30 degrees left.
inline constexpr Table kRiroDedo9Track{"Riro Dedo 9", 12.0f, kRiroDedo9};

// Color Ramp 1: 505 m, difficulty 12.5.
inline constexpr Piece kColorRamp1[] = {
    straight(50),  straight(30), straight(40), jump(7, 2),   straight(30),
    ramp(50, 4),   straight(20), ramp(50, -4), straight(30), straight(30),
    curve(87, 45), straight(30), straight(40),
};
// The kickers of this mode rise 2 m over the default 14 m, 1 in 7 on average, against 1.5 m in the
// Riro Dedo tables. The hill is gentler, 4 m over 50 m or 8%.
inline constexpr Table kColorRamp1Track{"Color Ramp 1", 12.0f, kColorRamp1};

// Color Ramp 2: 585 m, difficulty 15.8.
inline constexpr Piece kColorRamp2[] = {
    straight(50),   straight(30),  straight(30), straight(40), jump(8, 2),
    straight(30),   ramp(50, 4),   straight(20), ramp(50, -4), walls(40, -1),
    curve(79, -30), curve(80, 90), straight(40),
};
// The last two curves meet with no straight between them: the heading goes to 30 degrees left and
// then swings through 90 to end 60 degrees right.
inline constexpr Table kColorRamp2Track{"Color Ramp 2", 12.0f, kColorRamp2};

// Color Ramp 3: 710 m, difficulty 18.9.
inline constexpr Piece kColorRamp3[] = {
    straight(50),  ramp(40, 5),  straight(20), ramp(50, -5),  straight(30),
    straight(30),  straight(30), straight(30), straight(40),  jump(8, 2),
    straight(30),  ramp(40, 5),  straight(20), ramp(50, -5),  straight(30),
    curve(64, 30), straight(30), straight(30), curve(63, 45), straight(40),
};
// Both hills climb 5 m over 40 m (12.5% on average) and descend over 50 m (10%). They still
// cancel, because a ramp's rise is in metres and doesn't depend on its length.
inline constexpr Table kColorRamp3Track{"Color Ramp 3", 12.0f, kColorRamp3};

// Color Ramp 4: 783 m, difficulty 22.4.
inline constexpr Piece kColorRamp4[] = {
    straight(50),   straight(30),  straight(40),   jump(10, 2),  straight(30),
    curve(69, -90), curve(60, 45), walls(40, 1),   straight(30), straight(30),
    straight(30),   curve(68, 45), curve(66, -30), straight(30), ramp(50, 6),
    straight(20),   ramp(50, -6),  straight(30),   straight(40),
};
// Counting right as positive, the heading runs -90, -45, 0, -30 degrees. The first two curves join
// directly, so the turn changes from left to right at a single point.
inline constexpr Table kColorRamp4Track{"Color Ramp 4", 12.0f, kColorRamp4};

// Color Ramp 5: 861 m, difficulty 34.9.
inline constexpr Piece kColorRamp5[] = {
    straight(50),  ramp(50, 7),  straight(20),  ramp(50, -7), straight(30),
    curve(62, 75), ramp(40, 6),  straight(20),  ramp(50, -6), straight(40),
    jump(12, 2),   straight(30), walls(40, -1), straight(30), curve(62, -90),
    walls(40, 1),  straight(40), jump(11, 2),   straight(30), straight(40),
};
// The lower hill has the steeper climb: 6 m over 40 m averages 15%, while 7 m over 50 m averages
// 14%. Height alone doesn't tell how steep a ramp is.
inline constexpr Table kColorRamp5Track{"Color Ramp 5", 12.0f, kColorRamp5};

// Color Ramp 6: 971 m, difficulty 40.3.
inline constexpr Piece kColorRamp6[] = {
    straight(50), straight(30), curve(50, 45), ramp(50, 9),  straight(20),   ramp(50, -9),
    ramp(50, 8),  straight(20), ramp(50, -8),  straight(30), straight(30),   straight(30),
    straight(30), straight(40), jump(13, 2),   straight(30), ramp(40, 8),    straight(20),
    ramp(50, -8), straight(40), jump(12, 2),   straight(30), curve(52, -30), straight(30),
    straight(30), straight(30), straight(40),
};
// The 9 m descent runs straight into the 8 m climb, so the road touches y = 0 there without a
// level stretch. The flat pieces of 20 m are the crests.
inline constexpr Table kColorRamp6Track{"Color Ramp 6", 12.0f, kColorRamp6};

// Color Ramp 7: 1075 m, difficulty 48.6.
inline constexpr Piece kColorRamp7[] = {
    straight(50),   straight(30), curve(50, 75),  straight(30), straight(30), walls(40, -1),
    straight(30),   straight(30), straight(30),   ramp(40, 8),  straight(20), ramp(50, -8),
    curve(48, -60), straight(30), curve(41, -75), straight(40), jump(13, 2),  straight(30),
    ramp(40, 9),    straight(20), ramp(50, -9),   ramp(50, 9),  straight(20), ramp(50, -9),
    straight(40),   jump(13, 2),  straight(30),   straight(40),
};
// The tightest curve has a radius of 41 m and, through 75 degrees, an arc of about 53.7 m. The 40
// m climbs of 8 and 9 m average 20% and 22.5%.
inline constexpr Table kColorRamp7Track{"Color Ramp 7", 12.0f, kColorRamp7};

// Color Ramp special: 1174 m, difficulty 61.2.
inline constexpr Piece kColorRampSpecial[] = {
    straight(50),  straight(30), ramp(50, 10),   straight(20),   ramp(50, -10), straight(40),
    jump(14, 2),   straight(30), straight(30),   curve(36, -30), ramp(50, 10),  straight(20),
    ramp(50, -10), straight(30), curve(43, -30), straight(30),   straight(40),  jump(14, 2),
    straight(30),  straight(30), walls(40, 1),   ramp(50, 9),    straight(20),  ramp(50, -9),
    walls(40, -1), ramp(40, 9),  straight(20),   ramp(50, -9),   straight(40),  jump(15, 2),
    straight(30),  straight(40),
};
// The first curve has the smallest radius of the mode, 36 m, but turns only 30 degrees, so it is
// over in about 18.8 m. The 10 m hills average 20%, and the last climb, 9 m over 40 m, averages
// 22.5%.
inline constexpr Table kColorRampSpecialTrack{"Color Ramp special", 12.0f, kColorRampSpecial};

// Stunt Road 1: 611 m, difficulty 12.1.
inline constexpr Piece kStuntRoad1[] = {
    straight(50), straight(40), curve(83, -30, 4), straight(40), straight(60),
    straight(40), straight(30), straight(40),      jump(8, 2),   straight(30),
    ramp(40, 3),  straight(20), ramp(40, -3),      straight(60), straight(40),
};
// The bank is positive although the curve turns left. It stands for how far the outside is raised,
// and the sign of the turn alone decides which side that is.
inline constexpr Table kStuntRoad1Track{"Stunt Road 1", 13.0f, kStuntRoad1};

// Stunt Road 2: 672 m, difficulty 13.5.
inline constexpr Piece kStuntRoad2[] = {
    straight(50), curve(90, 90, 5),  straight(40), jump(8, 2),   straight(30),
    straight(30), straight(60),      straight(40), straight(40), walls(40, -1),
    straight(30), curve(80, -45, 5), straight(30), straight(40),
};
// The opening curve is a quarter circle of 90 m radius, about 141.4 m of arc. The later left curve
// takes back half of its turn, leaving the finish 45 degrees right.
inline constexpr Table kStuntRoad2Track{"Stunt Road 2", 13.0f, kStuntRoad2};

// Stunt Road 3: 491 m, difficulty 22.0.
inline constexpr Piece kStuntRoad3[] = {
    straight(50),     straight(40), ramp(40, 3),  straight(20), ramp(40, -3),
    curve(85, 30, 5), straight(40), jump(8, 2),   straight(30), straight(40),
    jump(9, 2),       straight(30), straight(40),
};
// This road is shorter than the previous one yet rated harder, as it has two jumps where that has
// one. Length alone doesn't set the order within a mode.
inline constexpr Table kStuntRoad3Track{"Stunt Road 3", 13.0f, kStuntRoad3};

// Stunt Road 4: 847 m, difficulty 23.0.
inline constexpr Piece kStuntRoad4[] = {
    straight(50),      curve(72, 30, 6), straight(30),     walls(40, 1),
    curve(86, -90, 6), curve(81, 60, 6), straight(40),     jump(10, 2),
    straight(30),      ramp(40, 3),      straight(20),     ramp(40, -3),
    curve(83, -45, 6), walls(40, -1),    curve(73, 90, 6), straight(40),
};
// The 90 degree left and the 60 degree right curve adjoin, so the raised side changes over between
// them. The bank given for a curve is the one at its middle. The heading runs 30, -60, 0, -45, 45.
inline constexpr Table kStuntRoad4Track{"Stunt Road 4", 12.0f, kStuntRoad4};

// Stunt Road 5: 955 m, difficulty 24.0.
inline constexpr Piece kStuntRoad5[] = {
    straight(50),      straight(30),     straight(40),      jump(10, 2),  straight(30),
    straight(30),      ramp(40, 3),      straight(20),      ramp(40, -3), ramp(40, 3),
    straight(20),      ramp(40, -3),     curve(76, -45, 6), straight(60), straight(60),
    straight(30),      curve(76, 75, 6), ramp(40, 5),       straight(20), ramp(40, -5),
    curve(82, -60, 6), straight(40),
};
// The first two hills adjoin, so the road dips to y = 0 and climbs again at once. The third is
// higher, 5 m, with the same 40 m slopes, raising the average from 7.5% to 12.5%.
inline constexpr Table kStuntRoad5Track{"Stunt Road 5", 12.0f, kStuntRoad5};

// Stunt Road 6: 991 m, difficulty 28.1.
inline constexpr Piece kStuntRoad6[] = {
    straight(50),  straight(40), curve(71, -90, 7), curve(77, 90, 7),  straight(60),
    walls(40, -1), straight(40), jump(11, 2),       straight(30),      straight(40),
    jump(10, 2),   straight(30), straight(60),      curve(67, -75, 7), straight(30),
    straight(60),  straight(40), straight(30),      straight(40),
};
// The first two curves form an S: a quarter circle left of 71 m radius, then one right of 77 m.
// The heading is back at +z, and the road has moved 71 + 77 = 148 m both forward and to the left.
inline constexpr Table kStuntRoad6Track{"Stunt Road 6", 12.0f, kStuntRoad6};

// Stunt Road 7: 533 m, difficulty 32.8.
inline constexpr Piece kStuntRoad7[] = {
    straight(50), jump(11, 2),  straight(30), curve(66, -45, 7), ramp(40, 3),
    straight(20), ramp(40, -3), straight(40), jump(11, 2),       straight(30),
    straight(40), jump(10, 2),  straight(30), straight(40),
};
// The opening straight is the whole run-up to the first jump, so the car has 50 m from a standing
// start to gain the speed for an 11 m gap. Shortening that piece makes the jump harder to clear.
inline constexpr Table kStuntRoad7Track{"Stunt Road 7", 12.0f, kStuntRoad7};

// Stunt Road 8: 1246 m, difficulty 34.9.
inline constexpr Piece kStuntRoad8[] = {
    straight(50), straight(60), straight(40),      straight(30),     walls(40, -1),
    beam(30, 6),  straight(40), curve(61, -60, 8), straight(40),     walls(40, -1),
    straight(40), jump(12, 2),  straight(30),      straight(60),     ramp(40, 3),
    straight(20), ramp(40, -3), ramp(40, 3),       straight(20),     ramp(40, -3),
    straight(60), straight(60), curve(70, 45, 8),  curve(64, 75, 8), straight(30),
    straight(40), jump(12, 2),  straight(30),      straight(40),
};
// The beam is half as wide as the road and follows a wall piece directly, with no plain straight
// between them. The three curves take the heading to -60, -15 and 60 degrees.
inline constexpr Table kStuntRoad8Track{"Stunt Road 8", 12.0f, kStuntRoad8};

// Stunt Road 9: 1298 m, difficulty 37.1.
inline constexpr Piece kStuntRoad9[] = {
    straight(50),     curve(63, 30, 9),  walls(40, 1), straight(40),     jump(11, 2),
    straight(30),     straight(60),      straight(30), curve(64, 45, 9), straight(30),
    straight(60),     curve(61, -75, 9), straight(40), jump(11, 2),      straight(30),
    ramp(40, 3),      straight(20),      ramp(40, -3), ramp(40, 3),      straight(20),
    ramp(40, -3),     curve(60, -75, 9), straight(30), straight(60),     straight(60),
    curve(66, 30, 9), straight(40),      ramp(40, 3),  straight(20),     ramp(40, -3),
    straight(40),
};
// The curves take the heading to 30, 75, 0, -75 and -45 degrees. The two 75 degree left curves are
// separated by a jump and two hills, so they don't read as one long turn.
inline constexpr Table kStuntRoad9Track{"Stunt Road 9", 11.0f, kStuntRoad9};

// Stunt Road 10: 1321 m, difficulty 41.9.
inline constexpr Piece kStuntRoad10[] = {
    straight(50),     curve(52, -30, 9), straight(40),      ramp(40, 3),  straight(20),
    ramp(40, -3),     straight(40),      curve(62, 60, 9),  straight(60), jump(13, 2),
    straight(30),     straight(60),      jump(12, 2),       straight(30), beam(30, 5.7f),
    curve(59, 30, 9), straight(40),      curve(56, -45, 9), ramp(40, 3),  straight(20),
    ramp(40, -3),     straight(40),      ramp(40, 3),       straight(20), ramp(40, -3),
    straight(40),     curve(61, 45, 9),  curve(58, -90, 9), straight(30), straight(60),
    straight(40),     straight(40),
};
// The beam starts right after the 30 m landing straight of the second jump, so that straight is
// all the room there is to settle and line up. Shortening it moves the narrow part closer to the
// landing.
inline constexpr Table kStuntRoad10Track{"Stunt Road 10", 11.0f, kStuntRoad10};

// Stunt Road 11: 691 m, difficulty 44.6.
inline constexpr Piece kStuntRoad11[] = {
    straight(50), straight(60), beam(30, 5.6f), straight(40), jump(12, 2),  straight(30),
    straight(40), jump(13, 2),  straight(30),   straight(60), jump(13, 2),  straight(30),
    straight(40), jump(13, 2),  straight(30),   walls(40, 1), straight(40),
};
// Without curves or ramps the road keeps to one line along +z at one level, apart from the
// kickers. Its wall, on the right, therefore stands on the -x side. Four jumps, with gaps of 12,
// 13, 13 and 13 m, follow one another on that line.
inline constexpr Table kStuntRoad11Track{"Stunt Road 11", 11.0f, kStuntRoad11};

// Stunt Road 12: 1459 m, difficulty 56.0.
inline constexpr Piece kStuntRoad12[] = {
    straight(50),       curve(48, 60, 10),  straight(30), straight(40),   jump(13, 2),
    straight(30),       curve(53, -30, 10), straight(40), beam(30, 5.4f), curve(49, -75, 10),
    straight(40),       jump(13, 2),        straight(30), walls(40, 1),   straight(40),
    straight(40),       ramp(40, 5),        straight(20), ramp(40, -5),   straight(40),
    curve(52, 45, 10),  straight(40),       jump(14, 2),  straight(30),   walls(40, 1),
    curve(54, 45, 10),  curve(48, 30, 10),  straight(60), beam(30, 5.4f), straight(60),
    curve(47, -60, 10), straight(60),       straight(60), straight(60),   straight(40),
};
// Two right curves adjoin, 54 m radius through 45 degrees and 48 m through 30. They make a
// tightening turn of 75 degrees over about 42.4 + 25.1 = 67.5 m, with the bank given for the
// middle of each arc, not of the whole turn.
inline constexpr Table kStuntRoad12Track{"Stunt Road 12", 11.0f, kStuntRoad12};

// Stunt Road 13: 1583 m, difficulty 60.8.
inline constexpr Piece kStuntRoad13[] = {
    straight(50), curve(46, 60, 11),  ramp(40, 3),  straight(20), ramp(40, -3),
    straight(30), curve(45, -60, 11), straight(30), straight(40), jump(14, 2),
    straight(30), curve(50, -60, 11), straight(60), straight(30), curve(45, 30, 11),
    straight(40), jump(14, 2),        straight(30), straight(40), jump(14, 2),
    straight(30), ramp(40, 3),        straight(20), ramp(40, -3), straight(40),
    ramp(40, 5),  straight(20),       ramp(40, -5), straight(60), ramp(40, 3),
    straight(20), ramp(40, -3),       straight(60), ramp(40, 3),  straight(20),
    ramp(40, -3), beam(30, 5.3f),     straight(40), ramp(40, 5),  straight(20),
    ramp(40, -5), straight(40),
};
// The six hills add up to 22 m of climbing (four of 3 m and two of 5 m), yet the road is never
// higher than 5 m on a hill, since each descent is complete before the next climb.
inline constexpr Table kStuntRoad13Track{"Stunt Road 13", 10.0f, kStuntRoad13};

// Stunt Road 14: 1615 m, difficulty 66.2.
inline constexpr Piece kStuntRoad14[] = {
    straight(50),       jump(14, 2),   straight(30),       straight(60),      straight(40),
    straight(40),       jump(15, 2),   straight(30),       curve(40, 60, 11), straight(30),
    ramp(40, 5),        straight(20),  ramp(40, -5),       straight(40),      jump(14, 2),
    straight(30),       ramp(40, 3),   straight(20),       ramp(40, -3),      ramp(40, 3),
    straight(20),       ramp(40, -3),  curve(40, -75, 11), ramp(40, 3),       straight(20),
    ramp(40, -3),       ramp(40, 5),   straight(20),       ramp(40, -5),      ramp(40, 5),
    straight(20),       ramp(40, -5),  ramp(40, 3),        straight(20),      ramp(40, -3),
    curve(40, -30, 11), ramp(40, 3),   straight(20),       ramp(40, -3),      straight(40),
    curve(48, 45, 11),  walls(40, -1), straight(60),       straight(40),
};
// The turns cancel exactly, 60 - 75 - 30 + 45 = 0, so the finish is parallel to the start. A
// change to one angle needs an opposite change in another to keep that. Eight hills give 30 m of
// climbing in all.
inline constexpr Table kStuntRoad14Track{"Stunt Road 14", 10.0f, kStuntRoad14};

// Stunt Road 15: 1696 m, difficulty 78.8.
inline constexpr Piece kStuntRoad15[] = {
    straight(50),       jump(15, 2),       straight(30), curve(41, 45, 12),  straight(40),
    jump(15, 2),        straight(30),      walls(40, 1), straight(40),       jump(15, 2),
    straight(30),       beam(30, 5),       straight(40), jump(15, 2),        straight(30),
    walls(40, -1),      straight(30),      ramp(40, 3),  straight(20),       ramp(40, -3),
    curve(37, -75, 12), ramp(40, 3),       straight(20), ramp(40, -3),       ramp(40, 3),
    straight(20),       ramp(40, -3),      ramp(40, 3),  straight(20),       ramp(40, -3),
    ramp(40, 3),        straight(20),      ramp(40, -3), ramp(40, 5),        straight(20),
    ramp(40, -5),       curve(37, 45, 12), straight(40), curve(36, -90, 12), straight(40),
    straight(40),       straight(60),      ramp(40, 3),  straight(20),       ramp(40, -3),
    straight(40),
};
// All four gaps are 15 m, so each jump asks for the same take-off speed. The tightest curve, 36 m
// radius through 90 degrees, is about 56.5 m long, and the beam is half the road's width.
inline constexpr Table kStuntRoad15Track{"Stunt Road 15", 10.0f, kStuntRoad15};

// Parkour 1: 486 m, difficulty 14.7.
inline constexpr Piece kParkour1[] = {
    straight(50), straight(30), straight(30),  walls(40, 1), beam(30, 6),
    beam(40, 6),  straight(40), jump(6, 1.8f), straight(30), straight(30),
    beam(30, 6),  straight(30), straight(30),  straight(40),
};
// The first two beams adjoin and have the same width, so they drive as one beam of 70 m. The
// mode's kickers rise 1.8 m over 14 m, about 1 in 7.8.
inline constexpr Table kParkour1Track{"Parkour 1", 10.0f, kParkour1};

// Parkour 2: 546 m, difficulty 15.8.
inline constexpr Piece kParkour2[] = {
    straight(50),  curve(62, 30),  straight(30), straight(40),  jump(6, 1.8f),
    straight(30),  straight(30),   straight(30), curve(59, 45), walls(40, 1),
    walls(40, -1), curve(55, -75), straight(30), straight(40),
};
// A walls piece has a single side, so walls to the right and then to the left take two pieces in a
// row. The turns cancel: 30 + 45 - 75 = 0.
inline constexpr Table kParkour2Track{"Parkour 2", 10.0f, kParkour2};

// Parkour 3: 664 m, difficulty 27.8.
inline constexpr Piece kParkour3[] = {
    straight(50),   platforms(3, 13, 2.4f), straight(30),  straight(30),   straight(30),
    walls(40, -1),  curve(51, -45),         straight(30),  beam(30, 5.6f), straight(30),
    curve(50, 90),  straight(40),           jump(8, 1.8f), straight(30),   straight(30),
    curve(52, -60), straight(40),
};
// Three platforms have two gaps between them: 3 x 13 + 2 x 2.4 = 43.8 m from the first edge to the
// last, 4.8 m of it open.
inline constexpr Table kParkour3Track{"Parkour 3", 10.0f, kParkour3};

// Parkour 4: 756 m, difficulty 29.3.
inline constexpr Piece kParkour4[] = {
    straight(50),  curve(50, -75), straight(30),  curve(48, 60),  straight(30),  straight(40),
    jump(8, 1.8f), straight(30),   walls(40, -1), curve(53, -75), curve(48, 75), beam(30, 5.3f),
    straight(30),  walls(40, 1),   straight(30),  curve(51, 90),  straight(40),
};
// The curves alternate until the last two, which both turn right, so the heading goes -75, -15,
// -90, -15, 75 degrees. Changing one angle turns everything after it.
inline constexpr Table kParkour4Track{"Parkour 4", 10.0f, kParkour4};

// Parkour 5: 822 m, difficulty 32.4.
inline constexpr Piece kParkour5[] = {
    straight(50),   curve(50, 45),          curve(51, -60), platforms(4, 12, 2.9f), walls(40, 1),
    straight(30),   straight(40),           jump(9, 1.8f),  straight(30),           walls(40, 1),
    straight(30),   curve(47, 30),          walls(40, 1),   straight(30),           straight(30),
    beam(30, 5.1f), platforms(3, 12, 2.9f), straight(30),   curve(46, -60),         straight(30),
    straight(30),   straight(40),
};
// The beam leads to the second set of platforms with no straight between, so the car must already
// be lined up when it leaves the beam. That set spans 3 x 12 + 2 x 2.9 = 41.8 m, the first one
// 56.7 m.
inline constexpr Table kParkour5Track{"Parkour 5", 10.0f, kParkour5};

// Parkour 6: 917 m, difficulty 41.8.
inline constexpr Piece kParkour6[] = {
    straight(50),   walls(40, -1),  curve(49, -45), straight(30),   straight(30),
    beam(30, 4.9f), straight(30),   straight(40),   jump(11, 1.8f), straight(30),
    beam(30, 4.9f), curve(47, 75),  curve(47, 30),  straight(30),   beam(30, 4.9f),
    straight(30),   curve(45, -90), beam(40, 4.9f), straight(40),   jump(11, 1.8f),
    straight(30),   beam(30, 4.9f), straight(30),   straight(30),   straight(40),
};
// Five beams, four of 30 m and one of 40, make 160 m at 4.9 m wide. The width is repeated in each
// piece, so narrowing this track's beams means changing all five.
inline constexpr Table kParkour6Track{"Parkour 6", 10.0f, kParkour6};

// Parkour 7: 982 m, difficulty 52.6.
inline constexpr Piece kParkour7[] = {
    straight(50),           walls(40, 1),   straight(30),  beam(30, 4.7f), beam(30, 4.7f),
    platforms(4, 11, 3.3f), straight(30),   walls(40, 1),  straight(40),   jump(10, 1.8f),
    straight(30),           curve(39, 45),  straight(40),  jump(11, 1.8f), straight(30),
    platforms(3, 11, 3.3f), straight(30),   curve(40, 45), straight(30),   straight(30),
    straight(30),           curve(44, -60), straight(30),  straight(30),   curve(42, -90),
    curve(46, 30),          straight(40),
};
// Two beams and four platforms follow one another without a straight: 60 m of beam, then 4 x 11 +
// 3 x 3.3 = 53.9 m of platforms. A change to any of these lengths shifts where the car meets the
// next.
inline constexpr Table kParkour7Track{"Parkour 7", 10.0f, kParkour7};

// Parkour 8: 1085 m, difficulty 58.9.
inline constexpr Piece kParkour8[] = {
    straight(50),           beam(30, 4.4f), curve(45, -90), straight(30),           walls(40, 1),
    platforms(4, 11, 3.6f), curve(40, 30),  curve(43, 90),  platforms(3, 11, 3.6f), straight(30),
    straight(40),           jump(13, 1.8f), straight(30),   straight(30),           curve(39, -75),
    straight(30),           straight(40),   jump(12, 1.8f), straight(30),           straight(30),
    straight(30),           walls(40, 1),   curve(43, 45),  walls(40, -1),          curve(38, -60),
    straight(30),           curve(41, 45),  straight(40),
};
// Only two right curves lie between the platform sets, about 20.9 + 67.5 = 88.5 m of arc. They
// take the heading from 90 degrees left to 30 right before the car has to line up again.
inline constexpr Table kParkour8Track{"Parkour 8", 10.0f, kParkour8};

// Parkour 9: 1162 m, difficulty 65.0.
inline constexpr Piece kParkour9[] = {
    straight(50),   beam(30, 4.2f), straight(40),           jump(12, 1.8f), straight(30),
    beam(40, 4.2f), straight(30),   curve(41, -75),         curve(34, 75),  straight(30),
    curve(39, -75), straight(30),   curve(35, 60),          curve(41, -30), beam(30, 4.2f),
    walls(40, 1),   straight(30),   platforms(3, 10, 3.8f), straight(30),   straight(30),
    beam(30, 4.2f), beam(30, 4.2f), straight(30),           straight(30),   straight(30),
    straight(40),   jump(14, 1.8f), straight(30),           walls(40, 1),   curve(39, 90),
    beam(30, 4.2f), straight(40),
};
// The six beams total 190 m at 4.2 m wide, under half the road. The tightest curve, 34 m through
// 75 degrees, is about 44.5 m long and joins the left curve before it directly.
inline constexpr Table kParkour9Track{"Parkour 9", 10.0f, kParkour9};

// Parkour 10: 1252 m, difficulty 76.3.
inline constexpr Piece kParkour10[] = {
    straight(50),   straight(30),  curve(36, -30), walls(40, -1),       straight(40),
    jump(13, 1.8f), straight(30),  beam(40, 4),    beam(30, 4),         straight(40),
    jump(13, 1.8f), straight(30),  straight(40),   jump(14, 1.8f),      straight(30),
    curve(38, 45),  curve(32, 75), straight(30),   straight(30),        straight(30),
    beam(40, 4),    straight(30),  beam(30, 4),    straight(30),        beam(40, 4),
    walls(40, 1),   walls(40, -1), beam(30, 4),    straight(30),        platforms(4, 10, 4),
    straight(30),   straight(30),  curve(32, -75), platforms(3, 10, 4), straight(40),
};
// Platforms and gaps are at the mode's extremes, 10 m and 4 m. The set of four spans 52 m with 12
// m open, the set of three 38 m with 8 m open. The six beams add 210 m at 4 m wide.
inline constexpr Table kParkour10Track{"Parkour 10", 10.0f, kParkour10};

// Season 1: 865 m, difficulty 16.3.
inline constexpr Piece kSeason1[] = {
    straight(50), straight(80), straight(60),      straight(60), jump(10, 2),
    straight(30), straight(60), curve(131, 90, 8), ramp(60, 6),  straight(40),
    ramp(60, -6), straight(80), straight(40),
};
// The curve is a quarter circle of 131 m radius, about 205.8 m of arc, much longer than the curves
// of the other modes. The hill uses 60 m ramps, so its 6 m averages 10%.
inline constexpr Table kSeason1Track{"Season 1", 14.0f, kSeason1};

// Season 2: 597 m, difficulty 22.5.
inline constexpr Piece kSeason2[] = {
    straight(50), curve(122, 60, 9), walls(40, 1), straight(60), jump(10, 2),  straight(30),
    straight(80), straight(60),      jump(10, 2),  straight(30), straight(40),
};
// The only curve comes before both jumps, so they share one heading, 60 degrees right of the
// start. The two gaps are equal and so ask for the same take-off speed.
inline constexpr Table kSeason2Track{"Season 2", 14.0f, kSeason2};

// Season 3: 1126 m, difficulty 23.5.
inline constexpr Piece kSeason3[] = {
    straight(50),       curve(123, 90, 10),  straight(40),        jump(11, 2),
    straight(30),       straight(60),        curve(110, -45, 10), straight(80),
    curve(109, 30, 10), curve(124, -30, 10), curve(108, -90, 10), ramp(60, 8),
    straight(40),       ramp(60, -8),        curve(104, 30, 10),  straight(40),
};
// Three curves adjoin, right 30, left 30 and left 90 degrees, taking the heading from 45 to 75,
// back to 45 and on to -45. The last two act as one left turn of 120 degrees.
inline constexpr Table kSeason3Track{"Season 3", 14.0f, kSeason3};

// Season 4: 1256 m, difficulty 28.0.
inline constexpr Piece kSeason4[] = {
    straight(50),        curve(108, 45, 12), curve(115, -60, 12), straight(80), curve(99, -45, 12),
    curve(108, -30, 12), walls(40, 1),       curve(110, 45, 12),  straight(40), jump(11, 2),
    straight(30),        straight(60),       jump(12, 2),         straight(30), straight(60),
    straight(60),        straight(80),       curve(113, 90, 12),  straight(40),
};
// The left curves of 45 and 30 degrees adjoin and make one turn of 75 degrees over about 77.8 +
// 56.5 = 134.3 m. Over the whole road the turns sum to 45 degrees right.
inline constexpr Table kSeason4Track{"Season 4", 14.0f, kSeason4};

// Season 5: 665 m, difficulty 34.6.
inline constexpr Piece kSeason5[] = {
    straight(50), curve(97, 60, 13),  straight(40),  jump(13, 2),   straight(30),
    straight(40), jump(12, 2),        straight(30),  straight(40),  jump(12, 2),
    straight(30), curve(109, 30, 13), walls(40, -1), walls(40, -1), straight(40),
};
// The two left walls in a row are separate pieces of 40 m, each with a wall that rises when the
// car enters its own volume. One piece of 80 m would raise its whole wall at once.
inline constexpr Table kSeason5Track{"Season 5", 14.0f, kSeason5};

// Season 6: 1500 m, difficulty 35.9.
inline constexpr Piece kSeason6[] = {
    straight(50), straight(80),       curve(98, 90, 14),  straight(60),       jump(12, 2),
    straight(30), curve(92, -60, 14), straight(60),       straight(80),       straight(60),
    straight(60), curve(91, -75, 14), straight(40),       jump(14, 2),        straight(30),
    straight(60), straight(80),       curve(93, -30, 14), curve(102, 60, 14), ramp(60, 8),
    straight(40), ramp(60, -8),       straight(40),
};
// The last two curves adjoin and lead into the hill without a straight, so the climb starts where
// the 60 degree arc ends. The heading runs 90, 30, -45, -75, -15.
inline constexpr Table kSeason6Track{"Season 6", 14.0f, kSeason6};

// Season 7: 1625 m, difficulty 46.2.
inline constexpr Piece kSeason7[] = {
    straight(50),      straight(60), jump(13, 2),       straight(30),      curve(85, -45, 16),
    straight(60),      straight(60), straight(80),      walls(40, 1),      curve(91, -30, 16),
    curve(78, 75, 16), straight(40), jump(13, 2),       straight(30),      curve(86, -75, 16),
    curve(89, 75, 16), straight(60), curve(91, 45, 16), straight(80),      curve(89, -60, 16),
    straight(40),      jump(13, 2),  straight(30),      curve(82, 30, 16), curve(91, -90, 16),
    straight(40),
};
// The nine curves turn 525 degrees in all but largely cancel, leaving the finish 75 degrees left
// of the start. The heading stays between 75 left and 45 right, so the road never loops back on
// itself.
inline constexpr Table kSeason7Track{"Season 7", 14.0f, kSeason7};

// Season 8: 731 m, difficulty 47.3.
inline constexpr Piece kSeason8[] = {
    straight(50), walls(40, 1), curve(79, -45, 17), straight(40), jump(14, 2),  straight(30),
    straight(40), jump(15, 2),  straight(30),       straight(80), jump(15, 2),  straight(30),
    straight(40), jump(15, 2),  straight(30),       walls(40, 1), straight(40),
};
inline constexpr Table kSeason8Track{"Season 8", 14.0f, kSeason8};

// Season 9: 1858 m, difficulty 63.2.
inline constexpr Piece kSeason9[] = {
    straight(50),       straight(60),      straight(60),      straight(80),       jump(17, 2),
    straight(30),       straight(80),      ramp(60, 8),       straight(40),       ramp(60, -8),
    straight(40),       jump(15, 2),       straight(30),      curve(64, -60, 18), straight(80),
    straight(60),       straight(80),      curve(70, 75, 18), straight(60),       straight(60),
    curve(70, -75, 18), curve(74, 90, 18), straight(80),      jump(15, 2),        straight(30),
    straight(80),       jump(15, 2),       straight(30),      walls(40, 1),       walls(40, 1),
    walls(40, -1),      straight(40),
};
// The first jump has the widest gap of all the tables, 17 m, and the opening straights give it a
// run-up of 50 + 60 + 60 + 80 = 250 m. Shortening those takes away room to reach its speed.
inline constexpr Table kSeason9Track{"Season 9", 14.0f, kSeason9};

// Free roam 1: an open square of ground with hills and kickers standing on it; the tour over it
// is where its coins lie.
inline constexpr Piece kFreeRoam1[] = {
    straight(50),   curve(30, 90),   ramp(30, 3),    ramp(30, -3),  curve(25, 180),
    straight(30),   jump(8, 1.5f),   curve(30, -90), straight(40),  curve(25, -180),
    ramp(25, 2.5f), ramp(25, -2.5f), straight(30),   curve(30, 90),
};
// The 300 makes this a map: the side of its square of ground in metres, with the pieces as a tour
// over it. The tour needn't follow the road tables' habits, so its jump leads straight into a
// curve and it ends on one. It must fit on the ground: after 50 m forward, the first right curve
// and 60 m of ramps, the half circle of 25 m radius reaches 30 + 60 + 25 = 115 m towards -x. Its
// turns sum to 90 degrees right.
inline constexpr Table kFreeRoam1Track{"Free Roam 1", kRoad, kFreeRoam1, 300.0f};

}  // namespace sd::tracks
