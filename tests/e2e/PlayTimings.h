#pragma once
// Frame counts of the core loop at the fixed 1/60 s step, as the trace shows them.
//
// A tween takes its first step in the frame that creates it when it is created outside the
// tween step (a tap, a routine), and in the next frame when it is created inside the tween
// step (another tween's completion). Timed waits count whole frames from the frame that
// starts them. Hence the odd-looking 17 for a 0.3 s lift that starts from a tap.

inline constexpr int LIFT_FRAMES = 17; // tap -> box or buffer: 0.1 s delay + 0.2 s lift
inline constexpr int FLY_AND_DROP_FRAMES = 48; // sent into a box -> landed: 0.5 s + 0.3 s
inline constexpr int HIDE_FRAMES = 72; // shipped -> next box spawned: 0.2 s delay + 1 s rise
inline constexpr int SPAWN_FRAMES = 18; // spawned -> new box announced: 0.3 s
inline constexpr int TRANSFER_FRAMES = 6; // between two buffered bricks leaving: 0.1 s
inline constexpr int WIN_PANEL_FRAMES = 120; // won -> GameWon panel: 2 s
inline constexpr int LOSS_CHECK_FRAMES = 180; // buffer full -> loss check: 3 s
