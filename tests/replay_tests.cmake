# End-to-end flows as session files under fixtures/replay/, each replayed twice through the real
# executable (see pv_add_replay_test in CMakeLists.txt): the state line must repeat byte for byte
# and hold the expectation.

# A session played in the real window under xvfb-run with xdotool as the player and recorded
# with --record (scripts/record-window-session.sh): menus, the name "Bo", one throw, Escape twice.
# window_session.state.json is the state line the window printed when it closed; the replay
# must end in that state. The first ball's pin count is left to the physics of the day, so that
# tuning the pins does not mean recording again.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/replay/window_session.state.json window_state)
string(STRIP "${window_state}" window_state)
string(REGEX REPLACE "\"cells\":\\[\\[\"[^\"]*\"" "\"cells\":[[\"re:[0-9X-]\"" window_state "${window_state}")
pv_add_replay_test(window_session window_session.jsonl "${window_state}")

# Main menu → 开始游戏 → 单人游戏 → the name → 开始 → the help page away → one throw.
pv_add_replay_test(single_game_throw single_game_throw.jsonl [=[
  {"screen": "InGame", "paused": false, "timeScale": 1,
   "sheet": {"mode": "single", "players": 1, "names": ["Ann"], "cells": [["re:[0-9X-]", "", "", "", "", "", "",
             "", "", "", "", "", "", "", "", "", "", "", "", "", ""]], "complete": false},
   "prefs": {"playerName0": "Ann", "totalThrowsVal": 1}}]=])

# The keyboard alone: Enter on 开始游戏, Down and Up, Space on 单人游戏, Tab and Shift+Tab back to
# 开始, Enter, Space puts the help away, Right places the ball, Space held and let go throws,
# Left steers it; the ball is scored.
pv_add_replay_test(keys_only_game keys_only_game.jsonl [=[
  {"screen": "InGame", "paused": false, "timeScale": 1,
   "sheet": {"mode": "single", "players": 1, "cells": [["re:[0-9X-]", "", "", "", "", "", "",
             "", "", "", "", "", "", "", "", "", "", "", "", "", ""]], "complete": false},
   "prefs": {"totalThrowsVal": 1}}]=])

# Escape pauses a game and stops its clock; Escape again resumes it.
pv_add_replay_test(escape_pauses pause_resume_escape.jsonl
  [=[{"screen": "Pause", "paused": true, "timeScale": 0}]=] --frames 400)
pv_add_replay_test(escape_resumes pause_resume_escape.jsonl
  [=[{"screen": "InGame", "paused": false, "timeScale": 1}]=])

# The last frame drawn offscreen: the same state, and a picture.
pv_add_replay_test(window_session_picture window_session.jsonl "${window_state}"
  --screenshot ${PROJECT_BINARY_DIR}/pictures/replay_window_session.png)
set_tests_properties(replay_window_session_picture PROPERTIES LABELS "game;render")

# A malformed line stops the replay before it starts: exit code 2, the file and the line named.
add_test(NAME replay_malformed_line COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/expect_exit.sh 2
  "malformed_key.jsonl:3: unknown key \"Esc\"" $<TARGET_FILE:pinvale3d> --headless
  --replay ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/replay/malformed_key.jsonl)
set_tests_properties(replay_malformed_line PROPERTIES LABELS game)

# Menu flows. Pause → 设置 → back lands on the pause screen with the clock still stopped; 继续
# resumes, and the next swipe throws a ball that is scored.
pv_add_replay_test(pause_settings_resume_throw pause_settings_resume_throw.jsonl [=[
  {"screen": "InGame", "paused": false, "timeScale": 1,
   "sheet": {"cells": [["re:^[0-9X-]$", "re:.*", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]]},
   "prefs": {"totalThrowsVal": 1, "soundEnabled": 1, "spinAfterThrow": 1}}]=])
# Pause → 返回主菜单 → 是的: the main menu, the match stopped, the clock running.
pv_add_replay_test(pause_quit_yes pause_quit_yes.jsonl
  [=[{"screen": "MainMenu", "paused": false, "timeScale": 1}]=])
