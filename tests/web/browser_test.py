#!/usr/bin/env python3
"""Browser tests of vod's page: headless Chromium loads it from a server on 127.0.0.1 and is
driven through the DevTools protocol; what the tests watch they put into the page themselves
(page_hooks.py). One scenario per run:

  title    the title screenshot equals vod-headless's title frame, and at twice the size is
           drawn anew: as vod-headless --scale 2 but for its text, drawn in the page's faces
           with solid strokes; prints the first-frame time
  sizes    a table of page sizes (fractional scales, below 1x, a phone at 3x): the title, play
           and the win screen on the canvas are vod-headless --scale's at the same scale, their
           text within a tolerance (the page draws it with the browser), the floor line there
  play     Enter starts play with the brick ramp and Web Audio; prints the frame pacing, the
           canvas put once a display frame; F1 brings the win screen, the music fading out over
           the mixer's 5 ms, and the end panel says so with the effective score, below the
           screen's texts, and keeps the best score
  lose     F2 brings the lose screen and a panel that says the game was lost
  escape   losing the focus releases held keys; Escape on the title ends the run
  phone    a phone's screen, upright and turned: the page no wider than it, the field whole and
           centred inside it, the buttons and the end panel beside it; the hint says a tap
           starts, and it does; a held touch or button moves the paddle; a tap on the pause
           button pauses
  hidden   while another tab is in front the game stands still, its sound held, and goes on once
           the page is shown again; an end screen's time counts only while it is seen
  pause    P and Pause stand the game still with the host's sign, the sound held and keys
           dropped, M turns the sound off and on with its sign, Escape still ends the run
  controls the canvas's name and description, the title's hint, a click on the title starts
           play; the pause, mute and fullscreen buttons (44 px, named) do what P, M and F11 do
  end      the end panel: a dialog with the focus, its contrast and button size; a run with
           cheats is not a best, a better one is; Enter plays again wherever the focus is;
           without storage it says nothing of a best
  pad      a game pad: the hint says A starts, and it does; the D-pad and the stick (with the
           platform's thresholds) move the paddle; Start on the end panel plays again
  failures a missing, cut-off or other version's file (vod.wasm, vod.js, the sound maker, a
           font, a module of the page's script), and JavaScript turned off, each say so, with a
           retry
  stall    a file that stops arriving and one that never answers: the page says which, with a
           retry that loads the game once the connection is back; the progress bar counts every
           file
  upload   a new version caught half-way, with and without the service worker, its completion,
           a rollback with older dates, and a damaged cache in the worker
  offline  once loaded, the page loads and plays with its server gone; no file it asks for is
           missing (its icon included)
  sounds   the recordings the page makes at start are byte for byte the files in resources/
  replays  vod's live games (tests/shell/recorded/) and the page's, opened through their links,
           end as recorded on the picture vod-headless --replay ended on
  links    links cut short, damaged, of another version or too large, before or after they
           unpack, say why and play nothing; a replay out of sync stops at its frame
  recorded a game played live in the page is kept and replays on vod-headless with the same
           status and last picture; watched again from the end panel it ends the same; copy
           link puts its link on the clipboard
  replaykeys  in a replay the label says so; F plays it four times as fast, P stands it still,
           Escape stops it
  kept     the last 20 runs and 1 MiB of them kept; a full or missing storage costs nothing and
           is said nowhere; a clipboard that refuses leaves the link in a field
  columns  for each start tick of tests/record/start_columns.txt the page's ball starts in
           vod-headless's column (a game recorded there from that tick replays in sync)

Screenshots of each screen go to --out."""

import argparse
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loading_tests  # noqa: E402
import play_tests  # noqa: E402
import replay_tests  # noqa: E402
import screen_tests  # noqa: E402

SCENARIOS = {
    "title": screen_tests.test_title, "sizes": screen_tests.test_sizes,
    "play": play_tests.test_play, "lose": play_tests.test_lose, "escape": play_tests.test_escape,
    "phone": play_tests.test_phone, "hidden": play_tests.test_hidden,
    "pause": play_tests.test_pause, "controls": play_tests.test_controls,
    "end": play_tests.test_end_panel, "pad": play_tests.test_pad,
    "failures": loading_tests.test_failures, "stall": loading_tests.test_stall,
    "upload": loading_tests.test_upload, "offline": loading_tests.test_offline,
    "sounds": loading_tests.test_sounds,
    "replays": replay_tests.test_vod_games, "links": replay_tests.test_bad_links,
    "recorded": replay_tests.test_recorded_in_page, "replaykeys": replay_tests.test_replay_keys,
    "kept": replay_tests.test_kept_runs, "columns": replay_tests.test_start_columns,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--site", required=True)
    parser.add_argument("--headless", help="vod-headless, for the title's reference frame")
    parser.add_argument("--resources", help="the committed resource files, for the sounds")
    parser.add_argument("--assemble", help="assemble_site.py, for another build of the page")
    parser.add_argument("--page-dir", help="the page's source folder, for another build")
    parser.add_argument("--icon", help="the game's icon, for another build")
    parser.add_argument("--recorded", help="the recorded games (tests/shell/recorded/)")
    parser.add_argument("--out", help="where the screenshots go (default: a temporary folder)")
    parser.add_argument("--pacing-seconds", type=int, default=5)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vod-web-test-") as work:
        args.work = work
        args.out = args.out or work
        os.makedirs(args.out, exist_ok=True)
        SCENARIOS[args.scenario](args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
