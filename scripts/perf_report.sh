#!/usr/bin/env bash
# Regenerates docs/PERFORMANCE.md: the step time, the frame time of each view on llvmpipe, the
# time from start to the first frame on screen, the CPU on the title screen and in play, and the
# peak resident memory, each beside its floor measured in the same run, on this machine.
# Usage: scripts/perf_report.sh [SECONDS]   (the length of each CPU measurement, 10 unless given)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
starts=9  # start-up is timed this many times, and the median taken
bash scripts/setup.sh perf
bash scripts/build.sh default >/dev/null
bash scripts/build.sh windows >/dev/null
bash scripts/test-web.sh --prepare >/dev/null
bin=build/bin
bench=build/bench
report=docs/PERFORMANCE.md
work=$(mktemp -d)
# shellcheck source=../tests/support/shell/private_x.sh
source tests/support/shell/private_x.sh
start_private_x

# Google Benchmark's JSON, one field a line: prints "name median-time-in-microseconds" for each
# benchmark, the median of five repetitions.
bench_us() {
  "$@" --benchmark_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
      2>/dev/null | awk -F': ' '
    function unquote(s) { gsub(/[",]/, "", s); return s }
    $1 ~ /"name"$/ { name = unquote($2) }
    $1 ~ /"real_time"$/ { time = unquote($2) }
    $1 ~ /"time_unit"$/ && name ~ /_median$/ {
      unit = unquote($2)
      scale = (unit == "ns") ? 0.001 : (unit == "us") ? 1 : (unit == "ms") ? 1000 : 1000000
      sub(/_median$/, "", name)
      printf "%s %.4g\n", name, time * scale
    }'
}

# The median of the numbers on standard input.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Step benchmarks, five repetitions..." >&2
steps=$(bench_us "$bench/bench_world"; bench_us "$bench/bench_floor")
echo "View benchmarks on llvmpipe..." >&2
views=$(bench_us "$bench/graphics_bench")
echo "The game and its floor loop, ${seconds} s a phase each..." >&2
game=$("$bench/vexmoor_measure" "$bin/vexmoor" "$seconds")
floor=$("$bench/vexmoor_measure" "$bench/vexmoor_floor_loop" "$seconds")
echo "Start-up, ${starts} times each, by turns..." >&2
for _ in $(seq "$starts"); do
  "$bench/vexmoor_measure" "$bin/vexmoor" 0 >>"$work/game_starts"
  "$bench/vexmoor_measure" "$bench/vexmoor_floor_loop" 0 >>"$work/floor_starts"
done
echo "The game's start-up steps, stamped from inside it, ${starts} starts..." >&2
steps_up=$(bash bench/startup_steps.sh "$starts")
echo "The Windows game under Wine beside the Linux game, ${seconds} s a measurement, by turns..." >&2
windows=$(bash bench/windows_figures.sh "$seconds")
echo "The browser game in Chromium, beside a bare WebGL 2 page and the Linux game..." >&2
browser=$(VEXMOOR_BROWSER=chromium node tests/web/figures.mjs)

# Key to picture: the time from a press to the first frame on the screen that shows it, measured
# from outside with XTest, beside the game's 10 ms step: a key in the Linux game and in the
# Windows game under Wine (a prefix of its own, ended after), and a D-pad press of SDL's virtual
# pad, put into the Linux game's process for the measurement.
presses=20
echo "Key to picture, ${presses} presses each: the Linux game by key and by pad, the Windows game by key..." >&2
key_to_picture=("$bench/vexmoor_key_to_picture" --presses "$presses")
key_linux=$("${key_to_picture[@]}" "$bin/vexmoor")
key_pad=$("${key_to_picture[@]}" --pad build/tests/e2e/libvexmoor_pad_preload.so "$bin/vexmoor")
key_wine=$(export WINEPREFIX=$work/key-prefix WINEDEBUG=-all
  bash tests/support/wine/wine_run.sh
  "${key_to_picture[@]}" bash tests/support/wine/wine_run.sh build-windows/bin/vexmoor.exe
  wineserver -k 2>/dev/null || true)
key_to_picture_section() {
  local step_ms=10
  key_row() {  # label, the figures of one kind of press
    local median worst
    median=$(awk '$1 == "press_median_ms" { print $2 }' <<<"$2")
    worst=$(awk '$1 == "press_worst_ms" { print $2 }' <<<"$2")
    printf '| %s | %s ms | %s ms | %s |\n' "$1" "$median" "$worst" "$(ratio "$median" "$step_ms")"
  }
  echo "## Key to picture"
  echo
  echo "vexmoor_key_to_picture: the real game on the private Xvfb, clicked into a game; an outside X"
  echo "client sends a press (Right and Left by turns, each once the picture has kept still) and polls"
  echo "the window's pixels until the ship's outline turns. A key goes through XTest; the pad's press"
  echo "is a D-pad press of SDL's virtual pad in the game's process. ${presses} presses of each. The game"
  echo "takes its input once a pass and steps every ${step_ms} ms: a press waits for the next message"
  echo "processing, then comes a step, the draw and the swap."
  echo
  echo "| Press | Median | Worst | Median in ${step_ms} ms steps |"
  echo "|---|---|---|---|"
  key_row "Key, Linux game" "$key_linux"
  key_row "Pad's D-pad, Linux game" "$key_pad"
  key_row "Key, Windows game under Wine" "$key_wine"
  echo
}

game_start=$(awk '{ print $2 }' "$work/game_starts" | median)
floor_start=$(awk '{ print $2 }' "$work/floor_starts" | median)

value() { awk -v n="$2" '$1 == n { print $2 }' <<<"$1"; }
ms() { awk -v u="$1" 'BEGIN { printf "%.4g", u / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
row() {  # label, measured, floor ("-" for none), unit, target
  local floor_text="$3 $4"
  [ "$3" = "-" ] && floor_text="-"
  printf '| %s | %s %s | %s | %s | %s |\n' "$1" "$2" "$4" "$floor_text" "$(ratio "$2" "$3")" "$5"
}

empty=$(value "$steps" BM_StepEmpty)
plain=$(value "$steps" BM_PlainSqrtHitPass)
full=$(value "$steps" BM_StepFull)
clear=$(ms "$(value "$views" BM_Clear)")
kib_to_mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

{
  echo "# Performance"
  echo
  echo "Generated by \`scripts/perf_report.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'); run it again to refresh."
  echo "Every figure stands beside its floor, measured in the same run, and the ratio of the two."
  echo
  echo "Machine: $(nproc) cores, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo)," \
       "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo), $(uname -sr);" \
       "GL is Mesa's llvmpipe under Xvfb. The machine is shared: other builds may run beside the" \
       "measurements, which is why each figure is read against a floor taken in the same run."
  echo
  echo "## Simulation step"
  echo
  echo "\`StepWorld(10)\` from bench_world; each measured step first restores a saved world, so the"
  echo "floor is the same restore and step on an empty world with no key held (bench_floor)."
  echo
  echo "| Step | Time | Floor (empty step) | Ratio | Target |"
  echo "|---|---|---|---|---|"
  row "All tables full: 255 aliens, 255 bullets, 255 particles" "$full" "$empty" µs \
      "at most 1/6 of the plain pass: $(ratio "$full" "$plain") of it"
  row "Crowded: all 255 x 255 pairs within reach" "$(value "$steps" BM_StepCrowded)" "$empty" µs "-"
  row "Typical: 20 aliens, 5 bullets, 150 particles" "$(value "$steps" BM_StepTypical)" "$empty" µs "under 2 µs"
  row "Restoring the full world alone" "$(value "$steps" BM_RestoreOnly)" - µs "-"
  row "Plain hit pass: a double square root for each of 65,025 pairs" "$plain" - µs "-"
  echo
  key_to_picture_section
  echo "## Frame time of each view on llvmpipe"
  echo
  echo "graphics_bench on the real game window: a view is timed up to glFinish, so the rasteriser's"
  echo "threads are counted; the floor is the clear that the main loop does before every view."
  echo
  echo "| View | Time | Floor (clear) | Ratio | Target |"
  echo "|---|---|---|---|---|"
  row "Game view, all tables full" "$(ms "$(value "$views" BM_DrawGameFull)")" "$clear" ms "under 2 ms"
  row "Game view, typical mid-game" "$(ms "$(value "$views" BM_DrawGameMidGame)")" "$clear" ms "under 0.5 ms"
  row "Title view" "$(ms "$(value "$views" BM_DrawTitle)")" "$clear" ms "-"
  row "Loading a 1024 x 768 GFX file" "$(ms "$(value "$views" BM_LoadTexture1024x768)")" - ms "under 20 ms"
  echo
  echo "## The running game"
  echo
  echo "The real game (build/bin/vexmoor with its data files) under a private Xvfb, beside the floor"
  echo "loop (vexmoor_floor_loop): the same window and GL context and the same main loop, with its"
  echo "swap and clear of every pass over 10 ms, its 1 ms sleep and its message processing, and"
  echo "nothing else: no sound, no pictures, no steps, no views. vexmoor_measure measures both in"
  echo "the same way: the time from start to the first non-black frame on the screen, ${starts} starts"
  echo "of each by turns; the CPU over ${seconds} s on the title screen, then over ${seconds} s of play (Right"
  echo "and Ctrl held, a click every second to start again), of all threads (the rasteriser's and"
  echo "the sound mixer's on OpenAL Soft's null output among them) and of the main thread alone;"
  echo "the peak resident memory at exit."
  echo
  echo "| Figure | Game | Floor (bare loop) | Ratio | Target |"
  echo "|---|---|---|---|---|"
  row "Start to first visible frame, median of ${starts}" "$game_start" "$floor_start" ms "under 250 ms"
  row "CPU on the title screen, all threads" "$(value "$game" title_cpu_percent)" "$(value "$floor" title_cpu_percent)" "% of a core" "-"
  row "CPU on the title screen, main thread" "$(value "$game" title_main_thread_cpu_percent)" "$(value "$floor" title_main_thread_cpu_percent)" "% of a core" "-"
  row "CPU during play, all threads" "$(value "$game" play_cpu_percent)" "$(value "$floor" play_cpu_percent)" "% of a core" "-"
  row "CPU during play, main thread" "$(value "$game" play_main_thread_cpu_percent)" "$(value "$floor" play_main_thread_cpu_percent)" "% of a core" "-"
  row "Peak resident memory" "$(kib_to_mib "$(value "$game" peak_rss_kib)")" "$(kib_to_mib "$(value "$floor" peak_rss_kib)")" MiB "-"
  echo
  echo "Exit status after the close request: game $(value "$game" exit_status), floor $(value "$floor" exit_status)."
  echo
  echo "## The Windows game under Wine"
  echo
  echo "bench/windows_figures.sh: build-windows/bin/vexmoor.exe under Wine and build/bin/vexmoor on"
  echo "one private Xvfb, started by turns, $(value "$windows" rounds) times each, medians shown; the first start of"
  echo "the fresh Wine prefix apart. The time is from start to the first drawn frame on the screen;"
  echo "the CPU is over ${seconds} s on the title screen, with the Wine server's share beside it."
  echo
  echo "| Figure | Windows game under Wine | Linux game | Ratio |"
  echo "|---|---|---|---|"
  wine_row() {  # label, Wine figure, Linux figure, unit
    printf '| %s | %s %s | %s %s | %s |\n' "$1" "$2" "$4" "$3" "$4" "$(ratio "$2" "$3")"
  }
  wine_row "Start to first frame, Wine idle before" "$(value "$windows" wine_first_frame)" "$(value "$windows" linux_first_frame)" s
  wine_row "Start to first frame, Wine's processes running" "$(value "$windows" wine_cold_first_frame)" "$(value "$windows" linux_first_frame)" s
  wine_row "CPU on the title screen, the game" "$(value "$windows" wine_title_cpu)" "$(value "$windows" linux_title_cpu)" "% of a core"
  echo "| CPU on the title screen, the Wine server | $(value "$windows" wine_title_server_cpu) % of a core | - | - |"
  echo
  echo "vexmoor.exe: $(value "$windows" exe_built) bytes as built, with its symbols; $(value "$windows" exe_stripped) bytes stripped, as the zip has it."
  echo
  echo "## The browser game"
  echo
  echo "tests/web/figures.mjs: build-web in Debian's headless Chromium, served by the tests' static"
  echo "server on this machine. Navigation to the first WebGL draw is measured in a fresh browser for"
  echo "each start, by turns with the floor, a bare page that only makes a WebGL 2 context and draws"
  echo "one triangle: the browser's own start, which no page can go below; then in one browser, by"
  echo "turns with the Linux game's start to its first frame."
  echo
  echo "$browser"
  echo
  echo "## Reading the figures"
  echo
  echo "- On the title screen almost all of the game's CPU beyond the floor is llvmpipe's: its"
  echo "  threads filter the 1024 x 768 title picture into the 512 x 512 view in every drawing pass,"
  echo "  some 90 times a second, while the game's own main thread stays near the floor. With a GPU"
  echo "  that work leaves the CPU; on llvmpipe it is the price of redrawing the title every pass."
  up() { value "$steps_up" "$1"; }
  echo "- The first frame is the second drawing pass of the loop, after the window, the GL context,"
  echo "  the sound device and the eight data files. Where the game's start goes, one step after"
  echo "  another on the one thread that does everything, stamped from inside the real game by"
  echo "  bench/startup_steps.sh (medians of $(up starts) starts, this run): SDL's video start, $(up video_start) ms from"
  echo "  the game's loading to its first window; the window, $(up window) ms over $(up window_tries) tries of the format"
  echo "  ladder, of which the first, refused (24 alpha bits, which an X display never has), takes"
  echo "  $(up window_first_try) ms: it is the try that loads GL, which the window needs whichever try it gets;"
  echo "  the GL context, $(up gl_context) ms; OpenAL Soft's device, $(up sound_device) ms, and its context,"
  echo "  $(up sound_context) ms; the two pictures, $(up pictures_read) ms read and $(up pictures_uploaded) ms handed to the GL; the six sounds and the"
  echo "  music's start, $(up sounds_and_music) ms. The loop's first drawing pass comes $(up to_first_pass) ms later (a pass draws once"
  echo "  it has gathered more than 10 ms), and the first frame is on the screen $(up first_pass_to_shown) ms after that,"
  echo "  with the next pass's swap; llvmpipe's first textured draw lies in it. In all, $(up start_to_shown) ms from the"
  echo "  game's loading to its first frame shown."
  echo "- Under Wine, a start after some seconds with no Wine program running waits seconds for its"
  echo "  window (the bench prints every round), while Wine's own processes of the prefix start again:"
  echo "  the same wait comes after 13 s of nothing at all, so it is not the Linux game's doing. The"
  echo "  prefix's first start, right after its set-up, and a start right after another take well"
  echo "  under a second: that figure is the game's own, to compare with the Linux game's."
  echo "- Benchmark times are the median of five repetitions. Times from the shared machine still"
  echo "  vary from run to run by tens of per cent; the ratios to a floor taken in the same run are"
  echo "  the steadier reading."
} >"$report"
echo "Wrote $report" >&2
