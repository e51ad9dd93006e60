#!/usr/bin/env bash
# Runs each fuzz target for a while from its committed corpus (fuzz/corpus/<target>), then merges into that
# corpus the inputs found on the way that add coverage. Limits: 100 MB per allocation and of resident memory,
# 1 s per input; a crash, leak, timeout or excess leaves its input in <build>/fuzz-run/<target>/findings, and
# each such input is then run again alone to tell whether it reproduces by itself.
# The fuzzing runs in libFuzzer's fork mode: a worker process per job, so that memory a sanitizer and Qt's caches
# hold over many inputs is given back between jobs. A worker over the resident limit can hang in libFuzzer's
# heap report under AddressSanitizer: each target is killed 5 minutes after its time.
#   fuzz/run.sh [--build DIR] [--seconds N] [--runs N] [--rss-limit MB] [--minimise] [--no-build] [target ...]
#     --build DIR   a tree configured with -DLUSTREL_BUILD_FUZZ=ON and clang (default: build-asan, as
#                   scripts/test.sh makes it, under AddressSanitizer and UndefinedBehaviorSanitizer)
#     --seconds N   time per target (default 60); --runs N also ends a target after N inputs
#     --rss-limit MB  resident memory allowed to a worker (default 100, text_fuzz at least 250); the Qt targets
#                   start near 80 MB under AddressSanitizer (text_fuzz near 150, with fallback fonts) and grow
#                   with Qt's and the text cache's bounded caches
#     --minimise    rewrite each corpus as libFuzzer's minimal set instead of only adding to it
#     --no-build    run the binaries as they are instead of bringing them up to date first
#     target        gradient_fuzz, form_fuzz, text_fuzz, icon_fuzz, render_args_fuzz (default: all five), one after
#                   the other
# Runs under nice -n 19. Prints, per target: inputs run, coverage (edges and features), corpus size before and
# after, and findings. Exits with 1 when a target found something.
set -uo pipefail
cd "$(dirname "$0")/.."

build=build-asan
seconds=60
runs=-1
minimise=0
rss_limit=100
build_first=1
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --rss-limit) rss_limit=${2:?}; shift 2 ;;
    --minimise) minimise=1; shift ;;
    --no-build) build_first=0; shift ;;
    -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
    esac
done
[ ${#targets[@]} -gt 0 ] || targets=(gradient_fuzz form_fuzz text_fuzz icon_fuzz render_args_fuzz)
[[ $seconds =~ ^[0-9]+$ && $runs =~ ^-?[0-9]+$ && $rss_limit =~ ^[0-9]+$ ]] ||
    { echo "--seconds, --runs and --rss-limit take numbers" >&2; exit 2; }

[ -f "$build/CMakeCache.txt" ] || { echo "$build is not a build tree (see scripts/test.sh)" >&2; exit 2; }
grep -q '^LUSTREL_BUILD_FUZZ:BOOL=ON' "$build/CMakeCache.txt" ||
    { echo "$build is not configured with -DLUSTREL_BUILD_FUZZ=ON" >&2; exit 2; }
if [ "$build_first" = 1 ]; then nice -n 10 cmake --build "$build" -j2 --target "${targets[@]}" >/dev/null || exit 2; fi

export QT_QPA_PLATFORM=offscreen
# A small quarantine keeps resident memory about the input; no symbolizer in the workers (libFuzzer's memory
# report on an excess stops the process while the symbolizer waits on it); findings are symbolized when re-run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:symbolize=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
limits=(-rss_limit_mb="$rss_limit" -malloc_limit_mb=100 -timeout=1)

status=0
summary=()
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    name=${name%_args} # render_args_fuzz: fuzz/corpus/render
    corpus=fuzz/corpus/$name
    quiet=()
    # The render tool prints a message for most inputs; its output is closed (reports still get through).
    [ "$target" = render_args_fuzz ] && quiet=(-close_fd_mask=3)
    # The text target loads the fallback fonts of whatever scripts its inputs reach: it starts near 150 MB.
    target_limits=("${limits[@]}")
    [ "$target" = text_fuzz ] && [ "$rss_limit" -lt 250 ] && target_limits=(-rss_limit_mb=250 "${limits[@]:1}")
    binary=$build/fuzz/$target
    [ -d "$corpus" ] && [ -x "$binary" ] || { echo "no corpus or binary for $target" >&2; exit 2; }
    out=$build/fuzz-run/$name
    rm -rf "$out/new" "$out/minimal" "$out/findings"
    mkdir -p "$out/new" "$out/findings"
    before=$(find "$corpus" -type f | wc -l)

    echo "== $target: ${seconds}s$([ "$runs" -ge 0 ] && echo ", at most $runs inputs")"
    # New inputs go to the first folder; the committed corpus is only read. Killed if it outlives its time.
    timeout -s KILL $((seconds + 300)) nice -n 19 "$binary" "${target_limits[@]}" "${quiet[@]}" -fork=1 \
        -max_total_time="$seconds" -runs="$runs" -artifact_prefix="$out/findings/" "$out/new" "$corpus" \
        >"$out/run.log" 2>&1
    rc=$?
    last=$(grep -E '^#[0-9]+: cov:' "$out/run.log" | tail -1)
    executed=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' <<<"$last")
    failures=$(grep -Eo 'oom/timeout/crash: [0-9/]+' <<<"$last")
    findings=$(find "$out/findings" -type f | wc -l)
    alone=""
    for input in "$out/findings"/*; do
        [ -f "$input" ] || continue
        if ASAN_OPTIONS=${ASAN_OPTIONS/symbolize=0/symbolize=1} timeout -s KILL 120 "$binary" "${target_limits[@]}" \
            "$input" >"$input.alone.log" 2>&1; then
            alone+=" $(basename "$input"): passes alone;"
        else
            alone+=" $(basename "$input"): REPRODUCES alone ($input.alone.log);"
        fi
    done

    if [ "$minimise" = 1 ]; then
        mkdir -p "$out/minimal"
        timeout -s KILL 1800 nice -n 19 "$binary" "${target_limits[@]}" -merge=1 "$out/minimal" "$corpus" "$out/new" \
            >"$out/merge.log" 2>&1 &&
            find "$corpus" -type f -delete && cp "$out/minimal"/* "$corpus"/
    else
        # Only inputs that add coverage to what the corpus has already are copied in.
        timeout -s KILL 1800 nice -n 19 "$binary" "${target_limits[@]}" -merge=1 "$corpus" "$out/new" >"$out/merge.log" 2>&1
    fi
    merged=$?
    after=$(find "$corpus" -type f | wc -l)

    line="$target: ${executed:-?} inputs, ${coverage:-no coverage line}, ${failures:-no failure counts},"
    line+=" corpus $before -> $after files"
    if [ "$rc" != 0 ] || [ "$findings" != 0 ]; then
        line+=", FOUND something (exit $rc, $findings inputs in $out/findings:$alone see $out/run.log)"
        status=1
    else
        line+=", nothing found"
    fi
    [ "$merged" = 0 ] || { line+=", merge failed (see $out/merge.log)"; status=1; }
    echo "$line"
    summary+=("$line")
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status