# A ball, then pause → 重新开始 → 是的: a fresh game at full speed, its sheet empty.
pv_add_replay_test(pause_restart_yes pause_restart_yes.jsonl [=[
  {"screen": "InGame", "paused": false, "timeScale": 1,
   "sheet": {"cells": [["", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]]},
   "prefs": {"totalThrowsVal": 1}}]=])
# Back on the main menu asks to close the game: 取消 stays on the menu; 是的 ends the run (exit 0).
pv_add_replay_test(close_cancel close_cancel.jsonl [=[{"screen": "MainMenu"}]=])
pv_add_replay_test(close_yes close_yes.jsonl [=[{"screen": "MessageBox"}]=])
# A double tap on the ball during play opens the ball selection, where Escape does nothing.
pv_add_replay_test(double_tap_ball_then_escape double_tap_ball_then_escape.jsonl
  [=[{"screen": "BallSelect", "paused": false, "timeScale": 1}]=])
# The ball selection by a double tap on the ball: set 2 with the right arrow, a drag of two balls
# (which switches the random ball off), OK; the choice is stored and the next swipe throws a ball
# that is scored. The picture is the ball rolling in its new look.
pv_add_replay_test(ball_select_set2_throw ball_select_set2_throw.jsonl [=[
  {"screen": "InGame", "paused": false, "timeScale": 1,
   "sheet": {"cells": [["re:^[0-9X-]$", "re:.*", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]]},
   "prefs": {"curSelectedBall0": 2, "ballSelectionGroup0": 1, "randomBallEnabled0": 0, "totalThrowsVal": 1}}]=])
pv_add_replay_test(ball_select_set2_throw_picture ball_select_set2_throw.jsonl
  [=[{"screen": "InGame", "prefs": {"curSelectedBall0": 2, "ballSelectionGroup0": 1}}]=]
  --frames 700 --screenshot ${PROJECT_BINARY_DIR}/pictures/replay_ball_select_rolling.png)
set_tests_properties(replay_ball_select_set2_throw_picture PROPERTIES LABELS "game;render")

# Quick input through the pause screen: every request replaces the pending one, an answered box
# takes no second answer, and no screen returns to itself.
# 返回主菜单 → 是的 → Back before the box has gone: the main menu, not the box again.
pv_add_replay_test(quit_yes_then_back quit_yes_then_back.jsonl
  [=[{"screen": "MainMenu", "paused": false, "timeScale": 1}]=])
# 重新开始 → 是的 → Back at once: the fresh game shows, no box over it.
pv_add_replay_test(restart_yes_then_back restart_yes_then_back.jsonl
  [=[{"screen": "InGame", "paused": false, "timeScale": 1}]=])
# 继续, then 返回主菜单 a few frames later: the pause screen being left takes no second press,
# so the game resumes and no box opens over it.
pv_add_replay_test(resume_then_quit_cancel resume_then_quit_cancel.jsonl
  [=[{"screen": "InGame", "paused": false, "timeScale": 1}]=])
# A throw, Back, 继续, 设置 at once, Back: the pause screen over the paused match.
pv_add_replay_test(throw_resume_settings_back throw_resume_settings_back.jsonl
  [=[{"screen": "Pause", "paused": true, "timeScale": 0, "prefs": {"totalThrowsVal": 1}}]=])
# A session of the fourth launch (the promotion panel's turn) replays offline: no request, no
# loading layer over the menu, so the click at frame 40 reaches the play button.
pv_add_replay_test(launch_four_offline launch_four_offline.jsonl
  [=[{"screen": "ModeSelect", "prefs": {"startupCounter": 4}}]=])
# Found by the monkey (seed 256): Back in the very frame the game screen comes back from the
# pause, before its resume has run, waits for the resume: no pause screen over a running game.
pv_add_replay_test(monkey_seed_256 monkey_seed_256.jsonl
  [=[{"screen": "InGame", "paused": false, "timeScale": 1}]=])
# A quick swipe from the top of the throwing strip whose press, moves and release all arrive in
# one frame still throws a ball, and it is scored.
pv_add_replay_test(quick_swipe_one_frame quick_swipe_one_frame.jsonl [=[
  {"screen": "InGame", "paused": false, "timeScale": 1,
   "sheet": {"cells": [["re:^[0-9X]$", "re:.*", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""]]},
   "prefs": {"playerName0": "Ann", "totalThrowsVal": 1}}]=])
