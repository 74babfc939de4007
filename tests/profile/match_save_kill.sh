#!/bin/bash
# Kills the game at every step of the save at the end of a match (and a few steps either side),
# by making the n-th call of each file system call of that save deliver SIGKILL (strace's fault
# injection). Every kill must leave the profile as it was before the match or as a run that was
# not killed leaves it: never a match counted without its coins or records.
#   match_save_kill.sh BREVON SCRIPT WORK_DIR SEEDS MARGIN MIN_KILLS
set -u
brevon=$(realpath "$1") script=$(realpath "$2") work=$(realpath -m "$3") seeds=$4 margin=$5 min_kills=$6
calls="openat write fsync close rename"
command -v strace >/dev/null || { echo "SKIP: no strace"; exit 77; }
rm -rf "$work" && mkdir -p "$work" || exit 1
before='{"playTimes": 10, "coinNum": 500}'

run() {  # run DIR SEED [strace injection]
    local dir=$1 seed=$2
    shift 2
    rm -rf "$dir" && mkdir -p "$dir/p" && printf '%s\n' "$before" >"$dir/p/profile.json"
    (cd "$dir" && strace -f -qq -o trace.txt -e trace=${calls// /,} "$@" \
        "$brevon" --headless --seed "$seed" --screen GameLayer --frames 900 --input "$script" \
        --profile-dir p >out.txt 2>&1)
}

kills=0 whole=0 none=0 half=0
for seed in $seeds; do
    ref=$work/ref-$seed
    run "$ref" "$seed" || { echo "reference run failed"; cat "$ref/out.txt"; exit 1; }
    after=$(cat "$ref/p/profile.json")
    [ "$after" != "$before" ] || { echo "the reference match saved nothing"; exit 1; }
    # The save: from the temporary file's creation to the end of the trace.
    start=$(grep -n 'openat(.*profile\.json\.tmp-' "$ref/trace.txt" | tail -1 | cut -d: -f1)
    [ -n "$start" ] || { echo "no save in the reference trace"; exit 1; }
    for call in $calls; do
        first=$(head -n $((start - 1)) "$ref/trace.txt" | grep -c " $call(")
        inside=$(tail -n +"$start" "$ref/trace.txt" | head -n 12 | grep -c " $call(")
        lo=$((first + 1 - margin)); [ $lo -ge 1 ] || lo=1
        for ((n = lo; n <= first + inside + margin; n++)); do
            dir=$work/kill
            run "$dir" "$seed" -e inject=$call:signal=SIGKILL:when=$n 2>/dev/null
            rc=$?
            [ $rc -eq 137 ] || continue  # the n-th call came after the program had ended
            kills=$((kills + 1))
            now=$(cat "$dir/p/profile.json" 2>/dev/null)
            if [ "$now" = "$after" ]; then
                whole=$((whole + 1))
            elif [ "$now" = "$before" ]; then
                none=$((none + 1))
            else
                half=$((half + 1))
                echo "half-saved (seed $seed, $call #$n):"
                printf '%s\n' "$now"
            fi
            # What the next start sees: the same profile, and the leftover gone.
            "$brevon" --headless --seed 1 --frames 1 --profile-dir "$dir/p" >/dev/null 2>&1 || true
            if ls "$dir/p" | grep -q 'profile\.json\.tmp-'; then
                echo "a temporary file outlived the next start (seed $seed, $call #$n)"
                half=$((half + 1))
            fi
        done
    done
done
echo "match save kill test: $kills kills, $whole saved whole, $none not counted, $half half-saved"
[ $half -eq 0 ] && [ $kills -ge "$min_kills" ]
